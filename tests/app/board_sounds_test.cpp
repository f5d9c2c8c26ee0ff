// A new set of board sounds: the twelve progress frames (captured and read
// back), the kinds, the WAV files in the documents folder and their loading
// into the same twelve sound numbers on the real mixer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/board.h"
#include "app/globals.h"
#include "app/board_sounds.h"
#include "tests/app/board_fixture.h"

using board_test::blend;
using board_test::wait_until;

namespace {

class BoardSounds : public BoardTest {
  protected:
    std::string sound_file(int k) const {
        return host_path(("/My Documents/sound" + std::to_string(k) + ".wav").c_str());
    }
    // Starts the board afresh with its first twelve frames captured as
    // stem-1.png .. stem-12.png in the device root.
    void capture_twelve_frames(const std::string& stem) {
        std::string frames;
        for (int f = 1; f <= 12; ++f) frames += (f > 1 ? "," : "") + std::to_string(f);
        start_board("--capture " + frames + " --capture-to " + root + "/" + stem + "-%d.png");
    }
    // Draws captured frame `frame` opaque over the whole screen, to be read back.
    static void show_captured_frame(const std::string& stem, int frame) {
        const std::string picture = "/" + stem + "-" + std::to_string(frame) + ".png";
        ASSERT_EQ(plat_load_sprite(PlatStr(picture.c_str()), 100), 1) << picture;
        plat_set_alpha(0);
        plat_draw_sprite(100, 0, 0);
    }
};

TEST_F(BoardSounds, TwelveProgressFramesShowTheBarAndTheKindsMadeSoFar) {
    capture_twelve_frames("progress");
    // Faces of the top row (above the title) and of the two bottom rows.
    struct Probe {
        int slot, fx, fy;
    };
    const Probe probes[] = {{0, 34, 10}, {1, 34, 10}, {2, 34, 10}, {6, 34, 30},  {7, 34, 30},
                            {8, 34, 30}, {9, 34, 30}, {10, 34, 30}, {11, 34, 30}};
    const int under_top = face_under_overlay(34, 10, 0);
    const int under_middle = face_under_overlay(34, 30, 0);
    plat_set_clear_colour(0);

    EXPECT_EQ(generate_board_sounds(), 0);
    EXPECT_EQ(plat_test_frames_presented(), 12);
    EXPECT_EQ(app_state.at(0).progress, 1);

    std::vector<float> kinds;
    for (int k = 0; k < 12; ++k) kinds.push_back(slot_list.at(k).kind);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(testing::Message() << "the progress frame of slot " << i);
        ASSERT_NO_FATAL_FAILURE(show_captured_frame("progress", i + 1));
        // The bar at i / 11: dark from x 60 for the truncated width, light after.
        const int width = static_cast<int>(static_cast<float>(i) / 11 * 120);
        for (int x = 60; x < 180; ++x) {
            const bool dark = red_of(plat_test_read_pixel(x, 160)) < 160;
            ASSERT_EQ(dark, x < 60 + width) << "x " << x << ", filled width " << width;
        }
        for (const Probe& p : probes) {
            const int colour = p.slot <= i ? static_cast<int>(sound_type_colour(kinds[p.slot])) : 0;
            const int under = p.fy == 10 ? under_top : under_middle;
            EXPECT_TRUE(colour_near(plat_test_read_pixel(cell_x(p.slot) + 6 + p.fx, cell_y(p.slot) + 6 + p.fy),
                                    blend(under, colour, -0.2f), 2))
                << "slot " << p.slot << ", kind " << (p.slot <= i ? kinds[p.slot] : 0);
        }
    }
}

TEST_F(BoardSounds, MakesTwelveDistinctKindsAndFilesThatLoadIntoNumbersZeroToEleven) {
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message() << "set " << round);
        for (int k = 0; k < 12; ++k) slot_list.at(k).channel = 5;
        generate_board_sounds();
        std::set<float> kinds;
        for (int k = 0; k < 12; ++k) {
            const float kind = slot_list.at(k).kind;
            EXPECT_GE(kind, 1);
            EXPECT_LE(kind, 15);
            EXPECT_EQ(kind, static_cast<float>(static_cast<int>(kind)));
            kinds.insert(kind);
            EXPECT_EQ(read_host_file(sound_file(k)).size(), 556u) << "sound" << k << ".wav";
        }
        EXPECT_EQ(kinds.size(), 12u);

        load_slot_sounds();
        for (int k = 0; k < 12; ++k) {
            const struct sound_slot& s = slot_list.at(k);
            EXPECT_EQ(s.sound, k) << "slot " << k;
            EXPECT_EQ(s.channel, -1) << "slot " << k;
            EXPECT_GE(s.wave_level, 10) << "slot " << k;
            EXPECT_LE(s.wave_level, 100) << "slot " << k;
            EXPECT_FALSE(host_file_exists(sound_file(k))) << "sound" << k << ".wav is left";
        }
        EXPECT_EQ(plat_free_sound_slot(), 12) << "no further numbers were taken";
    }
    // Each number holds a sound the mixer plays.
    for (int k = 0; k < 12; ++k) {
        const int channel = plat_play_sound(k, 0, 1);
        ASSERT_GE(channel, 2) << "sound " << k;
        ASSERT_LE(channel, 9) << "sound " << k;
        ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
    }
}

TEST_F(BoardSounds, SizingTheSlotsAgainGivesThemFreshNumbersThatLaterSetsReuse) {
    generate_board_sounds();
    load_slot_sounds();
    for (int k = 0; k < 12; ++k) ASSERT_EQ(slot_list.at(k).sound, k) << "slot " << k;

    // Sized again, the slots count as never given a number, though 0..11
    // still hold sounds: they take the next free ones, and keep those.
    slot_list.dim(12, 0, 0, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "set " << round << " after sizing");
        generate_board_sounds();
        load_slot_sounds();
        for (int k = 0; k < 12; ++k) EXPECT_EQ(slot_list.at(k).sound, 12 + k) << "slot " << k;
        EXPECT_EQ(plat_free_sound_slot(), 24);
    }
}

TEST_F(BoardSounds, AFingerHeldOnAButtonKeepsItPressedThroughTheProgressFrames) {
    // The progress frames test the touch state left by the last frame of the
    // loop: the held button starts its old sound once, and its overlay pulses
    // in every frame. At timer phase 1350 of 1800 the sine is -1, so a pressed
    // overlay is drawn at -0.2 - 0.2 = -0.4 (-0.5 in the frame that starts the
    // sound), an untouched one at -0.2.
    capture_twelve_frames("held");
    for (int k = 0; k < 12; ++k) {
        slot_list.at(k).sound = static_cast<float>(k);
        slot_list.at(k).channel = -1;
    }
    load_wav(10, 441000);  // ten seconds: it plays on through all the frames
    lift_all();
    app_state.at(0).pointer_count = 1;
    touch(0, 120, 282, 1, 1);  // the middle of slot 10's face, bottom row
    set_timer_phase(1350, 1800);
    const int under = face_under_overlay(34, 30, 0);
    plat_set_clear_colour(0);

    generate_board_sounds();
    EXPECT_EQ(slot_list.at(10).channel, 2) << "started in the first progress frame";
    EXPECT_EQ(plat_sound_playing(2), 1);
    EXPECT_EQ(plat_sound_playing(3), 0) << "not started again while it played";
    for (int k = 0; k < 12; ++k) {
        if (k != 10) {
            EXPECT_EQ(slot_list.at(k).channel, -1) << "slot " << k;
        }
    }

    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(testing::Message() << "the progress frame of slot " << i);
        ASSERT_NO_FATAL_FAILURE(show_captured_frame("held", i + 1));
        const int colour = i >= 10 ? static_cast<int>(sound_type_colour(slot_list.at(10).kind)) : 0;
        const float alpha = i == 0 ? -0.5f : -0.4f;
        EXPECT_TRUE(colour_near(plat_test_read_pixel(120, 282), blend(under, colour, alpha), 2));
        // Slot 9 beside it, untouched, at the busy look's plain blend.
        const int beside = i >= 9 ? static_cast<int>(sound_type_colour(slot_list.at(9).kind)) : 0;
        EXPECT_TRUE(colour_near(plat_test_read_pixel(40, 282), blend(under, beside, -0.2f), 2));
    }

    load_slot_sounds();
    EXPECT_EQ(slot_list.at(10).channel, -1) << "the next frame starts the new sound at once";
}

TEST_F(BoardSounds, EachSlotsWaveLevelIsTenAboveItsDraw) {
    // load_slot_sounds draws nothing else.
    const int draws[12] = {0, 90, 45, 1, 2, 3, 4, 5, 6, 7, 8, 89};
    plat_test_script_random(draws, 12);
    load_slot_sounds();
    for (int k = 0; k < 12; ++k) EXPECT_EQ(slot_list.at(k).wave_level, draws[k] + 10) << "slot " << k;
}

TEST_F(BoardSounds, WithoutFilesTheSlotsShareTheFirstEmptyNumber) {
    load_slot_sounds();
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(slot_list.at(k).sound, 0) << "slot " << k;
        EXPECT_EQ(slot_list.at(k).channel, -1) << "slot " << k;
    }
    EXPECT_EQ(plat_free_sound_slot(), 0);
}

TEST_F(BoardSounds, AKindIsTakenWhenASlotOtherThanTheGivenOneHoldsIt) {
    for (int k = 0; k < 12; ++k) slot_list.at(k).kind = static_cast<float>(k + 1);
    struct Case {
        float kind, index;
        float taken;
    };
    const Case cases[] = {
        {5, 4, 0},  {5, 3, 1},  {5, 12, 1}, {1, 0, 0},  {1, 11, 1}, {12, 11, 0},
        {13, 12, 0}, {13, 0, 0}, {0, 12, 0}, {5, -1, 1}, {5, 4.5f, 1},  // 4.5 is no slot's index
    };
    for (const Case& c : cases) EXPECT_EQ(slot_type_taken(c.kind, c.index), c.taken) << c.kind << " at " << c.index;
    slot_list.at(9).kind = 5;
    EXPECT_EQ(slot_type_taken(5, 4), 1) << "a second slot holds it";
    EXPECT_EQ(slot_type_taken(5, 9), 1);
}

}  // namespace
