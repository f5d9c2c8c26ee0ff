// An image file into a sprite, on the whole road of the platform's loader.
// One harness per format: FUZZ_IMAGE_MAGIC is the start of the format's files,
// and inputs of another format are left to their own harness.
#include <cstring>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char magic[] = FUZZ_IMAGE_MAGIC;
    if (size < sizeof magic - 1 || std::memcmp(data, magic, sizeof magic - 1) != 0) return 0;
    fuzz_start_device(true);
    if (!fuzz_write_host_file(fuzz_host("Media/fuzz.img"), data, size)) return 0;
    plat_error_code = 0;
    const int loaded = plat_load_sprite(PlatStr("\\Media\\fuzz.img"), 1);
    float w = 0, h = 0;
    plat_sprite_size(1, w, h);
    if (loaded == 1) {
        if (w < 1 || h < 1 || w > plat_max_sprite_side || h > plat_max_sprite_side ||
            static_cast<long long>(w) * static_cast<long long>(h) > plat_max_sprite_pixels) {
            fuzz_fail("a sprite of a refused size");
        }
    } else if (plat_error_code != 3) {
        fuzz_fail("a refused image did not set error 3");
    }
    return 0;
}
