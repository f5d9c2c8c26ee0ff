// Pacing on the real clock, headless: frames whose work fits the 60-a-second
// interval are shown at that rate; a frame whose work overruns it is shown as
// soon as it is done, and pacing goes on from there. The bounds are wide, as
// the machine may be busy (a sleep may oversleep, and a frame's return be
// late): they tell the rates apart, not their last digit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/display_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

class FramePacing : public DisplayTest {
  protected:
    // Presents one frame after `work_ms` of work; answers when it was shown.
    static Clock::time_point frame_after(int work_ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(work_ms));
        plat_show_frame();
        return Clock::now();
    }
    static double ms_between(Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    }
};

TEST_F(FramePacing, ALateFrameIsShownAtOnceAndNoFrameIsSkipped) {
    struct Case {
        int work_ms;
        double lowest_rate, highest_rate;
    };
    const Case cases[] = {
        {5, 50, 61},   // within the interval: 60 a second
        {20, 40, 51},  // each frame late: as fast as the work allows, 50 (27 when each waited a whole interval more)
        {30, 28, 34},  // 33 (21 so)
    };
    constexpr int kFrames = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.work_ms) + " ms of work a frame");
        start("");
        // The frame after the first may come early, when the first comes
        // within the platform's start-up interval; pacing goes on evenly from
        // the second.
        plat_show_frame();
        plat_show_frame();
        const Clock::time_point first = Clock::now();
        Clock::time_point last = first;
        for (int f = 0; f < kFrames; ++f) last = frame_after(c.work_ms);
        const double rate = kFrames * 1000.0 / ms_between(first, last);
        EXPECT_GE(rate, c.lowest_rate);
        EXPECT_LE(rate, c.highest_rate);
        EXPECT_EQ(plat_test_frames_presented(), kFrames + 2);
    }
}

TEST_F(FramePacing, AfterALateFrameTheNextOnesAreAnIntervalApartAgain) {
    constexpr double kInterval = 1000.0 / 60.0;
    plat_show_frame();
    for (int f = 0; f < 5; ++f) frame_after(2);
    const Clock::time_point before = Clock::now();
    const Clock::time_point late = frame_after(50);
    EXPECT_LT(ms_between(before, late), 50 + kInterval) << "the late frame is shown when its work is done";
    // The time lost is not made up for by frames that come early: frames
    // that made up for it would come as soon as their 2 ms of work is done.
    Clock::time_point previous = late;
    for (int f = 0; f < 5; ++f) {
        const Clock::time_point shown = frame_after(2);
        EXPECT_GE(ms_between(previous, shown), kInterval / 2) << "frame " << f + 1 << " after the late one";
        previous = shown;
    }
    EXPECT_GE(ms_between(late, previous), 5 * kInterval - 3);
    EXPECT_LT(ms_between(late, previous), 5 * kInterval + 30);
}

}  // namespace
