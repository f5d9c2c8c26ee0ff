/*
 * Gives each test its own device folder under /tmp and puts the platform's global state back to
 * known values around it. Setting up points the platform at the folder and clears leftovers before
 * the suite's program starts, so that program begins on the fresh device. Tearing down closes the
 * file channels before the folder is deleted.
 */
#include "support/device_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/suite_program.h"

namespace {

// Throwing unwinds the program's stack back to the test, which can catch the status.
[[noreturn]] void throw_program_ended(int status) { throw ProgramEnded{status}; }

}  // namespace

void DeviceTest::SetUp() {
    char pattern[] = "/tmp/tembrel-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    // A failed assertion returns from here at once, so the platform is never pointed at a missing
    // folder.
    ASSERT_NE(made, nullptr);
    root = made;
    plat_test_set_device_root(root.c_str());
    plat_test_set_exit_handler(&throw_program_ended);
    plat_test_reset_end();
    plat_test_script_random(nullptr, 0);
    plat_test_set_local_time(nullptr);
    plat_test_set_platform_type(nullptr);
    plat_error_code = 0;
    plat_error_line = 0;
    plat_current_line = 0;
    start_suite_program();
}

void DeviceTest::TearDown() {
    plat_test_reset_end();
    plat_test_script_random(nullptr, 0);
    plat_test_manual_clock(0);
    // Closes channels 0 to 7, so no file opened by one test stays open into the next.
    for (int channel = 0; channel < 8; ++channel) plat_close_file(channel);
    plat_test_reset_end();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string DeviceTest::host_path(const char* device_path) const {
    return plat_host_path(PlatStr(device_path)).c_str();
}

std::string DeviceTest::read_host_file(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void DeviceTest::write_host_file(const std::string& host, const std::string& bytes) {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool DeviceTest::host_file_exists(const std::string& host) {
    struct stat st;
    // True for directories too, since only the success of stat counts.
    return ::stat(host.c_str(), &st) == 0;
}

std::string DeviceTest::error_log() const { return read_host_file(root + "/Temp/ErrorLog.txt"); }
