// The library's number routines against their worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "app/globals.h"
#include "library/maths.h"
#include "support/display_fixture.h"

namespace {

// A tolerance of 0 makes EXPECT_NEAR demand exact equality, as for 0 and -720 degrees. The angle
// tables below reuse this type but compare with EXPECT_EQ, so their third number is not read.
struct Case {
    float in;
    float out;
    float tolerance;
};

TEST(FastSine, WorkedValues) {
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},         {90.0f, 0.99988f, 2e-5f},  {-270.0f, 0.99988f, 2e-5f},
        {30.0f, 0.49997f, 2e-5f},   {360.0f, 0.0002f, 1e-4f},  {720.0f, 0.0002f, 1e-4f},
        {-720.0f, 0.0f, 0.0f},      {-90.0f, -0.99988f, 2e-5f}, {180.0f, -0.0002f, 1e-4f},
        {270.0f, -0.99988f, 2e-5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(fast_sin_deg(c.in), c.out, c.tolerance) << c.in;
    // 360 is folded to -180, not reduced to 0, so it is not exactly 0.
    EXPECT_NE(fast_sin_deg(360.0f), 0.0f);
    EXPECT_EQ(fast_sin_deg(-720.0f), 0.0f);
}

TEST(FastSine, StaysCloseToTheTrueSineAllRound) {
    // A step of 0.25 is exact in binary, so the sum gathers no rounding error and the loop does
    // reach 360, its 1441st angle.
    for (float a = 0.0f; a <= 360.0f; a += 0.25f) {
        EXPECT_NEAR(fast_sin_deg(a), std::sin(a * 3.14159265358979 / 180.0), 0.0013) << a;
    }
}

// Reducing by repeated subtraction would never end here: near 2^40 neighbouring floats lie 131072
// apart, so taking 360 away leaves the value as it was. Infinity has no remainder at all, hence
// NaN.
TEST(FastSine, HugeAndInfiniteAnglesEndWithoutHanging) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(fast_sin_deg(inf)));
    EXPECT_TRUE(std::isnan(fast_sin_deg(-inf)));
    EXPECT_TRUE(std::isnan(fast_sin_deg(std::numeric_limits<float>::quiet_NaN())));
    // 2^40 is a whole number of turns plus 2^40 mod 360 = 16 degrees.
    EXPECT_NEAR(fast_sin_deg(1099511627776.0f), std::sin(16.0 * 3.14159265358979 / 180.0), 0.0013);
    EXPECT_NEAR(fast_sin_deg(-1099511627776.0f), std::sin(-16.0 * 3.14159265358979 / 180.0), 0.0013);
    EXPECT_NEAR(fast_cos_deg(3e38f), fast_sin_deg(static_cast<float>(std::fmod(3e38f + 90.0f, 360.0f))), 0.0013);
}

TEST(FastSine, CosineIsTheSineNinetyDegreesOn) {
    EXPECT_EQ(fast_cos_deg(-90.0f), 0.0f);
    EXPECT_NEAR(fast_cos_deg(0.0f), 0.99988f, 2e-5f);
    for (float a = -400.0f; a < 400.0f; a += 7.5f) EXPECT_EQ(fast_cos_deg(a), fast_sin_deg(a + 90.0f)) << a;
}

TEST(FastRoots, EstimatesWithinTheirErrorAndTheWorkedValues) {
    EXPECT_NEAR(fast_sqrt(4.0f), 2.0034f, 1e-4f);
    EXPECT_GT(fast_sqrt(0.0f), 0.0f);
    // Zero is not a special case: the inverse estimate stays finite, near 2e19, and its reciprocal
    // is about 5e-20.
    EXPECT_LT(fast_sqrt(0.0f), 1e-18f);
    EXPECT_NEAR(hypotenuse(3.0f, 4.0f), 5.0078f, 1e-4f);
    for (float x = 0.001f; x < 1e6f; x *= 1.7f) {
        EXPECT_NEAR(fast_inv_sqrt(x) * std::sqrt(x), 1.0f, 0.002f) << x;
        EXPECT_NEAR(fast_sqrt(x) / std::sqrt(x), 1.0f, 0.002f) << x;
    }
    // The estimate is always from below after the Newton step, so 1/estimate
    // is never below the true root.
    EXPECT_GE(fast_sqrt(2.0f), std::sqrt(2.0f));
}

// Copies the representation with memcpy, since reading a float through an integer pointer is
// undefined behaviour. 1.0f gives 0x3F800000, so 0x3F7F910E below is slightly under 1.
uint32_t bits_of(float x) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

TEST(FastRoots, TheEstimateStartsFromItsOwnConstantBitForBit) {
    // Worked out from the steps one single-precision rounding at a time, with
    // the constant 0x5F3759D5; the widely quoted 0x5F3759DF gives other bits
    // for each of these inverses.
    struct Bits {
        float x;
        uint32_t inverse, root;
    };
    const Bits cases[] = {
        {1.0f, 0x3F7F910Eu, 0x3F803791u},  {4.0f, 0x3EFF910Eu, 0x40003791u},   {0.25f, 0x3FFF910Eu, 0x3F003791u},
        {10.0f, 0x3EA1A193u, 0x404ABBB3u}, {100.0f, 0x3DCC7B7Au, 0x41203FA2u},
    };
    for (const Bits& c : cases) {
        EXPECT_EQ(bits_of(fast_inv_sqrt(c.x)), c.inverse) << c.x;
        EXPECT_EQ(bits_of(fast_sqrt(c.x)), c.root) << c.x;
    }
}

TEST(Angles, DirectionsBetweenPointsAreClockwiseOnTheScreen) {
    EXPECT_NEAR(angle_to_point(0, 0, 10, 0), 0.0f, 1e-4f);
    EXPECT_NEAR(angle_to_point(0, 0, 0, 10), 90.0f, 1e-4f);   // straight down on the screen
    EXPECT_NEAR(angle_to_point(5, 5, 0, 5), 180.0f, 1e-4f);
    EXPECT_NEAR(angle_to_point(0, 0, -10, -10), -135.0f, 1e-4f);
    EXPECT_NEAR(angle_from_point(0, 0, 0, 10), -90.0f, 1e-4f);
    EXPECT_NEAR(angle_from_point(3, 4, 1, 2), 45.0f, 1e-4f);
}

TEST(Angles, SectorsAndWrapping) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sector centres are 44 degrees apart and the upper edge belongs to the sector: 66 = 44 + 22
    // still gives 44, while 66.01 gives 88. Past 330 the result goes back to 0, so 352 is not a
    // centre of its own.
    const Case sectors[] = {{22, 0, 0},    {22.5f, 44, 0}, {66, 44, 0},    {66.01f, 88, 0}, {200, 220, 0},
                            {330, 308, 0}, {340, 0, 0},    {352, 0, 0},    {355, 0, 0},     {-1, 0, 0},
                            {nan, 0, 0},   {0, 0, 0},      {154, 132, 0},  {286, 264, 0}};
    for (const Case& c : sectors) EXPECT_EQ(snap_angle_to_sector(c.in), c.out) << c.in;
    // One turn is added or taken away at most once, so -400 stays negative at -40 and 720 stops at
    // 360.
    const Case wraps[] = {{-10, 350, 0}, {360, 0, 0}, {370, 10, 0}, {-400, -40, 0}, {720, 360, 0}, {0, 0, 0}};
    for (const Case& c : wraps) {
        EXPECT_EQ(wrap_angle(c.in), c.out) << c.in;
        EXPECT_EQ(wrap_angle_b(c.in), c.out) << c.in;
    }
}

TEST(Rounding, HalfAwayFromZeroToTheDecimals) {
    struct RoundCase {
        float x;
        int n;
        float out;
    };
    // A negative count rounds to the left of the point: 1234.5 with -2 is scaled to 12.345,
    // rounded to 12 and scaled back to 1200.
    const RoundCase cases[] = {{-0.5f, 0, -1.0f}, {0.5f, 0, 1.0f},     {2.5f, 0, 3.0f},  {-1.25f, 1, -1.3f},
                               {1234.5f, -2, 1200.0f}, {0.0f, 3, 0.0f}, {3.14159f, 2, 3.14f}, {-7.4f, 0, -7.0f}};
    for (const RoundCase& c : cases) EXPECT_FLOAT_EQ(round_to_decimals(c.x, c.n), c.out) << c.x << " " << c.n;
}

TEST(Selection, InterpolationAndTwoWaySelection) {
    EXPECT_EQ(interpolate_range(0.25f, 10, 2), 4.0f);
    // The order of the two bounds does not matter: t runs from the smaller to the larger, so both
    // calls give 2 + 0.25 * 8 = 4.
    EXPECT_EQ(interpolate_range(0.25f, 2, 10), 4.0f);
    EXPECT_EQ(interpolate_range(0.0f, 10, 2), 2.0f);
    EXPECT_EQ(interpolate_range(1.0f, 2, 10), 10.0f);
    EXPECT_EQ(interpolate_range(2.0f, 0, 1), 2.0f) << "t is not clamped";
    EXPECT_EQ(select_value(0, 5, 7), 7.0f);
    EXPECT_EQ(select_value(-0.0f, 5, 7), 7.0f);
    EXPECT_EQ(select_value(-0.5f, 5, 7), 5.0f);
    // NaN fails every ordered comparison, so it takes the same branch as a negative value; -0.0
    // compares equal to 0 and does not.
    EXPECT_EQ(select_value(std::numeric_limits<float>::quiet_NaN(), 5, 7), 5.0f);
    EXPECT_EQ(zero_stub(), 0.0f);
}

class FillScreen : public DisplayTest {};

TEST_F(FillScreen, CoversTheScreenOfTheEnvironmentRecord) {
    app_state.at(0).screen_width = 240.9f;
    app_state.at(0).screen_height = 320.0f;
    EXPECT_EQ(fill_screen_colour(static_cast<float>(rgb(10, 200, 30))), 0.0f);
    for (const auto& [x, y] : {std::pair{0, 0}, {239, 319}, {120, 160}, {239, 0}}) {
        EXPECT_TRUE(pixel_near(x, y, rgb(10, 200, 30))) << x << "," << y;
    }
}

}  // namespace
