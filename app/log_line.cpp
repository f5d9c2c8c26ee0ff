// The log line, the lifecycle routines and the call-by-name table that
// leads the platform to them.
#include "app/log_line.h"

#include "app/globals.h"
#include "app/platform_info.h"

float log_line(const PlatStr& text) {
    const PlatStr t = plat_platform_info(PlatStr("TIME"));
    // In "yyyy-mm-dd hh:mm:ss" the hour starts at character 11, counted from 0.
    const PlatStr time = plat_substring(t, 11, 8);
    const PlatStr line = PlatStr("[APP] ") + time + ": " + "{" + text + "}" + "\n";
    // Lines logged before setup_environment has filled in the platform name are not printed.
    if (app_state.at(0, 0).platform_name.equals_cstr("IPHONE")) plat_print_stdout(line);
    return 0;
}

float APP_ON_PAUSE() {
    log_line(PlatStr("on pause"));
    return 0;
}

float APP_ON_RESUME() {
    log_line(PlatStr("on resume"));
    return 0;
}

float APP_ON_QUIT() {
    log_line(PlatStr("on quit"));
    plat_end();
    return 0;
}

// Sorted by name; the platform searches it from the first entry.
const plat_call_entry program_call_table[] = {
    {&APP_ON_PAUSE, "APP_ON_PAUSE"},
    {&APP_ON_QUIT, "APP_ON_QUIT"},
    {&APP_ON_RESUME, "APP_ON_RESUME"},
    {nullptr, nullptr},
};
