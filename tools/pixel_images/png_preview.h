// PNG previews, so the pictures can be looked at while they are tuned: each
// picture as it is, enlarged over a checkerboard that shows its transparency,
// and mock-ups of the screens that use them.
#pragma once

#include "tools/pixel_images/rgba_image.h"

#include <string>

namespace pixel_images {

void write_png(const std::string& path, const rgba_image& image);

// Writes all previews into `folder` (which must exist).
void write_previews(const std::string& folder);

}  // namespace pixel_images
