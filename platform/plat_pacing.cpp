// Pacing to the frame rate, and the hold while the window is inactive: when
// a frame is due, what the time between the last two frames was, and the wait
// inside the frame for the window to come back.
#include <chrono>
#include <cstdio>
#include <thread>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_internal.h"

namespace {

// What the pacing knows; a fresh start of the display begins it anew.
struct Pacing {
    double frame_interval_ms = 1000.0 / kFrameRate;
    double last_present_ms = 0.0;
    double last_frame_ms = 0.0;
    double due_ms = -1.0;     // when the next frame is to be presented; below 0: at once
    bool from_start = true;   // the frame about to be presented is the first since the display started
};
Pacing pacing;

constexpr double kSleepWhileAboveMs = 7.0;
constexpr int kInactivePollMs = 100;

void sleep_ms(double ms) {
    if (ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

}  // namespace

void pacing_start(int frame_rate) {
    pacing = Pacing{};
    pacing.frame_interval_ms = 1000.0 / frame_rate;
    pacing.last_present_ms = plat_clock_now_ms();
}

double pacing_frame_interval_ms() { return pacing.frame_interval_ms; }

// One sleep while more than 7 ms remain, then one for the rest: each wake-up
// of an idle board costs a little.
bool pacing_wait_until_due() {
    // A driven clock does not move by waiting: each frame is shown as drawn.
    if (plat_clock_is_manual() || pacing.due_ms < 0) return true;
    double remaining = pacing.due_ms - plat_clock_now_ms();
    if (remaining < 0) return true;
    while (remaining > kSleepWhileAboveMs) {
        sleep_ms(remaining - kSleepWhileAboveMs);
        remaining = pacing.due_ms - plat_clock_now_ms();
    }
    while (remaining > 0) {
        sleep_ms(remaining);
        remaining = pacing.due_ms - plat_clock_now_ms();
    }
    return false;
}

// The frame after one presented at `presented_ms` is due an interval after
// the one just shown was due, so that the waits' small overshoots do not add
// up; after a late frame, an interval after its presentation: the lost time is
// not made up for by shorter frames, and no frame is ever skipped.
//
// The frame after the first one that comes within an interval of the
// platform's start is due an interval after that start, so that the start-up
// work hides inside the first interval; a later fresh start is simply paced
// from its first frame.
void pacing_presented(bool late, double presented_ms) {
    const double started_ms = plat_clock_is_manual() ? 0.0 : plat_clock_start_ms();
    const double interval = pacing.frame_interval_ms;
    if (pacing.from_start && presented_ms - started_ms < interval) {
        pacing.due_ms = started_ms + interval;
    } else {
        pacing.due_ms = late ? presented_ms + interval : pacing.due_ms + interval;
    }
    pacing.from_start = false;
    pacing.last_frame_ms = presented_ms - pacing.last_present_ms;
    pacing.last_present_ms = presented_ms;
}

// The hold begins and ends in this routine alone; the input that comes
// meanwhile is dropped (plat_input.cpp).
void pacing_hold_while_inactive() {
    plat_sound_hold(true);
    while (display.open && input_window_inactive()) {
        sleep_ms(kInactivePollMs);
        if (display.headless) {
            // Nothing but the script can bring the window back.
            if (!script_pending()) {
                std::fprintf(stderr, "tembrel: the window stays inactive and no input can change that; ending\n");
                plat_end();
                break;
            }
            script_push_due(script_next_frame());
        }
        input_dispatch_for_frame(display_frames_presented());
        if (!display.open) break;
        input_look_for_focus();
        // The back buffer still holds the frame last presented: the next
        // frame's clear waits for its first drawing.
        if (input_take_exposed()) display_present(false);
    }
    plat_sound_hold(false);
    // The time away is not made up for: the next frame is shown when drawn.
    pacing.due_ms = -1.0;
}

float plat_last_frame_ms() {
    return pacing.last_frame_ms > 0 ? static_cast<float>(pacing.last_frame_ms) : 1.0f;
}
