// Answers to questions about the device and the build, by key.
#pragma once

#include "platform/plat.h"

// PlatStr plat_platform_info(PlatStr key) is declared by the platform, which
// asks it "DEVICE" itself.
PlatStr compiled_stamp_text();
PlatStr host_id_text();
