#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/plat.h"
#include "platform/plat_sin_batch.h"
#include "platform/plat_test.h"

TEST(RandomNumbers, DrawsCoverZeroToNInclusive) {
    // A fixed seed makes the run repeatable. With 2000 draws over 15 values, the chance of missing
    // one is negligible for an even generator.
    plat_seed_random(1234);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = plat_random_int(14);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 14);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 15u);
    EXPECT_EQ(plat_random_int(0), 0);
    EXPECT_EQ(plat_random_int(-5), 0);
}

TEST(RandomNumbers, TheSameSeedGivesTheSameSequence) {
    std::vector<int> first, second;
    plat_seed_random(77);
    for (int i = 0; i < 50; ++i) first.push_back(plat_random_int(100000));
    plat_seed_random(77);
    for (int i = 0; i < 50; ++i) second.push_back(plat_random_int(100000));
    EXPECT_EQ(first, second);
    plat_seed_random(78);
    // Comparing one draw is enough and cannot fail now and then, since both seeds are fixed.
    EXPECT_NE(plat_random_int(100000), first[0]);
}

TEST(RandomNumbers, ScriptedDrawsComeFirstInOrder) {
    const int draws[] = {5, 2, 43};
    plat_test_script_random(draws, 3);
    EXPECT_EQ(plat_random_int(10), 5);
    EXPECT_EQ(plat_random_int(10), 2);
    // The limit is raised to 100 so that the scripted 43 lies within the range asked for.
    EXPECT_EQ(plat_random_int(100), 43);
    // The script is used up by now and no seed was set here, so either value in range is accepted.
    const int v = plat_random_int(1);
    EXPECT_TRUE(v == 0 || v == 1) << "then the generator again";
}

TEST(Maths, DegreesAndIntegerHelpers) {
    EXPECT_FLOAT_EQ(plat_sin_deg(90), 1.0f);
    // A tolerance in float steps, as in EXPECT_FLOAT_EQ, is tiny around zero, so the comparison
    // here is absolute.
    EXPECT_NEAR(plat_sin_deg(180), 0.0f, 1e-6);
    EXPECT_NEAR(plat_sin_deg(450), 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(plat_acos_deg(0), 90.0f);
    EXPECT_FLOAT_EQ(plat_atan2_deg(1, 0), 90.0f);
    EXPECT_FLOAT_EQ(plat_atan2_deg(0, -1), 180.0f);
    EXPECT_FLOAT_EQ(plat_pow(10, -2), 0.01f);
    EXPECT_EQ(plat_int_mod(7, 5), 2);
    // The remainder takes the sign of the dividend: -7 is -1 * 5 - 2.
    EXPECT_EQ(plat_int_mod(-7, 5), -2);
    EXPECT_EQ(plat_int_mod(7, 0), 0);
    // The smallest int divided by -1 overflows, which is undefined in C++, so this pair needs its
    // own answer. It is written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(plat_int_mod(-2147483647 - 1, -1), 0);
    EXPECT_EQ(plat_abs_float(-2.5f), 2.5f);
    EXPECT_EQ(plat_min_int(3, -4), -4);
    EXPECT_EQ(plat_max_int(3, -4), 3);
    EXPECT_EQ(plat_min_float(1, NAN), 1.0f) << "a NaN gives way to the other value";
    EXPECT_EQ(plat_max_float(NAN, -1), -1.0f);
    EXPECT_EQ(plat_min_float_int(9.5f, 8), 8.0f);
}

TEST(Maths, SineInDegreesIsTheRoundedSineWithExactTurns) {
    // Against the sine taken in long double, to within one float step.
    for (float a = -1080.0f; a <= 1080.0f; a += 0.37f) {
        // The angle is widened before it is multiplied, so the reference does not pick up float
        // rounding.
        const long double ref = std::sin(static_cast<long double>(a) * 3.14159265358979323846264338327950288L / 180.0L);
        const float got = plat_sin_deg(a);
        // The gap from the reference to the next float away from zero, about 1.2e-7 just below 1
        // and far smaller near 0. The sine's size is at most 1, so 2 is always the upward
        // direction.
        const float step = std::nextafter(std::fabs(static_cast<float>(ref)), 2.0f) - std::fabs(static_cast<float>(ref));
        // The floor of 1e-12 matters near the zeros of the sine, where a float step is smaller
        // than the reference's own error.
        EXPECT_LE(std::fabs(static_cast<long double>(got) - ref), std::max(static_cast<long double>(step), 1e-12L)) << a;
    }
    struct Case {
        float degrees;
        float sine;
    };
    // These must be met exactly. 10000080 is 27778 whole turns and 10000170 is a quarter turn
    // more; both are below 2^24 and so exact as floats.
    const Case exact[] = {{0, 0}, {90, 1}, {-90, -1}, {180, 0}, {-180, 0}, {270, -1}, {360, 0}, {450, 1},
                          {10000080, 0}, {10000170, 1}};
    for (const Case& c : exact) EXPECT_EQ(plat_sin_deg(c.degrees), c.sine) << c.degrees;
    // The timer's milliseconds taken as degrees: whole turns change nothing.
    for (float ms = 81; ms < 100; ms += 1) EXPECT_EQ(plat_sin_deg(ms + 360 * 5000), plat_sin_deg(ms)) << ms;
    // The sine is about 0.9903 at 82 degrees and 0.9877 at 81, so a threshold of 0.99 separates
    // the two.
    EXPECT_GT(plat_sin_deg(82), 0.99f);
    EXPECT_LT(plat_sin_deg(81), 0.99f);
    EXPECT_TRUE(std::isnan(plat_sin_deg(NAN)));
}

TEST(Maths, TruncationSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(plat_trunc(1.9f), 1);
    EXPECT_EQ(plat_trunc(-1.9f), -1);
    EXPECT_EQ(plat_trunc(NAN), 0);
    // Converting a float outside the int range is undefined in C++, so the limits have to be
    // applied before the cast.
    EXPECT_EQ(plat_trunc(INFINITY), 2147483647);
    EXPECT_EQ(plat_trunc(-1e30f), -2147483647 - 1);
}

TEST(Clock, ATestClockMovesOnlyWhenAdvanced) {
    plat_test_manual_clock(1);
    const float start = plat_timer_ms();
    EXPECT_EQ(plat_timer_ms(), start);
    plat_test_advance_clock(0.5);
    plat_test_advance_clock(0.5);
    EXPECT_EQ(plat_timer_ms(), start + 1) << "whole milliseconds, fractions kept inside";
    // Each frame adds 16.67 ms. Cutting every step to 16 would give 960 in place of 1000.
    for (int frame = 0; frame < 60; ++frame) plat_test_advance_clock(1000.0 / 60.0);
    EXPECT_EQ(plat_timer_ms(), start + 1001);
    // Ends the manual clock, which would otherwise stay in force for later tests in the same
    // process.
    plat_test_manual_clock(0);
    EXPECT_GE(plat_timer_ms(), 0.0f);
}

TEST(Clock, TheTimerCountsTheSystemsMonotonicMillisecondsLessWholePeriodsFixedAtTheStart) {
    using namespace std::chrono;
    constexpr int64_t kPeriod = int64_t{1} << 22;
    const auto system_ms = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); };
    const int64_t before = system_ms();
    const int64_t timer = static_cast<int64_t>(plat_timer_ms());
    const int64_t after = system_ms();
    // Each test runs in a process of its own, started moments ago: the count
    // began below the bound and has moved on only by that little.
    EXPECT_GE(timer, 0);
    EXPECT_LT(timer, kPeriod + 60000) << "counted from an origin below 2^22 ms at the start";
    // The origin it counts from is a whole number of periods of the system's
    // clock: the difference of the two, folded into one period around 0,
    // lies within the milliseconds the readings took.
    const int64_t off = ((before - timer) % kPeriod + kPeriod + kPeriod / 2) % kPeriod - kPeriod / 2;
    EXPECT_GE(off, -(after - before)) << "timer " << timer << ", system " << before;
    EXPECT_LE(off, 1) << "timer " << timer << ", system " << before;

    // Differences are real time.
    const float start = plat_timer_ms();
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_GE(plat_timer_ms() - start, 50.0f);
}

namespace {

// Eight angles at a time through both batch forms, and sixteen (these and
// their negations) through both widths, each lane compared bit for bit with
// plat_sin_deg.
void expect_batches_match(const float* angles, const char* what) {
    float sixteen[16];
    for (int k = 0; k < 8; ++k) {
        // Lane k + 8 holds the negation of lane k, so every angle is also checked with its sign
        // turned.
        sixteen[k] = angles[k];
        sixteen[k + 8] = -angles[k];
    }
    float pairs[8], fours[8], pairs16[16], fours16[16];
    plat_sin_deg_8(angles, pairs);
    plat_sin_deg_8_wide(angles, fours);
    plat_sin_deg_lanes<2, 16>(sixteen, pairs16);
    plat_sin_deg_lanes<4, 16>(sixteen, fours16);
    for (int k = 0; k < 16; ++k) {
        const float one = plat_sin_deg(sixteen[k]);
        if (k < 8) {
            // The bytes are compared because == takes 0 and -0 as equal and a NaN as unequal to
            // itself. ASSERT leaves only this helper, so the caller's loop goes on with its next
            // batch.
            ASSERT_EQ(std::memcmp(&pairs[k], &one, 4), 0) << what << ": angle " << sixteen[k] << " lane " << k;
            ASSERT_EQ(std::memcmp(&fours[k], &one, 4), 0) << what << ": angle " << sixteen[k] << " lane " << k;
        }
        ASSERT_EQ(std::memcmp(&pairs16[k], &one, 4), 0) << what << ": angle " << sixteen[k] << " of 16, lane " << k;
        ASSERT_EQ(std::memcmp(&fours16[k], &one, 4), 0) << what << ": angle " << sixteen[k] << " of 16, lane " << k;
    }
}

}  // namespace

TEST(Trigonometry, EightSinesAtOnceAreEachTheSineBitForBit) {
    float angles[8];
    // Every float angle in steps through 0..360, as the synthesiser's sine
    // wave makes them, with the halves and quarters where the fold turns.
    for (int i = 0; i < 720000; i += 8) {
        // Each angle is computed from its index, so no rounding error builds up; the last is
        // 719999 * 0.0005, just under 360.
        for (int k = 0; k < 8; ++k) angles[k] = static_cast<float>(i + k) * 0.0005f;
        expect_batches_match(angles, "steps");
    }
    const float edges[8] = {0.0f, 90.0f, 180.0f, 270.0f, 360.0f, -0.0f, -90.0f, 89.99999f};
    expect_batches_match(edges, "edges");
    // Both sides of the limit: the last float below 1e15 degrees, and the
    // first above it, which the sine takes through its other way.
    const float last_near[8] = {999999986991104.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    expect_batches_match(last_near, "the last float below 1e15");
    // The far angle sits in the middle of near ones, so one lane needing the other way must not
    // disturb its neighbours.
    const float first_far[8] = {1.0f, 2.0f, 3.0f, 1000000054099968.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    expect_batches_match(first_far, "the first float above 1e15");
    // Random bit patterns: any angle, negative and huge ones, infinities and
    // not-a-numbers, which send the batch through the sine one by one.
    uint32_t state = 12345;
    for (int round = 0; round < 20000; ++round) {
        for (int k = 0; k < 8; ++k) {
            state = state * 1664525u + 1013904223u;
            uint32_t bits = state;
            // Even rounds keep the sign and fraction but set the exponent field to 110 to 141,
            // giving sizes from 2^-17 to just under 2^15. Odd rounds keep the raw bits, of which
            // many are huge or tiny.
            if (round % 2 == 0) bits = (bits & 0x807fffffu) | (static_cast<uint32_t>(110 + (state >> 27)) << 23);
            std::memcpy(&angles[k], &bits, 4);
        }
        expect_batches_match(angles, "random");
    }
}

TEST(Numbers, TheProcessorsVectorAnswerCanBeHeldToTheBaseline) {
    // The real answer depends on the machine, so it is noted first and compared again once the
    // hold is lifted.
    const int real = plat_cpu_has_avx2();
    EXPECT_TRUE(real == 0 || real == 1);
    plat_test_baseline_vectors(1);
    EXPECT_EQ(plat_cpu_has_avx2(), 0);
    plat_test_baseline_vectors(0);
    EXPECT_EQ(plat_cpu_has_avx2(), real);
}

TEST(Maths, TruncationAtTheEdgesOfTheIntegers) {
    // Floats of this size are 128 apart, so this is 2^31 - 128 and must come through unchanged,
    // while 2^31 itself is already one too many for an int.
    EXPECT_EQ(plat_trunc(2147483520.0f), 2147483520);  // the largest float below 2^31
    EXPECT_EQ(plat_trunc(2147483648.0f), 2147483647);
    EXPECT_EQ(plat_trunc(-2147483648.0f), -2147483647 - 1);
    EXPECT_EQ(plat_trunc(-0.99f), 0);
    EXPECT_EQ(plat_trunc(-NAN), 0);
    EXPECT_EQ(plat_trunc(-INFINITY), -2147483647 - 1);
}
