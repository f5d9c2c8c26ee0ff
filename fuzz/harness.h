// What every fuzzing harness shares: a device of its own in a temporary host
// folder, the end of the program turned into an exception that the harness
// catches, and the headless display for the readers that make sprites.
//
// A harness is one LLVMFuzzerTestOneInput. Built with libFuzzer it is fuzzed;
// built with replay_main.cpp it runs over stored inputs as an ordinary test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/plat.h"
#include "platform/plat_test.h"

// Thrown by the end of the program inside a harness.
struct FuzzProgramEnded {
    int status;
};

// Sets the device up once per process (later calls do nothing): SDL's
// headless drivers, a fresh device root, the program's table handed to the
// platform and its arrays, and the end of the program unwinding into the
// harness. With the display, the headless
// display is opened as well.
void fuzz_start_device(bool with_display);
// After an input that ended the program: allows it to end again.
void fuzz_after_program_end();
// Host path of the device root, and of a file below it.
const std::string& fuzz_root();
std::string fuzz_host(const std::string& below_root);
// The outside of the root: a host folder beside it, for properties of paths.
const std::string& fuzz_outside();
// Writes the bytes to a host file (replacing it); false when it cannot.
bool fuzz_write_host_file(const std::string& host, const uint8_t* data, size_t size);
// Stops the process with a message on standard error: a property of the
// reader does not hold. libFuzzer reports the input as a crash.
[[noreturn]] void fuzz_fail(const std::string& what);
