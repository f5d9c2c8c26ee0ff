// The compiled-in data pool: one table of items in eleven blocks, each block
// followed by an end item that no read reaches.
#pragma once

#include "platform/plat.h"

enum data_pool_block_index {
    pool_uv_table_32,
    pool_uv_table_64,
    pool_uv_table_128,
    pool_uv_table_256,
    pool_uv_table_512,
    pool_uv_table_1024,
    pool_uv_table_2048,
    pool_button_image,
    pool_two_colour_image,
    pool_button_variant,
    pool_title_image,
    data_pool_block_count
};

// The readable item count of each block, in table order.
extern const int data_pool_block_items[data_pool_block_count];
// The first item of a block in the table.
const data_item* data_pool_block_start(int block);
