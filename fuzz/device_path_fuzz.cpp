// Device paths: the input is a current folder and a path, separated by the
// first line feed (without one, the whole input is the path at the root).
// Whatever they hold, the host path lies inside the device root, and every
// file that opens, for reading, writing or appending, is inside the root on
// the host.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/harness.h"

namespace {

bool inside_root(const std::string& host) {
    const std::string& root = fuzz_root();
    return host == root || host.compare(0, root.size() + 1, root + "/") == 0;
}

// Lays out a file of the same name inside the root, in a folder of it and
// outside it, so that a way out would find something to open.
void lay_out_bait() {
    static bool laid = false;
    if (laid) return;
    laid = true;
    for (const std::string& place : {fuzz_root() + "/x", fuzz_root() + "/Media/x", fuzz_outside() + "/x",
                                     std::filesystem::path(fuzz_root()).parent_path().string() + "/x"}) {
        FILE* f = std::fopen(place.c_str(), "wb");
        if (f != nullptr) std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_start_device(false);
    lay_out_bait();
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t split = 0;
    while (split < size && bytes[split] != '\n') ++split;
    PlatStr folder, path;
    if (split < size) {
        folder = PlatStr(bytes, static_cast<int>(split));
        path = PlatStr(bytes + split + 1, static_cast<int>(size - split - 1));
    } else {
        path = PlatStr(bytes, static_cast<int>(size));
    }
    plat_set_current_dir(PlatStr("\\"));
    plat_set_current_dir(folder);
    // The host path as the system sees it: a C text, cut at its first NUL.
    const std::string host(plat_host_path(path).buf);
    if (!host.empty()) {
        std::error_code e;
        const std::string resolved = std::filesystem::weakly_canonical(host, e).string();
        if (!e && !inside_root(resolved)) fuzz_fail("the host path " + resolved + " lies outside the root");
    }
    for (int mode : {1, 0, -1}) {
        if (plat_open_file(3, path, mode) != 1) continue;
        FILE* f = static_cast<FILE*>(plat_file_channel_handle(3));
        std::error_code e;
        const std::string where =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(f != nullptr ? fileno(f) : -1), e).string();
        plat_close_file(3);
        if (e || !inside_root(where)) fuzz_fail("mode " + std::to_string(mode) + " opened " + where);
        // A file the write made is taken away again, so that the root stays small.
        if (mode != 1 && where != fuzz_root() + "/x" && where != fuzz_root() + "/Media/x") ::unlink(where.c_str());
    }
    plat_error_code = 0;
    return 0;
}
