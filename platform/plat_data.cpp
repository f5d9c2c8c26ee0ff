// Reading the program's compiled-in data pool, one block at a time.
#include "plat.h"

namespace {

data_block* current_block = nullptr;

// The next item of the current block, or null after ending the program with
// error 20 when there is none.
const data_item* next_item() {
    if (current_block == nullptr || current_block->first_item == nullptr ||
        current_block->read_position < 0 || current_block->read_position >= current_block->item_count) {
        plat_set_error(20);
        plat_end_program();
        return nullptr;
    }
    return &current_block->first_item[current_block->read_position++];
}

}  // namespace

void plat_data_restore(data_block& block) {
    current_block = &block;
    block.read_position = 0;
}

PlatStr plat_data_read_text() {
    const data_item* item = next_item();
    if (item == nullptr) return PlatStr();
    return item->text != nullptr ? PlatStr(item->text) : PlatStr(item->value);
}

float plat_data_read_float() {
    const data_item* item = next_item();
    if (item == nullptr) return 0.0f;
    return item->text != nullptr ? PlatStr(item->text).to_float() : item->value;
}

int plat_data_read_int() {
    const data_item* item = next_item();
    if (item == nullptr) return 0;
    return item->text != nullptr ? PlatStr(item->text).to_int() : plat_trunc(item->value);
}
