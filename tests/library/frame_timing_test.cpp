// Frame timing over frames presented on a driven clock, and the calls counted
// per second of the clock text.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "library/frame_timing.h"
#include "support/display_fixture.h"

namespace {

// Runs on a clock that moves only when a test advances it, so durations are exact and most results
// can be compared for equality.
class FrameTiming : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        plat_test_manual_clock(1);
        plat_show_frame();  // the frames measured below start here
    }
    // Presents a frame that took ms milliseconds, then updates the timing.
    static void frame_of(double ms) {
        // The clock must move before the frame is presented, and the update comes last, so that it
        // sees a frame of ms milliseconds.
        plat_test_advance_clock(ms);
        plat_show_frame();
        EXPECT_EQ(update_frame_timing(), 0);
    }
};

TEST_F(FrameTiming, TwentyMillisecondFramesApproachFiftyAndTheSumStartsAgainAfterASecond) {
    const struct app_state& s = app_state.at(0);
    // Each rate is the mean of the frame's own rate, 1000 / 20 = 50, and the previous result: (50
    // + 0) / 2 = 25, then (50 + 25) / 2 = 37.5.
    const float rates[] = {25, 37.5f, 43.75f, 46.875f};
    for (float rate : rates) {
        frame_of(20);
        EXPECT_EQ(s.frame_rate, rate);
        EXPECT_EQ(s.frame_time, 8) << "the duration is capped once rate and sum have used it";
    }
    // Four frames have already been added to the sum, so frame 5 brings it to 100.
    for (int frame = 5; frame <= 50; ++frame) {
        frame_of(20);
        EXPECT_EQ(s.elapsed_ms, 20.0f * static_cast<float>(frame));
    }
    EXPECT_EQ(s.elapsed_ms, 1000) << "a sum of exactly 1000 stays";
    // The distance to 50 halves with each frame, so a tolerance is used for the limit.
    EXPECT_NEAR(s.frame_rate, 50, 1e-3);
    frame_of(20);
    EXPECT_EQ(s.elapsed_ms, 0) << "1020 is over a second and starts again, the surplus dropped";
    frame_of(20);
    EXPECT_EQ(s.elapsed_ms, 20);
}

TEST_F(FrameTiming, AFrameLongerThanEightIsUsedWholeAndThenCapped) {
    const struct app_state& s = app_state.at(0);
    frame_of(25);
    EXPECT_EQ(s.frame_rate, 20);  // (1000 / 25 + 0) / 2
    EXPECT_EQ(s.elapsed_ms, 25);
    EXPECT_EQ(s.frame_time, 8);
    frame_of(4);
    EXPECT_EQ(s.frame_rate, 135);  // (250 + 20) / 2
    // The sum is 25 + 4, so the cap of 8 on the previous duration did not reach it.
    EXPECT_EQ(s.elapsed_ms, 29);
    EXPECT_EQ(s.frame_time, 4) << "a shorter frame keeps its duration";
}

TEST_F(FrameTiming, AFrameOfNoTimeCountsAsOneMillisecond) {
    const struct app_state& s = app_state.at(0);
    frame_of(0);
    EXPECT_EQ(s.frame_time, 1);
    // (1000 / 1 + 0) / 2; the one millisecond also avoids a division by zero.
    EXPECT_EQ(s.frame_rate, 500);
    EXPECT_EQ(s.elapsed_ms, 1);
}

// The counter keeps its state in globals that outlive a test, so they are reset here and the local
// time is fixed at a chosen second.
class FramesPerSecond : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        fps_previous_time = "";
        fps_current_time = "";
        fps_call_count = 0;
        fps_result = 0;
        at_second(0);
    }
    void TearDown() override {
        // Null withdraws the fixed time, so it does not carry over into later tests.
        plat_test_set_local_time(nullptr);
        DeviceTest::TearDown();
    }
    void at_second(int second) {
        // The year counts from 1900 and the month from 0, so 126 and 11 give December 2026.
        clock = {126, 11, 27, 17, 30, second};
        plat_test_set_local_time(&clock);
    }
    os_calendar_time clock{};
};

TEST_F(FramesPerSecond, TheFirstCallSeesTheClockChangeFromNothing) {
    EXPECT_EQ(frames_per_second(), 1);
    // The clock text is unchanged, so this call is counted but the stored result is returned.
    EXPECT_EQ(frames_per_second(), 1);
    EXPECT_STREQ(fps_current_time.c_str(), "2026-12-27 17:30:00");
}

TEST_F(FramesPerSecond, ThirtyCallsASecondGiveThirty) {
    frames_per_second();
    for (int second = 1; second <= 3; ++second) {
        // These 29 calls still return the previous result, which in the first second is the 1 left
        // by the opening call. The thirtieth call sees the new second and publishes 30.
        for (int call = 1; call < 30; ++call) EXPECT_EQ(frames_per_second(), second == 1 ? 1 : 30);
        at_second(second);
        EXPECT_EQ(frames_per_second(), 30) << "the call that sees the change is counted in the second it ends";
    }
}

TEST_F(FramesPerSecond, ASecondWithoutCallsKeepsTheResultUntilTheNextChange) {
    frames_per_second();
    for (int call = 0; call < 9; ++call) frames_per_second();
    at_second(1);
    // Nine calls since the opening one, plus this one.
    EXPECT_EQ(frames_per_second(), 10);
    // Seconds 2 to 4 pass without a call; the result stays 10 meanwhile.
    at_second(1);
    for (int call = 0; call < 4; ++call) EXPECT_EQ(frames_per_second(), 10);
    at_second(5);
    // The four calls above and this one make 5; the count is not divided by the seconds that
    // passed.
    EXPECT_EQ(frames_per_second(), 5) << "every call since the previous change";
}

}  // namespace
