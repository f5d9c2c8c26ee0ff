// The program's log line and the lifecycle routines the platform calls by name.
#pragma once

#include "platform/plat.h"

// "[APP] hh:mm:ss: {text}\n" on standard output, written only on "IPHONE".
float log_line(const PlatStr& text);

// The lifecycle routines, which the platform reaches by name through
// program_call_table. Each logs its event and answers 0.
// When the application is paused; this platform never calls it.
float APP_ON_PAUSE();
// When the application is resumed; this platform never calls it.
float APP_ON_RESUME();
// When the application ends. It then ends the program itself, which returns
// at once while the platform's shut-down is under way.
float APP_ON_QUIT();
// The lifecycle routines by name, sorted by name, ended by an entry without a
// routine: the call-by-name table of the program's table for the platform.
extern const plat_call_entry program_call_table[];
