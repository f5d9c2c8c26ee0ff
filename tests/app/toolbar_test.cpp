// The toolbar's two buttons and the swing trigger: the touch states, the
// blend of a touched button read back, quit and regenerate on release, and
// the swing counter with its decay, driven through the axis field, scripted
// keys and the frozen clock.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/toolbar.h"
#include "app/touch.h"
#include "tests/app/board_fixture.h"

namespace {

constexpr int kClear = 0x785028;

class Toolbar : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        lift_all();
        app_state.at(0).pointer_count = 1;
        set_kinds(99);
    }
    static void set_kinds(float kind) {
        for (int k = 0; k < 12; ++k) slot_list.at(k).kind = kind;
    }
    // After a regeneration: twelve distinct kinds 1..15, numbers 0..11 in
    // slot order, channels -1, and no sound file left behind.
    void expect_a_fresh_set() {
        std::set<float> kinds;
        for (int k = 0; k < 12; ++k) {
            const struct sound_slot& s = slot_list.at(k);
            EXPECT_GE(s.kind, 1) << "slot " << k;
            EXPECT_LE(s.kind, 15) << "slot " << k;
            kinds.insert(s.kind);
            EXPECT_EQ(s.sound, k) << "slot " << k;
            EXPECT_EQ(s.channel, -1) << "slot " << k;
        }
        EXPECT_EQ(kinds.size(), 12u);
        for (int k = 0; k < 12; ++k) {
            const std::string name = "/My Documents/sound" + std::to_string(k) + ".wav";
            EXPECT_FALSE(host_file_exists(host_path(name.c_str()))) << name;
        }
    }
    // Pixels of the two toolbar rectangles (centres and a point near each end).
    static std::vector<int> toolbar_pixels() {
        std::vector<int> out;
        for (int x : {12, 21, 30, 60, 137, 220}) out.push_back(plat_test_read_pixel(x, 15));
        return out;
    }
    // The toolbar as it looks with both buttons drawn at the given blend values.
    static std::vector<int> reference(float quit_alpha, float regenerate_alpha) {
        plat_set_clear_colour(kClear);
        plat_set_alpha(quit_alpha);
        plat_draw_sprite_stretched(static_cast<int>(button_sprite), 6, 0, 30, 30);
        plat_set_alpha(regenerate_alpha);
        plat_draw_sprite_stretched(static_cast<int>(button_sprite), 42, 0, 190, 30);
        plat_set_alpha(0);
        std::vector<int> px = toolbar_pixels();
        plat_set_clear_colour(kClear);
        return px;
    }
};

TEST_F(Toolbar, TouchStatesFollowTheTwoButtonStatesInsideTheStrictRectangle) {
    const struct rect_button quit = toolbar_list.at(0);  // 6, 0, 30 x 30
    struct Case {
        float x, y, button1, prev;
        float state;
    };
    const Case cases[] = {
        {20, 15, 0, 0, 0},  {20, 15, 1, 0, 1},   {20, 15, 1, 1, 5},   {20, 15, 0, 1, 3},   {20, 15, 2, 1, 5},
        {20, 15, 0.5f, 0, 1}, {20, 15, 0, 2, 0}, {20, 15, 1, 2, 1},   {7, 1, 1, 0, 1},     {35, 29, 1, 1, 5},
        {35.5f, 29.5f, 0, 1, 3}, {6, 15, 0, 1, 0}, {36, 15, 1, 0, 0}, {20, 0, 1, 1, 0},    {20, 30, 0, 1, 0},
        {100, 100, 0, 1, 0}, {-5, 15, 1, 0, 0},
    };
    for (const Case& c : cases) {
        touch(0, c.x, c.y, c.button1, c.prev);
        EXPECT_EQ(button_touch_state(0, quit), c.state)
            << "at " << c.x << ", " << c.y << " button1 " << c.button1 << " prev " << c.prev;
    }
    // The pointer index picks the record, truncated.
    lift_all();
    touch(2, 20, 15, 0, 1);
    EXPECT_EQ(button_touch_state(2.7f, quit), 3);
    EXPECT_EQ(button_touch_state(0, quit), 0);
}

TEST_F(Toolbar, ATouchedButtonIsDrawnAtMinusPointSevenAnyOtherAtMinusPointEight) {
    const std::vector<int> idle = reference(-0.8f, -0.8f);
    const std::vector<int> quit_touched = reference(-0.7f, -0.8f);
    const std::vector<int> regenerate_touched = reference(-0.8f, -0.7f);
    ASSERT_NE(idle, quit_touched) << "the two blend values must look different here";
    ASSERT_NE(idle, regenerate_touched);
    struct Case {
        const char* what;
        float x, y, button1, prev;
        const std::vector<int>* looks;
    };
    const Case cases[] = {
        {"no finger", 120, 200, 0, 0, &idle},
        {"a finger held on the board", 120, 200, 1, 1, &idle},
        {"quit pressed now", 20, 15, 1, 0, &quit_touched},
        {"quit held", 20, 15, 1, 1, &quit_touched},
        {"regenerate pressed now", 137, 15, 1, 0, &regenerate_touched},
        {"regenerate held", 100, 20, 1, 1, &regenerate_touched},
        {"on the gap between the buttons", 39, 15, 1, 1, &idle},
        {"on the quit button's edge", 36, 15, 1, 0, &idle},
    };
    for (const Case& c : cases) {
        touch(0, c.x, c.y, c.button1, c.prev);
        plat_set_clear_colour(kClear);
        EXPECT_EQ(draw_toolbar(), 0);
        const std::vector<int> got = toolbar_pixels();
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(colour_near(got[i], (*c.looks)[i], 1)) << c.what << ", point " << i;
        EXPECT_EQ(app_running, 1) << c.what;
    }
    // The blend value is back to opaque.
    plat_fill_rect(0, 100, 4, 4, rgb(10, 20, 30));
    EXPECT_TRUE(pixel_near(1, 101, rgb(10, 20, 30)));
}

TEST_F(Toolbar, LiftingTheFingerOnQuitEndsTheLoopAfterBothButtonsAreDrawn) {
    const std::vector<int> idle = reference(-0.8f, -0.8f);
    struct Case {
        const char* what;
        int pointer;
        float x, y, button1, prev;
        bool quits;
    };
    const Case cases[] = {
        {"released inside", 0, 20, 15, 0, 1, true},
        {"slid in and released inside", 0, 35, 1, 0, 1, true},
        {"released outside", 0, 20, 40, 0, 1, false},
        {"released on the edge", 0, 6, 15, 0, 1, false},
        {"still held", 0, 20, 15, 1, 1, false},
        {"another pointer released inside", 1, 20, 15, 0, 1, false},
    };
    app_state.at(0).pointer_count = 5;
    for (const Case& c : cases) {
        lift_all();
        touch(c.pointer, c.x, c.y, c.button1, c.prev);
        app_running = 1;
        plat_set_clear_colour(kClear);
        draw_toolbar();
        EXPECT_EQ(app_running, c.quits ? 0 : 1) << c.what;
        if (c.quits) {
            const std::vector<int> got = toolbar_pixels();
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_TRUE(colour_near(got[i], idle[i], 1)) << c.what << ": both buttons drawn, point " << i;
            }
        }
    }
    EXPECT_EQ(plat_test_frames_presented(), 0) << "quit makes no new set";
    EXPECT_EQ(slot_list.at(0).kind, 99);
}

TEST_F(Toolbar, LiftingTheFingerOnRegenerateMakesANewSetBeforeTheButtonIsDrawn) {
    // Making the set ends with the blend value 0, and the button is drawn with
    // what is set then: opaque, in this one frame.
    const std::vector<int> after_new_set = reference(-0.8f, 0);
    touch(0, 137, 15, 0, 1);
    plat_set_clear_colour(kClear);
    draw_toolbar();
    EXPECT_EQ(plat_test_frames_presented(), 12);
    EXPECT_EQ(app_running, 1);
    expect_a_fresh_set();
    // The progress frames cleared the quit button; the regenerate button came after.
    const std::vector<int> got = toolbar_pixels();
    EXPECT_TRUE(colour_near(got[1], kClear, 0)) << "the quit button was drawn before the new set";
    EXPECT_TRUE(colour_near(got[4], after_new_set[4], 1)) << "the regenerate button is drawn after the new set";
    EXPECT_TRUE(colour_near(got[5], after_new_set[5], 1));

    // Again: the same numbers are reused.
    set_kinds(99);
    draw_toolbar();
    EXPECT_EQ(plat_test_frames_presented(), 24);
    expect_a_fresh_set();
    EXPECT_EQ(plat_free_sound_slot(), 12) << "no further sound numbers were taken";
}

TEST_F(Toolbar, AxisSwingsCountOnlyAfterAVisitToTheOtherSide) {
    set_timer_phase(0, 360);  // no decay
    struct Step {
        float axis;
        float count, side;
    };
    const std::vector<std::vector<Step>> sequences = {
        // The first swing right counts at once, the next needs the left side first.
        {{1, 2, 1}, {1, 2, 1}, {0, 2, 1}, {-1, 2, -1}, {-1, 2, -1}, {1, 4, 1}, {0.26f, 4, 1}},
        // Exactly 0.25 either way changes nothing.
        {{0.25f, 0, 0}, {-0.25f, 0, 0}, {0.2501f, 2, 1}, {-0.25f, 2, 1}, {0.3f, 2, 1}, {-0.2501f, 2, -1}, {0.25f, 2, -1},
         {0.26f, 4, 1}},
        // A swing left first only sets the side.
        {{-1, 0, -1}, {1, 2, 1}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        swing_count = 0;
        swing_side = 0;
        int n = 0;
        for (const Step& step : sequences[s]) {
            touch_state.at(0).axis_x = step.axis;
            EXPECT_EQ(swing_to_regenerate(), 0);
            EXPECT_EQ(swing_count, step.count) << "sequence " << s << ", step " << n;
            EXPECT_EQ(swing_side, step.side) << "sequence " << s << ", step " << n;
            ++n;
        }
    }
    EXPECT_EQ(plat_test_frames_presented(), 0);
}

TEST_F(Toolbar, SixSwingsMakeANewSet) {
    set_timer_phase(0, 360);
    for (int swing = 1; swing <= 6; ++swing) {
        touch_state.at(0).axis_x = -1;
        swing_to_regenerate();
        touch_state.at(0).axis_x = 1;
        swing_to_regenerate();
        EXPECT_EQ(plat_test_frames_presented(), swing < 6 ? 0 : 12) << "swing " << swing;
        EXPECT_EQ(swing_count, swing < 6 ? 2 * swing : 0) << "swing " << swing;
    }
    expect_a_fresh_set();
}

TEST_F(Toolbar, HoldingSpaceCountsEveryFrameAndRegeneratesOnTheSixthAndTwelfth) {
    start_board("--script " + write_script("1 keydown 57\n"));
    set_timer_phase(0, 360);
    for (int frame = 1; frame <= 12; ++frame) {
        read_touch_points();  // dispatches the scripted key
        ASSERT_EQ(plat_key_down(57), 1);
        if (frame == 7) set_kinds(99);
        swing_to_regenerate();
        const int sets = frame / 6;
        EXPECT_EQ(plat_test_frames_presented(), 12 * sets) << "frame " << frame;
        EXPECT_EQ(swing_count, 2 * (frame % 6)) << "frame " << frame;
        if (frame == 6 || frame == 12) expect_a_fresh_set();
    }
}

TEST_F(Toolbar, TheCounterOnlyVersionCountsTheSameButNeverRegenerates) {
    start_board("--script " + write_script("1 keydown 57\n"));
    set_timer_phase(0, 360);
    for (int frame = 1; frame <= 7; ++frame) {
        read_touch_points();
        EXPECT_EQ(swing_counter_only(), 0);
        EXPECT_EQ(swing_count, 2 * (frame % 6)) << "frame " << frame;
    }
    EXPECT_EQ(plat_test_frames_presented(), 0);
    EXPECT_EQ(slot_list.at(0).kind, 99);
    // The axis counts there too, and so does the decay.
    swing_count = 4;
    swing_side = -1;
    start_board("");
    touch_state.at(0).axis_x = 1;
    set_timer_phase(90, 360);
    swing_counter_only();
    EXPECT_EQ(swing_count, 5);
}

TEST_F(Toolbar, TheCounterDecaysInTheFramesWhoseTimerSineIsAbove0Point99) {
    struct Case {
        int phase;  // timer modulo 360 ms, read as degrees
        float count, axis;
        float after;
    };
    const Case cases[] = {
        {90, 4, 0, 3},  {0, 4, 0, 4},   {82, 4, 0, 3},  {81, 4, 0, 4}, {98, 4, 0, 3}, {99, 4, 0, 4},
        {270, 4, 0, 4}, {90, 1, 0, 0},  {90, 0, 0, 0},  // never below 0
        {90, 2, 1, 3},  // the decay sees the counter as the swing left it
        {90, 0, 1, 1},
        {90, 9, 1, 0},
        {90, 10, 1, 0}, // a new set resets the counter to 0: nothing to decay
    };
    for (const Case& c : cases) {
        swing_count = c.count;
        swing_side = 0;
        touch_state.at(0).axis_x = c.axis;
        set_timer_phase(c.phase, 360);
        swing_to_regenerate();
        EXPECT_EQ(swing_count, c.after) << "phase " << c.phase << ", count " << c.count << ", axis " << c.axis;
    }
}

}  // namespace
