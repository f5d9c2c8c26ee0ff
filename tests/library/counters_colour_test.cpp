// The library's own number counters and its colour helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/globals.h"
#include "library/colour_helpers.h"
#include "library/counters.h"
#include "platform/sound_helpers.h"

namespace {

// Exercises the running-number counters, the colour byte and random colour helpers, three keyboard
// stubs and one sound played at reduced volume. The counters are float globals shared by the whole
// program, so the fixture zeroes them before its tests; without that, the expected numbers would
// depend on which tests ran earlier. The colour tests need no fixture, but they steer the
// platform's random source by script or seed. The sound test writes a file, plays it and compares
// the recording with scaled samples.
class Counters : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_number_counter = sound_number_counter = 0.0f;
        number_counter_b = number_counter_c = number_counter_d = 0.0f;
    }
};

TEST_F(Counters, EachCountsFromOneOnItsOwn) {
    EXPECT_EQ(next_sprite_number(), 1.0f);
    EXPECT_EQ(next_sound_number(), 1.0f);
    EXPECT_EQ(next_sprite_number(), 2.0f);
    EXPECT_EQ(next_free_number_b(), 1.0f);
    EXPECT_EQ(next_free_number_c(), 1.0f);
    EXPECT_EQ(next_free_number_d(), 1.0f);
    EXPECT_EQ(next_free_number_b(), 2.0f);
    EXPECT_EQ(sprite_number_counter, 2.0f);
    EXPECT_EQ(sound_number_counter, 1.0f);
}

TEST_F(Counters, ASoundNumberTakenElsewhereIsNotHandedOutAgain) {
    sound_number_counter = sound_number_counter + 1.0f;  // a loader took number 1 itself
    EXPECT_EQ(next_sound_number(), 2.0f);
}

TEST_F(Counters, StopMovingWhereTheFloatCanNoLongerCount) {
    // 16777216 is 2 to the power 24. Adding 1 to it in a float rounds back to the same value, so
    // the same number is handed out again and again from here on.
    sprite_number_counter = 16777216.0f;
    EXPECT_EQ(next_sprite_number(), 16777216.0f);
    EXPECT_EQ(next_sprite_number(), 16777216.0f);
}

TEST(ColourBytes, ExtractEachChannel) {
    const float colour = static_cast<float>(64 + 128 * 256 + 255 * 65536);
    EXPECT_EQ(colour_byte0(colour), 64.0f);
    EXPECT_EQ(colour_byte1(64 + 128 * 256 + 255 * 65536), 128.0f);
    EXPECT_EQ(colour_byte2(colour), 255.0f);
    EXPECT_EQ(colour_byte3(colour), 0.0f);
    EXPECT_EQ(colour_byte3(static_cast<float>(0x12000000)), 18.0f);
    // -1 / 256 truncates to 0; rounding down would give -1, whose low byte is 255.
    EXPECT_EQ(colour_byte1(-1), 0.0f) << "division towards zero";
    // 4660 is 18 * 256 + 52.
    EXPECT_EQ(colour_byte1(4660), 18.0f);
}

TEST(RandomColour, ChannelsStayBetweenTheMinimumAnd255) {
    EXPECT_EQ(random_colour_min(255.0f), 16777215.0f);
    // A minimum above 255 is cut to its low byte: 300 - 256 = 44 in all three channels.
    EXPECT_EQ(random_colour_min(300.0f), static_cast<float>(44 + 44 * 256 + 44 * 65536));
    const int draws[] = {0, 55, 30};  // red, green, blue in that order, each 0..55
    plat_test_script_random(draws, 3);
    // The scripted draws are added to the minimum: 200 + 0, 200 + 55 and 200 + 30.
    EXPECT_EQ(random_colour_min(200.0f), static_cast<float>(200 + 255 * 256 + 230 * 65536));
}

TEST(RandomColour, EveryChannelCoversItsRange) {
    plat_seed_random(7);
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    // Each channel has 156 possible values, so 4000 draws reach both ends with near certainty, and
    // the fixed seed keeps the run repeatable.
    for (int i = 0; i < 4000; ++i) {
        const int c = static_cast<int>(random_colour_min(100.0f));
        for (int k = 0; k < 3; ++k) {
            const int v = (c >> (8 * k)) & 255;
            low[k] = std::min(low[k], v);
            high[k] = std::max(high[k], v);
        }
        EXPECT_EQ(c >> 24, 0);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(low[k], 100) << k;
        EXPECT_EQ(high[k], 255) << k;
    }
}

TEST(KeyboardHooks, DoNothing) {
    EXPECT_EQ(keyboard_hook_zero_a(5.0f), 0.0f);
    EXPECT_EQ(keyboard_hook_zero_b(-1.0f), 0.0f);
    EXPECT_TRUE(keyboard_hook_empty_text(1.0f, 2.0f).equals_cstr("0"));
}

TEST_F(SoundTest, ASoftSoundPlaysAtSevenTenthsVolume) {
    const std::vector<int16_t> samples = sound_test::tone(2205, 500.0, 9000);
    write_sound("/My Documents/soft.wav", samples);
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/soft.wav", 0), 1);
    EXPECT_EQ(play_sound_soft(0.9f, 0.0f), 0.0f);
    ASSERT_TRUE(sound_test::wait_until([] { return plat_sound_playing(2) == 0; }));
    sound_test::sleep_ms(20);
    const sound_test::WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const long start = sound_test::first_sound(rec.samples);
    // Must stop here on a negative start, which the cast to size_t below would turn into a huge
    // index.
    ASSERT_GE(start, 0) << "nothing was heard";
    const std::vector<int16_t> soft = sound_test::at_volume(samples, 90);  // 0.7 of 128, rounded
    EXPECT_EQ(sound_test::matching_run(rec.samples, static_cast<size_t>(start), soft), soft.size());
}

}  // namespace
