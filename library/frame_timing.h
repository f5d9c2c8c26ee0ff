// Frame timing for a screen loop that calls these once per frame.
#pragma once

#include "platform/plat.h"

// Keeps the last frame's duration (capped at 8 once used), a smoothed frame
// rate and a millisecond sum that starts again after a second in app_state.
// Answers 0.
float update_frame_timing();
// The number of calls counted in the last whole second of the clock text
// ("TIME"); 1 on the very first call.
float frames_per_second();

// What frames_per_second keeps between calls: the clock texts of the call
// before and of this call, the calls counted since the clock last changed and
// the last result.
extern PlatStr fps_previous_time;
extern PlatStr fps_current_time;
extern float fps_call_count;
extern float fps_result;
