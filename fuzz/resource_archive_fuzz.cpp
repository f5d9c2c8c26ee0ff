// A resource archive: its table is read when it is set, and its entries are
// unpacked when a file of their name is opened. Names outside the archive's
// own are looked up too, and whatever is found reads to its end.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_start_device(false);
    if (!fuzz_write_host_file(fuzz_host("Media/fuzz.arc"), data, size)) return 0;
    plat_set_resource_archives(PlatStr("\\Media\\fuzz.arc"), PlatStr(""));
    plat_set_current_dir(PlatStr("\\"));
    for (const char* name : {"a", "Media/b.txt", "\\c\\d\\e.png", "..\\a", "fuzz.arc"}) {
        try {
            if (plat_open_file(2, PlatStr(name), 1) != 1) continue;
            // Reading past the end ends the program; up to then every byte reads.
            for (int i = 0; i < 1 << 20; ++i) plat_read_u8(2);
            fuzz_fail("an entry read on past a megabyte");
        } catch (const FuzzProgramEnded&) {
            fuzz_after_program_end();
        }
        plat_close_file(2);
    }
    plat_set_resource_archives(PlatStr(""), PlatStr(""));
    return 0;
}
