// Answers to questions about the device and the build, by key.
#pragma once

#include "platform/plat.h"

// The answer to a key, in any case: the platform name for "", and "ID",
// "DEVICE", "TIME", "BATTERY", "COMPILED", "HOSTID", "LOCALE", "DOCUMENTS",
// "TEMP"; "0" for a "GLEXT:" key, "NO_DATA" for any other. The platform asks
// "DEVICE" itself, through the program's table (tembrel_program).
PlatStr plat_platform_info(PlatStr key);
// The build stamp: the build's date, "-" and its time, as in
// "Feb 14 2011-09:30:00".
PlatStr compiled_stamp_text();
// The build identifier of eight hexadecimal digits.
PlatStr host_id_text();
