// The program's tests run on the whole program: its table, and its framework
// arrays sized afresh for every test as the program sizes them at start-up.
#include "app/program_main.h"
#include "support/suite_program.h"

namespace {

const SuiteProgram whole_program(tembrel_program, [] { dim_framework_arrays(); });

}  // namespace
