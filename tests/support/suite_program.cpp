// The suite's program, kept from its registration and handed to the platform
// again before every test.
#include "support/suite_program.h"

#include "platform/plat_test.h"

namespace {

struct Registered {
    PlatProgram table = {};
    void (*fresh_start)() = nullptr;
};

// Read at the first registration, which may come before this file's own
// static objects are made.
Registered& registered() {
    static Registered program;
    return program;
}

}  // namespace

SuiteProgram::SuiteProgram(const PlatProgram& table, void (*fresh_start)()) {
    registered() = {table, fresh_start};
    plat_test_set_program(table);
}

void start_suite_program() {
    plat_test_set_program(registered().table);
    if (registered().fresh_start != nullptr) registered().fresh_start();
}
