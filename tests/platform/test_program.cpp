// The platform's tests stand on the platform alone. The program they stand in
// for answers only what the display asks, "DEVICE", from the platform type a
// test set; it has no routines to call by name and no shut-down glue.
#include "platform/plat_test.h"
#include "support/suite_program.h"

namespace {

PlatStr device_kind_only(PlatStr key) {
    if (!plat_upper_case(key).equals_cstr("DEVICE")) return PlatStr("NO_DATA");
    char16_t type[64] = {};
    os_system_parameters_info(OS_SPI_GETPLATFORMTYPE, sizeof type, type, 0);
    type[63] = 0;
    PlatStr narrow;
    narrow.assign_wide(type);
    return plat_upper_case(narrow);
}

const plat_call_entry no_routines[] = {{nullptr, nullptr}};

const SuiteProgram platform_alone({nullptr, &device_kind_only, no_routines, nullptr}, nullptr);

}  // namespace
