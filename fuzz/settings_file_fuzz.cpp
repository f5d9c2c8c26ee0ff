// A settings file read into a parameter text, and that text parsed. A file
// that ends early ends the program, as the reader promises.
#include "fuzz/harness.h"
#include "synth/sfx_presets.h"
#include "synth/sfx_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_start_device(false);
    if (!fuzz_write_host_file(fuzz_host("My Documents/fuzz.sfs"), data, size)) return 0;
    try {
        const PlatStr text = read_sfx_settings_file(PlatStr("\\My Documents\\fuzz.sfs"));
        plat_close_file(1);
        sfx_params record;
        sfx_synth_state_init(record);
        if (parse_sfx_params(record, text) != 1) fuzz_fail(std::string("a settings text did not parse: ") + text.c_str());
        format_sfx_params(record);
    } catch (const FuzzProgramEnded&) {
        plat_close_file(1);
        fuzz_after_program_end();
    }
    return 0;
}
