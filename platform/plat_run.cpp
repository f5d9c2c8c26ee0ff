// The process as the platform runs it: the program hands over its table, the
// platform reads its own options, then hands the rest of the command line to
// the program's entry. The table is all the platform knows of the program.
#include <cstdio>
#include <cstring>
#include <string>

#include "plat.h"
#include "plat_device_lock.h"
#include "plat_internal.h"
#include "plat_test.h"

namespace {

PlatProgram program_in_use = {};

// UTF-8 to UTF-16; a byte that does not start a valid sequence stands for itself.
std::u16string widen(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned cp = c;
        size_t n = 1;
        if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            n = 2;
        } else if (c >= 0xE0 && c < 0xF0 && i + 2 < text.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            n = 3;
        } else if (c >= 0xF0 && i + 3 < text.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
            n = 4;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

bool device_folders_usable() {
    const std::string& problem = plat_device_root_problem();
    if (!problem.empty()) {
        std::fprintf(stderr, "tembrel: %s\n", problem.c_str());
        return false;
    }
    for (const std::string& line : plat_device_root_warnings()) std::fprintf(stderr, "tembrel: %s\n", line.c_str());
    return true;
}

}  // namespace

const PlatProgram& plat_program() { return program_in_use; }

PlatStr plat_program_info(const PlatStr& key) {
    return program_in_use.platform_info != nullptr ? program_in_use.platform_info(key) : PlatStr();
}

void plat_test_set_program(const PlatProgram& program) { program_in_use = program; }

int plat_run(int argc, char** argv, const PlatProgram& program) {
    program_in_use = program;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(plat_usage_text().c_str(), stdout);
            return 0;
        }
    }
    std::string rest;
    const std::string problem = plat_parse_options(argc, argv, rest);
    if (!problem.empty()) {
        std::fprintf(stderr, "tembrel: %s\n%s", problem.c_str(), plat_usage_text().c_str());
        return 2;
    }
    // Without its documents folder the board would run silent; without the
    // others only screenshots or the error log are lost, and the program
    // runs after saying so.
    if (!device_folders_usable()) return 1;
    // Before anything is written: two boards on one folder would write and
    // delete each other's sound files.
    const std::string in_use = plat_lock_device_root(plat_device_root_path());
    if (!in_use.empty()) {
        std::fprintf(stderr, "tembrel: %s\n", in_use.c_str());
        return 1;
    }
    const std::u16string command_line = widen(rest);
    return program.entry != nullptr ? program.entry(nullptr, nullptr, command_line.c_str(), 1) : 0;
}
