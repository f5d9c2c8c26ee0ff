// The program's log line and the lifecycle routines the platform calls by name.
#pragma once

#include "platform/plat.h"

// "[APP] hh:mm:ss: {text}\n" on standard output, written only on "IPHONE".
float log_line(const PlatStr& text);

float APP_ON_PAUSE();
float APP_ON_RESUME();
float APP_ON_QUIT();
