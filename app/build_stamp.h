// Texts fixed when the program is built.
#pragma once

// The build date as "Mmm dd yyyy" and time as "hh:mm:ss".
extern const char* const build_date_text;
extern const char* const build_time_text;
// A fixed identifier of eight hexadecimal digits, set by the build.
extern const char* const build_host_id;
