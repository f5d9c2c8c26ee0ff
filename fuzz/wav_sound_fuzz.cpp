// A WAV file into a sound number, through the mixer's loader.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_start_device(false);
    if (!fuzz_write_host_file(fuzz_host("Media/fuzz.wav"), data, size)) return 0;
    plat_load_sound(PlatStr("\\Media\\fuzz.wav"), 1, 1);
    return 0;
}
