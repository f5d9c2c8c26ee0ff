/*
 * Keeps one temporary folder per process, holding a root that the platform is pointed at and a
 * sibling folder outside it. The first start creates both and installs an exit handler that
 * throws, so a harness can catch the program's end and go on to the next input. The path helpers
 * read strings that this start fills, so they are of use only after it.
 */
#include "fuzz/harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/program_main.h"

namespace {

std::string base_folder;
std::string root_folder;
std::string outside_folder;
bool started = false;

[[noreturn]] void throw_program_ended(int status) { throw FuzzProgramEnded{status}; }

void remove_folders() {
    std::error_code ignored;
    if (!base_folder.empty()) std::filesystem::remove_all(base_folder, ignored);
}

}  // namespace

void fuzz_start_device(bool with_display) {
    if (started) return;
    started = true;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/tembrel-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) fuzz_fail("no temporary folder");
    base_folder = made;
    root_folder = base_folder + "/root";
    outside_folder = base_folder + "/outside";
    std::filesystem::create_directories(root_folder);
    std::filesystem::create_directories(outside_folder);
    // Registered after the static strings were constructed, so the handler runs before they are
    // destroyed.
    std::atexit(remove_folders);
    plat_test_set_device_root(root_folder.c_str());
    plat_test_set_exit_handler(&throw_program_ended);
    plat_test_reset_end();
    plat_test_set_program(tembrel_program);
    dim_framework_arrays();
    if (with_display) {
        const PlatStr problem = plat_test_start_headless("");
        if (problem.length != 0) fuzz_fail(std::string("no headless display: ") + problem.c_str());
    }
}

void fuzz_after_program_end() {
    plat_test_reset_end();
    plat_error_code = 0;
    // The error log grows with every end of the program that writes to it.
    std::error_code ignored;
    std::filesystem::remove(root_folder + "/Temp/ErrorLog.txt", ignored);
}

const std::string& fuzz_root() { return root_folder; }

// below_root takes no leading slash: "Media/x" gives the root followed by "/Media/x".
std::string fuzz_host(const std::string& below_root) { return root_folder + "/" + below_root; }

const std::string& fuzz_outside() { return outside_folder; }

bool fuzz_write_host_file(const std::string& host, const uint8_t* data, size_t size) {
    // A failed open leaves the stream failed; the write then does nothing and the answer is false.
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

void fuzz_fail(const std::string& what) {
    std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}
