// Pixel text into a sprite: each line of the input is one item of a data
// block (the first two are the width and the height). Too many pixels and a
// block without its end line end the program, as the decoder promises.
#include <string>
#include <vector>

#include "app/pixel_sprite.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_start_device(true);
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<data_item> items;
    for (const std::string& line : lines) items.push_back({0.0f, line.c_str()});
    items.push_back({0.0f, nullptr});  // the end item the pool puts behind every block
    data_block block{items.data(), static_cast<int>(lines.size()), 0};
    plat_data_restore(block);
    try {
        const float sprite = sprite_from_data(-1);
        if (sprite != -1.0f && (sprite < 0.0f || sprite >= 4096.0f)) fuzz_fail("the decoder answered no sprite number");
    } catch (const FuzzProgramEnded&) {
        fuzz_after_program_end();
    }
    // Sprite numbers are never given back; a fresh display empties them, so
    // that every input finds a free one.
    if (plat_free_sprite_slot() > 4000) plat_test_start_headless("");
    return 0;
}
