/*
 * Measures frame speed in two independent ways: a running mean from the last frame's duration, and
 * a count of calls between changes of the clock text.
 */
#include "library/frame_timing.h"

#include "app/globals.h"
#include "app/platform_info.h"

PlatStr fps_previous_time;
PlatStr fps_current_time;
float fps_call_count = 0;
float fps_result = 0;

float update_frame_timing() {
    app_state.at(0, 0).frame_time = plat_last_frame_ms();
    // The mean of this frame's rate and the rate so far.
    float rate = 1000.0f / app_state.at(0, 0).frame_time;
    rate = rate + app_state.at(0, 0).frame_rate;
    // Each older frame's weight halves per call: a stored rate of 60 and a 20 ms frame (50) give
    // 55.
    app_state.at(0, 0).frame_rate = rate * 0.5f;
    app_state.at(0, 0).elapsed_ms = app_state.at(0, 0).elapsed_ms + app_state.at(0, 0).frame_time;
    if (app_state.at(0, 0).elapsed_ms > 1000) app_state.at(0, 0).elapsed_ms = 0;
    // Capped last, so the rate and the sum above use the full duration: a 16 ms frame adds 16 but
    // leaves 8 here.
    app_state.at(0, 0).frame_time = plat_min_float_int(app_state.at(0, 0).frame_time, 8);
    return 0;
}

float frames_per_second() {
    fps_previous_time = fps_current_time;
    fps_call_count = fps_call_count + 1;
    fps_current_time = plat_platform_info(PlatStr("TIME"));
    // The call that sees the new text is already counted, so it belongs to the second just ended.
    if (fps_previous_time != fps_current_time) {
        fps_result = fps_call_count;
        fps_call_count = 0;
    }
    return fps_result;
}
