// The program a suite's tests run on. A suite registers one, from a file of
// its own folder: the table the platform is handed (as the executable's main
// hands it to plat_run) and what of the program every test starts afresh. A
// suite that registers none runs on the platform alone, which then has no
// program to call at the end.
#pragma once

#include "platform/plat.h"

// Registers the suite's program at the process's start; `fresh_start` (may
// be null) runs before every DeviceTest.
struct SuiteProgram {
    SuiteProgram(const PlatProgram& table, void (*fresh_start)());
};

// Hands the suite's program to the platform again and gives it its fresh
// start (DeviceTest calls it before every test).
void start_suite_program();
