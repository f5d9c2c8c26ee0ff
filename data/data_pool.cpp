/*
 * Lays every block of constant items end to end in one array and finds a block by adding up the
 * lengths of those before it. The item counts stand twice, in kItems for the offsets and in
 * data_pool_block_items for other files, so both must change together. A static_assert ties the
 * sum of kItems to the table's real length at compile time.
 */
#include "data/data_pool.h"

namespace {

#define FACE_ROW(size) {1, nullptr}, {1, nullptr}, {size, nullptr}, {size, nullptr},
#define FACE_TABLE(size) FACE_ROW(size) FACE_ROW(size) FACE_ROW(size) FACE_ROW(size) FACE_ROW(size) FACE_ROW(size)
#define BLOCK_END {0, nullptr},

const data_item data_pool_items[] = {
    // Texture rectangles of the six box faces, one table per texture size.
    FACE_TABLE(32) BLOCK_END
    FACE_TABLE(64) BLOCK_END
    FACE_TABLE(128) BLOCK_END
    FACE_TABLE(256) BLOCK_END
    FACE_TABLE(512) BLOCK_END
    FACE_TABLE(1024) BLOCK_END
    FACE_TABLE(2048) BLOCK_END
    // The images, as pixel text made by tools/pixel_images.
#include "data/button_image_data.inc"
    BLOCK_END
#include "data/two_colour_image_data.inc"
    BLOCK_END
#include "data/button_variant_data.inc"
    BLOCK_END
#include "data/title_image_data.inc"
    BLOCK_END
};

#undef FACE_ROW
#undef FACE_TABLE
#undef BLOCK_END

constexpr int kItems[data_pool_block_count] = {24, 24, 24, 24, 24, 24, 24, 78, 4, 74, 88};

constexpr int total_items() {
    int n = 0;
    for (int c : kItems) n += c + 1;
    return n;
}
static_assert(sizeof(data_pool_items) / sizeof(data_pool_items[0]) == total_items(),
              "every block of the data pool holds its item count and one end item");

}  // namespace

const int data_pool_block_items[data_pool_block_count] = {24, 24, 24, 24, 24, 24, 24, 78, 4, 74, 88};

const data_item* data_pool_block_start(int block) {
    // Each earlier block adds its items and its end item, so block 7 starts at 7 * 25 = 175.
    int offset = 0;
    for (int b = 0; b < block && b < data_pool_block_count; ++b) offset += kItems[b] + 1;
    return &data_pool_items[offset];
}
