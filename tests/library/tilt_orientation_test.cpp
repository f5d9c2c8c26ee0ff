// The orientation from the key axes of pointer 0 and its smoothed angle.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "library/tilt_orientation.h"
#include "support/device_fixture.h"

namespace {

// Feeds axis values to tilt_orientation and checks the index from 0 to 3 that it returns together
// with the angle that trails behind it. Both live in globals that carry over from call to call, so
// SetUp zeroes them and tests overwrite them to choose a starting point. The tilt helper writes
// the axes of pointer 0 before each call, and the angle comes back through its reference.
class TiltOrientation : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        tilt_orientation_index = 0;
        tilt_smoothed_angle = 0;
    }
    static int32_t tilt(float ax, float ay, float& angle) {
        touch_state.at(0).axis_x = ax;
        touch_state.at(0).axis_y = ay;
        return tilt_orientation(angle);
    }
};

TEST_F(TiltOrientation, AnAxisBeyondThreeQuartersGivesTheOrientationAndTheLaterTestWins) {
    struct Case {
        float ax, ay;
        int32_t index;
    };
    const Case cases[] = {
        {0, -0.8f, 0}, {0.8f, 0, 1}, {0, 0.8f, 2}, {-0.8f, 0, 3},
        {0.8f, -0.8f, 1},   // right wins over up
        {-0.8f, 0.8f, 3},   // left wins over down
        {0.8f, 0.8f, 2},    // down wins over right
        {-0.8f, -0.8f, 3},  // left wins over up
    };
    for (const Case& c : cases) {
        // 7 is no orientation, so an index the call failed to set would be noticed.
        tilt_orientation_index = 7;
        float angle = -1;
        EXPECT_EQ(tilt(c.ax, c.ay, angle), c.index) << c.ax << ", " << c.ay;
        EXPECT_EQ(tilt_orientation_index, c.index);
        EXPECT_EQ(angle, tilt_smoothed_angle);
    }
}

TEST_F(TiltOrientation, AxesWithinThreeQuartersKeepTheLastOrientation) {
    float angle = 0;
    tilt(0.8f, 0, angle);
    // Exactly 0.75 is not beyond the limit, and a float holds it without rounding, so these cases
    // sit right on the edge.
    const float edges[][2] = {{0.75f, 0}, {-0.75f, 0.75f}, {0, -0.75f}, {0.5f, -0.5f}, {0, 0}};
    for (const auto& e : edges) EXPECT_EQ(tilt(e[0], e[1], angle), 1) << e[0] << ", " << e[1];
}

TEST_F(TiltOrientation, TheAngleMovesATenthOfTheWayEachCall) {
    float angle = 0;
    tilt(0.8f, 0, angle);  // towards 90
    // 0 + (90 - 0) / 10 = 9, then 9 + (90 - 9) / 10 = 17.1.
    EXPECT_FLOAT_EQ(angle, 9);
    tilt(0.8f, 0, angle);
    EXPECT_FLOAT_EQ(angle, 17.1f);
    for (int call = 0; call < 200; ++call) tilt(0.8f, 0, angle);
    EXPECT_NEAR(angle, 90, 1e-3);
}

TEST_F(TiltOrientation, TheAngleTakesTheShortWayRoundAndIsNotFolded) {
    float angle = 0;
    tilt_smoothed_angle = 270;
    tilt_orientation_index = 3;
    EXPECT_EQ(tilt(0, -0.8f, angle), 0);  // up: target 0, taken as 360
    // From 270 to 360 is 90 degrees, a tenth of which gives 279; heading for 0 directly would give
    // 243.
    EXPECT_FLOAT_EQ(angle, 279);
    for (int call = 0; call < 300; ++call) tilt(0, -0.8f, angle);
    EXPECT_NEAR(angle, 360, 1e-3) << "the angle stays beyond a whole turn";
    tilt(-0.8f, 0, angle);  // left: 270 is within 180 of 360
    EXPECT_NEAR(angle, 351, 1e-3);

    tilt_smoothed_angle = 0;
    tilt(-0.8f, 0, angle);  // left from 0: target 270 taken as -90
    // A tenth of the way to -90; the unadjusted target of 270 would give 27.
    EXPECT_FLOAT_EQ(angle, -9);
}

}  // namespace
