// The pictures the data pool carries, with the names of their blocks and the
// number of pixel lines each block reserves, and their fragment files.
#pragma once

#include "tools/pixel_images/rgba_image.h"

#include <string>
#include <vector>

namespace pixel_images {

struct pool_image {
    std::string block_name;   // also the fragment's file name, less ".inc"
    int pixel_lines;          // the data pool's item count is this plus three
    rgba_image (*draw)();
};

// In the data pool's block order.
const std::vector<pool_image>& pool_images();

// The block's items as `data_item` initialisers, one per line: width, height,
// the pixel lines and the end line. The pool adds the block's end item itself.
std::string fragment_text(const rgba_image& image, int pixel_lines);

}  // namespace pixel_images
