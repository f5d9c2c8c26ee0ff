// The texts fixed when the program is built; the build may set the identifier.
#include "app/build_stamp.h"

#ifndef TEMBREL_HOST_ID
#define TEMBREL_HOST_ID "7E3B12C5"
#endif

const char* const build_date_text = __DATE__;
const char* const build_time_text = __TIME__;
const char* const build_host_id = TEMBREL_HOST_ID;
