// A fresh device for every test: a temporary device root on the host, an end of
// the program that unwinds back into the test instead of leaving the process,
// and the suite's program handed to the platform afresh (support/suite_program.h:
// for the program's suites, the framework arrays sized as at start-up).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/plat.h"
#include "platform/plat_test.h"
#include "support/binary_run.h"

// Thrown by the end of the program while a DeviceTest runs.
struct ProgramEnded {
    int status;
};

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Host path of a device path, and whole-file helpers on host paths.
    std::string host_path(const char* device_path) const;
    static std::string read_host_file(const std::string& host);
    static void write_host_file(const std::string& host, const std::string& bytes);
    static bool host_file_exists(const std::string& host);
    // The platform's error log as text ("" when there is none yet).
    std::string error_log() const;

    std::string root;
};

