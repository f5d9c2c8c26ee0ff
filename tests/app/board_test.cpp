// The sound board: its sprites and toolbar records, the colour of each kind,
// the twelve cells as they come out on the real renderer, touches that start
// sounds on the real mixer, and the wave line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/board.h"
#include "app/globals.h"
#include "tests/app/board_fixture.h"

using board_test::blend;
using board_test::wait_until;

namespace {

// Packed as blue, green, red from the high byte down, the order rgb() is compared against. Its
// three channels differ, so a swapped channel shows up in the comparisons too.
constexpr int kClear = 0x785028;  // r 0x28, g 0x50, b 0x78: not black, so the cells show

struct KindColour {
    float kind;
    int colour;  // 0x00BBGGRR
};
// The expected colour of kinds 1 to 15, kept apart from the board's own mapping. The mapping test
// walks it directly; the face test searches it by kind and takes black for a kind it does not
// find.
const KindColour kKindColours[] = {
    {1, rgb(0xFF, 0x00, 0x00)},  {2, rgb(0x00, 0x00, 0xFF)},  {3, rgb(0x00, 0x66, 0xCC)},  {4, rgb(0xFF, 0xD7, 0x00)},
    {5, rgb(0x33, 0x00, 0x66)},  {6, rgb(0x00, 0x00, 0xA0)},  {7, rgb(0x7D, 0x00, 0xFF)},  {8, rgb(0x99, 0x66, 0xCC)},
    {9, rgb(0xFF, 0xFF, 0x00)},  {10, rgb(0x00, 0xFF, 0x00)}, {11, rgb(0x00, 0x60, 0x00)}, {12, rgb(0x99, 0xFF, 0x33)},
    {13, rgb(0xFF, 0x7D, 0x00)}, {14, rgb(0x99, 0x99, 0x00)}, {15, rgb(0x00, 0xFF, 0xFF)},
};

// The colour comes back as a float. Every value here is below 2^24, so a float holds it exactly
// and plain equality is a fair check.
TEST(SoundTypeColour, EachKindHasItsColourAndAnyOtherNumberBlack) {
    for (const KindColour& k : kKindColours) EXPECT_EQ(sound_type_colour(k.kind), static_cast<float>(k.colour)) << k.kind;
    // 1.0001 and 14.999 sit just beside real kinds: rounding either one, or truncating 1.0001,
    // would give a colour, so they show that the kind is matched exactly.
    for (float other : {0.0f, -1.0f, 16.0f, 0.5f, 1.0001f, 14.999f, 100.0f}) {
        EXPECT_EQ(sound_type_colour(other), 0.0f) << other;
    }
}

// Six different values, so two swapped members cannot go unnoticed. -1.5 and 9.25 are exact in a
// float and would change if a member were stored as a whole number.
TEST(RectButton, HoldsItsSixValuesInOrder) {
    const struct rect_button r = rect_button(3, -1.5f, 2, 7, 8, 9.25f);
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.x, -1.5f);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.width, 7);
    EXPECT_EQ(r.height, 8);
    EXPECT_EQ(r.spare, 9.25f);
}

class Board : public BoardTest {
  protected:
    // Needs at least twelve entries, since the vector is indexed without a check.
    void set_kinds(const std::vector<float>& kinds) {
        for (int k = 0; k < 12; ++k) slot_list.at(k).kind = kinds[k];
    }
    // Face-relative pixel (34, 30): the middle of the face.
    int face_centre(int k) const { return plat_test_read_pixel(cell_x(k) + 6 + 34, cell_y(k) + 6 + 30); }
};

// The sprite numbers are what three creations on an empty display give, so this test depends on
// the order in which make_board_sprites creates them.
TEST_F(Board, MakesTheTitleAndTwoDistinctFacesAndTheToolbarRecords) {
    // SetUp made them on a fresh display: the title first.
    EXPECT_EQ(title_sprite, 0);
    EXPECT_EQ(button_sprite, 1);
    EXPECT_EQ(pressed_button_sprite, 2);
    float w = 0, h = 0;
    plat_sprite_size(0, w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 129);
    for (int s : {1, 2}) {
        plat_sprite_size(s, w, h);
        EXPECT_EQ(w, 68) << s;
        EXPECT_EQ(h, 60) << s;
    }

    struct Case {
        float toolbar;
        float quit[5], regenerate[5];  // kind, x, y, width, height
    };
    // The second record starts 6 past the right edge of the first and ends at x 232 in both cases:
    // 6 + 30 + 6 = 42 and 42 + 190 = 232, or 6 + 40 + 6 = 52 and 52 + 180 = 232.
    const Case cases[] = {
        {30, {0, 6, 0, 30, 30}, {1, 42, 0, 190, 30}},
        {40, {0, 6, 0, 40, 40}, {1, 52, 0, 180, 40}},
    };
    for (const Case& c : cases) {
        // start_board already makes the records once, at the height left from before. The second
        // make_board_sprites call must lay them out for the new height and replace them: a list
        // that was appended to would hold more than the 2 asserted below.
        start_board("");
        toolbar_height = c.toolbar;
        make_board_sprites();
        ASSERT_EQ(toolbar_list.size_of_dim(0), 2);
        const struct rect_button* records[2] = {&toolbar_list.at(0), &toolbar_list.at(1)};
        const float* wanted[2] = {c.quit, c.regenerate};
        for (int i = 0; i < 2; ++i) {
            const struct rect_button& r = *records[i];
            EXPECT_EQ(r.kind, wanted[i][0]) << "record " << i << ", toolbar " << c.toolbar;
            EXPECT_EQ(r.x, wanted[i][1]) << "record " << i << ", toolbar " << c.toolbar;
            EXPECT_EQ(r.y, wanted[i][2]) << "record " << i << ", toolbar " << c.toolbar;
            EXPECT_EQ(r.width, wanted[i][3]) << "record " << i << ", toolbar " << c.toolbar;
            EXPECT_EQ(r.height, wanted[i][4]) << "record " << i << ", toolbar " << c.toolbar;
            EXPECT_EQ(r.spare, 0) << "record " << i;
        }
    }

    // Sprites made afterwards have no transparent colour: yellow stays.
    PlatArr<int> yellow;
    yellow.dim(1);
    // Pixels are packed as alpha, blue, green, red, so this is opaque yellow. The value does not
    // fit a positive int, hence the unsigned literal and the cast. Were yellow still transparent,
    // the black clear colour would show at 0, 0.
    yellow.at(0) = static_cast<int>(0xFF00FFFFu);
    ASSERT_EQ(plat_sprite_from_pixels(yellow, 9, 1, 1), 1);
    plat_set_clear_colour(0);
    plat_draw_sprite(9, 0, 0);
    EXPECT_TRUE(pixel_near(0, 0, rgb(255, 255, 0)));
}

TEST_F(Board, TheOverlaysCoverExactlyTheFacesAndTheBottomTwoRowsStayUntouched) {
    // Draw the board twice, red overlays and black ones: the pixels that
    // differ are the faces, all others are the cells or untouched.
    const std::vector<int> rows = {0, 29, 30, 35, 36, 95, 96, 101, 102, 107, 108, 167, 168, 173, 174, 245, 246, 311, 312, 317, 318, 319};
    // Both lists hold the pixels on either side of each edge. Across the first cell, 5 | 6 is
    // margin to face, 73 | 74 face to margin and 79 | 80 the step into the next cell, so an edge
    // that is off by one pixel is caught.
    const std::vector<int> columns = {0, 5, 6, 73, 74, 79, 80, 85, 86, 153, 154, 159, 160, 165, 166, 233, 234, 239};
    // Draws the board with one kind in all twelve slots and returns the pixels along the rows,
    // then along the columns. The checking loops at the end must walk in the same order, because
    // the pixels carry no position.
    auto read_all = [&](float kind) {
        set_kinds(std::vector<float>(12, kind));
        plat_set_clear_colour(kClear);
        EXPECT_EQ(draw_sound_board(0), 0);
        std::vector<int> px;
        for (int y : rows)
            for (int x = 0; x < 240; ++x) px.push_back(plat_test_read_pixel(x, y));
        for (int x : columns)
            for (int y = 0; y < 320; ++y) px.push_back(plat_test_read_pixel(x, y));
        return px;
    };
    const std::vector<int> red = read_all(1);
    const std::vector<int> black = read_all(0);
    // The expected geometry, worked out from the position alone. Four rows of 72 from y 30 end at
    // 318, which leaves the last two screen rows outside. Pixel 86, 108 gives cx 6 and cy 78 % 72
    // = 6, the first face pixel of slot 4.
    auto on_face = [](int x, int y) {
        if (y < 30 || y >= 318) return false;
        const int cx = x % 80, cy = (y - 30) % 72;
        return cx >= 6 && cx < 74 && cy >= 6 && cy < 66;
    };
    // At -0.9 the strength is 229 of 255, so 26 parts of the clear colour remain: its channels 40,
    // 80 and 120 become 4, 8 and 12, still distinct from pure black.
    const int cell = blend(kClear, 0, -0.9f);
    // Runs through both pixel vectors in step with the calls of check, which advances it once per
    // pixel.
    size_t i = 0;
    auto check = [&](int x, int y) {
        const bool face = on_face(x, y);
        if (face) {
            // The idle overlay at -0.5 has strength 127, so full red adds about 127 over a black
            // overlay whatever the face pixel beneath is. The bound of 100 leaves room for
            // rounding.
            EXPECT_GE(red_of(red[i]) - red_of(black[i]), 100) << "a face pixel at " << x << ", " << y;
        } else if (y < 30 || y >= 318) {
            EXPECT_TRUE(colour_near(red[i], kClear, 0)) << "outside the board at " << x << ", " << y;
            EXPECT_TRUE(colour_near(black[i], kClear, 0)) << "outside the board at " << x << ", " << y;
        } else {
            EXPECT_TRUE(colour_near(red[i], cell, 1)) << "the black margin at " << x << ", " << y;
            EXPECT_TRUE(colour_near(black[i], cell, 1)) << "the black margin at " << x << ", " << y;
        }
        ++i;
    };
    for (int y : rows)
        for (int x = 0; x < 240; ++x) check(x, y);
    for (int x : columns)
        for (int y = 0; y < 320; ++y) check(x, y);

    // The blend value is back to opaque.
    plat_fill_rect(0, 0, 4, 4, rgb(10, 20, 30));
    EXPECT_TRUE(pixel_near(1, 1, rgb(10, 20, 30)));
}

// The face sprite has its own shading, so the expected colour is blended over the same face pixel
// drawn without an overlay, not over a fixed colour.
TEST_F(Board, EachFaceShowsItsKindsColourAtTheBlendOfTheLook) {
    const int under = face_under_overlay(34, 30, kClear);
    struct Case {
        float busy;
        float base;
        std::vector<float> kinds;
    };
    // Together the lists cover kinds 1 to 15 under both looks, plus numbers that are no kind (0,
    // 16, -1, 7.5) and must come out black. The blend strengths are 127 for -0.5 and 51 for -0.2.
    const Case cases[] = {
        {0, -0.5f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {1, -0.2f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0, -0.5f, {13, 14, 15, 0, 16, -1, 7.5f, 10, 1, 2, 3, 4}},
        {7, -0.2f, {13, 14, 15, 0, 16, -1, 7.5f, 10, 1, 2, 3, 4}},  // any busy value but 0
    };
    for (const Case& c : cases) {
        set_kinds(c.kinds);
        plat_set_clear_colour(kClear);
        draw_sound_board(c.busy);
        for (int k = 0; k < 12; ++k) {
            // Stays black when the table has no such kind.
            int colour = 0;
            for (const KindColour& kc : kKindColours)
                if (kc.kind == c.kinds[k]) colour = kc.colour;
            EXPECT_TRUE(colour_near(face_centre(k), blend(under, colour, c.base), 2))
                << "slot " << k << ", kind " << c.kinds[k] << ", busy " << c.busy;
        }
    }
}

// Gives slot k the sound number k, so load_wav(k, ...) fills exactly that slot's button. With a
// pointer count of 1 just pointer 0 is looked at; tests with more fingers raise the count.
class BoardTouch : public Board {
  protected:
    void SetUp() override {
        Board::SetUp();
        for (int k = 0; k < 12; ++k) slot_list.at(k).sound = static_cast<float>(k);
        lift_all();
        app_state.at(0).pointer_count = 1;
    }
    // Slots whose channel is no longer -1.
    static std::vector<int> started() {
        // Relies on the test having set the channels to -1 beforehand. A failed start also leaves
        // a value other than -1, so callers check the mixer as well where a sound must really
        // play.
        std::vector<int> out;
        for (int k = 0; k < 12; ++k)
            if (slot_list.at(k).channel != -1) out.push_back(k);
        return out;
    }
    static int channel_of(int k) { return static_cast<int>(slot_list.at(k).channel); }
};

TEST_F(BoardTouch, APressStrictlyInsideAFaceStartsThatSlotsSound) {
    // Slot 4: cell at 80, 102; its face spans 86..153 x 108..167, and only a
    // position strictly between the face's edges counts.
    struct Case {
        float x, y, button1;
        bool plays;
    };
    // The accepted corners 87, 109 and 153, 167 lie one inside the edges 86, 108 and 154, 168, and
    // the edges themselves are refused. 86.5 passes, so positions are not truncated first. Next
    // come the four margins' near misses and the toolbar, then button values other than exactly 1.
    const Case cases[] = {
        {120, 135, 1, true},   {87, 109, 1, true},    {153, 167, 1, true},  {86.5f, 135, 1, true},
        {86, 135, 1, false},   {154, 135, 1, false},  {120, 108, 1, false}, {120, 168, 1, false},
        {82, 135, 1, false},   {120, 104, 1, false},  {157, 135, 1, false}, {120, 15, 1, false},
        {120, 135, 2, false},  {120, 135, 0.5f, false}, {120, 135, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.x << ", " << c.y << ", button1 " << c.button1);
        // Silences the sound of the case before, so that each case starts with free channels and a
        // freshly loaded sound 4.
        plat_test_sound_shutdown();
        load_wav(4, 44100);
        for (int k = 0; k < 12; ++k) slot_list.at(k).channel = -1;
        touch(0, c.x, c.y, c.button1);
        touch_state.at(0).button2 = 1;  // plays no part
        draw_sound_board(0);
        if (c.plays) {
            ASSERT_EQ(started(), std::vector<int>{4});
            EXPECT_GE(channel_of(4), 2);
            EXPECT_LE(channel_of(4), 9);
            EXPECT_EQ(plat_sound_playing(channel_of(4)), 1) << "the mixer plays it";
        } else {
            EXPECT_EQ(started(), std::vector<int>{});
        }
    }
}

TEST_F(BoardTouch, AHeldButtonPlaysOnceUntilItsChannelIsFreeThenAgain) {
    load_wav(4, 22050);  // half a second
    touch(0, 120, 135, 1);
    draw_sound_board(0);
    const int first = channel_of(4);
    // With nothing else playing the first sound gets channel 2, so a wrongly repeated start would
    // show up on channel 3.
    ASSERT_EQ(first, 2);
    ASSERT_EQ(plat_sound_playing(first), 1);
    draw_sound_board(0);
    EXPECT_EQ(channel_of(4), first) << "still playing: not started again";
    EXPECT_EQ(plat_sound_playing(3), 0) << "no second channel was started";

    ASSERT_TRUE(wait_until([&] { return plat_sound_playing(first) == 0; }));
    draw_sound_board(0);
    EXPECT_EQ(channel_of(4), 2) << "started again on the freed channel";
    EXPECT_EQ(plat_sound_playing(2), 1);
}

TEST_F(BoardTouch, WithEveryChannelBusyThePressIsTriedAgainNextFrame) {
    load_wav(20, 44100);   // 1 s, on the channel that frees first
    load_wav(21, 220500);  // 5 s on the other seven
    load_wav(4, 4410);
    // Fills all of channels 2 to 9. Channel 2 frees after one second while the others still have
    // about four to go, so the retry can land on channel 2 alone.
    ASSERT_EQ(plat_play_sound(20, 0, 1), 2);
    for (int c = 3; c <= 9; ++c) ASSERT_EQ(plat_play_sound(21, 0, 1), c);
    touch(0, 120, 135, 1);
    draw_sound_board(0);
    // The failed start leaves 65535 in the slot. The next frame must treat that as not playing, or
    // the held button would stay silent for good.
    EXPECT_EQ(channel_of(4), 65535) << "nothing could start";

    ASSERT_TRUE(wait_until([] { return plat_sound_playing(2) == 0; }));
    draw_sound_board(0);
    EXPECT_EQ(channel_of(4), 2);
    EXPECT_EQ(plat_sound_playing(2), 1);
}

// Both points of the first part lie on slot 4's face. Whichever pointer is handled first starts
// the sound, and the second must find it already playing.
TEST_F(BoardTouch, PointersOnOneButtonStartItOnceAndOnTwoButtonsStartBoth) {
    app_state.at(0).pointer_count = 5;
    for (int k : {0, 4, 11}) load_wav(k, 44100);
    touch(0, 120, 135, 1);
    touch(3, 100, 150, 1);
    draw_sound_board(0);
    EXPECT_EQ(started(), std::vector<int>{4});
    EXPECT_EQ(channel_of(4), 2);
    EXPECT_EQ(plat_sound_playing(3), 0) << "a second play would have taken channel 3";

    plat_test_sound_shutdown();
    for (int k : {0, 4, 11}) load_wav(k, 44100);
    for (int k = 0; k < 12; ++k) slot_list.at(k).channel = -1;
    lift_all();
    touch(0, 40, 66, 1);   // slot 0
    touch(4, 200, 282, 1); // slot 11
    draw_sound_board(1);   // the busy look starts sounds too
    EXPECT_EQ(started(), (std::vector<int>{0, 11}));
    EXPECT_EQ(plat_sound_playing(channel_of(0)), 1);
    EXPECT_EQ(plat_sound_playing(channel_of(11)), 1);
    EXPECT_NE(channel_of(0), channel_of(11));

    // Pointers from pointer_count on are not looked at.
    app_state.at(0).pointer_count = 4;
    for (int k = 0; k < 12; ++k) slot_list.at(k).channel = -1;
    lift_all();
    touch(4, 200, 282, 1);
    draw_sound_board(0);
    EXPECT_EQ(started(), std::vector<int>{});
}

TEST_F(BoardTouch, APressedOverlayPulsesWithTheTimer) {
    // The overlay's blend value: base - 0.1 + 0.2 sin(t / 5) in the frame
    // that starts the sound, base + 0.2 sin(t / 5) while it plays on.
    load_wav(4, 220500);
    const int under = face_under_overlay(34, 30, kClear);
    slot_list.at(4).kind = 1;
    const int red = rgb(255, 0, 0);
    struct Case {
        float busy;
        bool starts;  // this frame starts the sound
        int phase;    // timer modulo 1800 ms: 0, 450 and 1350 give sines 0, 1 and -1
        float alpha;
    };
    // The timer divided by 5 is an angle in degrees, so 1800 ms is one full turn. A starting idle
    // frame at 450 gives -0.5 - 0.1 + 0.2 = -0.4; a busy one playing on at 1350 gives -0.2 - 0.2 =
    // -0.4. Cases that do not start a sound use the one begun by an earlier case, so their order
    // matters.
    const Case cases[] = {
        {0, true, 0, -0.6f},    {0, false, 0, -0.5f},   {0, true, 450, -0.4f},
        {0, false, 450, -0.3f}, {0, false, 1350, -0.7f}, {1, true, 1350, -0.5f},
        {1, false, 1350, -0.4f}, {1, true, 0, -0.3f},
    };
    touch(0, 120, 135, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << ", phase " << c.phase << ", starts " << c.starts);
        if (c.starts) {
            plat_test_sound_shutdown();
            load_wav(4, 220500);
            slot_list.at(4).channel = -1;
        } else {
            ASSERT_EQ(plat_sound_playing(channel_of(4)), 1);
        }
        // Moves just the frozen clock. The mixer runs in real time, so jumping to another phase
        // does not use up the five-second sound.
        set_timer_phase(c.phase, 1800);
        plat_set_clear_colour(kClear);
        const int before = channel_of(4);
        draw_sound_board(c.busy);
        // A start replaces the -1 with a channel number; a sound that plays on must keep the
        // number it had.
        EXPECT_EQ(channel_of(4) != before, c.starts);
        EXPECT_TRUE(colour_near(face_centre(4), blend(under, red, c.alpha), 2));
    }
}

TEST_F(Board, SlotWavesMoveTheLevelByTheDraws) {
    struct Case {
        float level;
        std::vector<int> draws;
        float after;
    };
    // A first draw of 0 lowers the level by 1, but a level of 1 or less stays as it is. A first
    // draw of 1 raises it by 1 plus the second draw: 50 + 1 + 2 = 53. Past 100 it restarts at 10,
    // so 98 + 2 stays at 100 while 99 + 2 wraps.
    const Case cases[] = {
        {50, {1, 2}, 53}, {50, {1, 0}, 51}, {98, {1, 1}, 100}, {99, {1, 1}, 10}, {100, {1, 0}, 10},
        {50, {0}, 49},    {2, {0}, 1},      {1, {0}, 1},        {0.5f, {0}, 0.5f},
    };
    for (const Case& c : cases) {
        slot_list.at(6).wave_level = c.level;
        plat_test_script_random(c.draws.data(), static_cast<int>(c.draws.size()));
        EXPECT_EQ(draw_slot_waves(20, 200, 100, 40, 10, 6), 0);
        EXPECT_EQ(slot_list.at(6).wave_level, c.after) << "from " << c.level;
    }
}

TEST_F(Board, SlotWavesDrawADarkLineWithItsShadowOnlyForAPositiveStep) {
    const int dark = 0x3D3D3D, shadow = 0x7D7D7D, background = rgb(200, 200, 200);
    struct Case {
        float step;
        bool draws;
    };
    for (const Case& c : {Case{10, true}, Case{3, true}, Case{-10, false}, Case{0, false}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        plat_set_clear_colour(background);
        slot_list.at(2).wave_level = 20;
        const int zero = 0;
        plat_test_script_random(&zero, 1);  // the level drops to 19
        draw_slot_waves(20, 200, 100, 40, c.step, 2);
        int darks = 0, shadows = 0, before_first_segment = 0, outside = 0;
        // Scans a frame wider than the line's area of 20 to 120 by 200 to 240, so that stray
        // pixels beside it are seen.
        for (int y = 190; y < 250; ++y) {
            for (int x = 10; x < 135; ++x) {
                const int p = plat_test_read_pixel(x, y);
                if (p == background) continue;
                // Counts exact colours. A pixel of any other colour adds to neither sum but still
                // goes through the two position checks below.
                darks += p == dark;
                shadows += p == shadow;
                if (x < 20 + c.step) ++before_first_segment;
                // Allows one extra pixel to the right and below, up to x 121 and y 241.
                if (x > 20 + 100 + 1 || y < 200 || y > 241) ++outside;
            }
        }
        if (c.draws) {
            EXPECT_GT(darks, 0);
            EXPECT_GT(shadows, 0);
            EXPECT_EQ(before_first_segment, 0) << "the first segment runs from step to twice the step";
            EXPECT_EQ(outside, 0);
        } else {
            EXPECT_EQ(darks + shadows, 0);
        }
    }
}

// The expected picture is printed with the same font and compared pixel by pixel, so the test does
// not depend on glyph shapes. It fixes the number form: 12.5 and -7, without padding zeros.
TEST_F(Board, ThePointerTextShowsXAndYInTheNumberForm) {
    // What the default font makes of the two texts at 10, 10 and 10, 30.
    auto region = [] {
        std::vector<int> px;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) px.push_back(plat_test_read_pixel(x, y));
        return px;
    };
    plat_set_clear_colour(0);
    plat_print_text(PlatStr("12.5"), 10, 10, 0);
    plat_print_text(PlatStr("-7"), 10, 30, 0);
    const std::vector<int> wanted = region();
    plat_set_clear_colour(0);
    // Compares against the freshly cleared screen. Without this, a font that draws nothing would
    // make both pictures blank and the final comparison would pass.
    ASSERT_NE(region(), wanted) << "the texts must show";

    touch(0, 12.5f, -7, 0);
    EXPECT_EQ(debug_pointer_text(), 0);
    EXPECT_EQ(region(), wanted);
}

}  // namespace
