// Answers to questions about the device and the build, by key.
#pragma once

#include "platform/plat.h"

// PlatStr plat_platform_info(PlatStr key) is declared by the platform, which
// asks it "DEVICE" itself.
// The build stamp: the build's date, "-" and its time, as in
// "Feb 14 2011-09:30:00".
PlatStr compiled_stamp_text();
// The build identifier of eight hexadecimal digits.
PlatStr host_id_text();
