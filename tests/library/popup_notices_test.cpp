// Animated notices: the slide and hold of the current notice step by step,
// the hit test of its items against pointer 0, and the drawing read back from
// the headless renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "library/popup_notices.h"
#include "support/display_fixture.h"

namespace {

// Three separate sprite numbers with different sizes and colours (white 30 x 20, red 20 x 10,
// green 21 x 11) let a pixel check tell which sprite was drawn.
constexpr int kIdleSprite = 7;
constexpr int kFirstItemSprite = 8;
constexpr int kSecondItemSprite = 9;
// A state no step gives an item, to tell "unchanged" apart.
constexpr float kUntouched = 6.0f;

// Fills a w by h pixel array with one colour and forces the top byte to 0xFF, so the pixels are
// opaque even when the colour comes without an alpha byte. The OR is done unsigned because
// 0xFF000000 does not fit a signed int. A failed ASSERT leaves this helper but not its caller,
// which goes on.
void solid_sprite(int sprite, int w, int h, int colour) {
    PlatArr<int> pixels;
    pixels.dim(w * h);
    for (int i = 0; i < w * h; ++i) pixels.at(i) = static_cast<int>(0xFF000000u | static_cast<unsigned>(colour));
    ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, w, h), 1);
}

// A colour drawn at a negative blend value over black, as the platform blends.
int over_black(int colour, float blend) {
    // The blend value becomes a whole factor of 255, cut off and not rounded: -0.15 gives 38.25,
    // so 38, and -0.9 gives 229.5, so 229. White at -0.15 is therefore expected as grey 38.
    const int s = static_cast<int>(-blend * 255.0f);
    return rgb(red_of(colour) * s / 255, green_of(colour) * s / 255, blue_of(colour) * s / 255);
}

// The box from (left, top) to (right, bottom), bounds included, has the
// colour at its corners and black just outside them.
void expect_box_on_black(int left, int top, int right, int bottom, int colour) {
    // Right and bottom are the last pixels inside the box, not one past it: a sprite 20 wide at x
    // 20 has right = 39.
    const int corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (const auto& c : corners) {
        // Steps one pixel away from the box on the side of this corner. The two neighbours are
        // checked separately, one sideways and one up or down, so a box one pixel too wide or too
        // high fails.
        const int outside_x = c[0] == left ? left - 1 : right + 1;
        const int outside_y = c[1] == top ? top - 1 : bottom + 1;
        // A tolerance of 1 per check absorbs rounding in the blend; the black neighbours are
        // checked without an explicit tolerance.
        EXPECT_TRUE(pixel_near(c[0], c[1], colour, 1));
        EXPECT_TRUE(pixel_near(outside_x, c[1], 0));
        EXPECT_TRUE(pixel_near(c[0], outside_y, 0));
    }
}

class PopupNotices : public DisplayTest {
  protected:
    // The base fixture goes first because the sprites and drawing calls below need its display. A
    // fatal failure there returns only from the base SetUp, so it has to be asked for here before
    // going on.
    void SetUp() override {
        DisplayTest::SetUp();
        if (HasFatalFailure()) return;
        solid_sprite(kIdleSprite, 30, 20, rgb(255, 255, 255));
        solid_sprite(kFirstItemSprite, 20, 10, rgb(255, 0, 0));
        solid_sprite(kSecondItemSprite, 21, 11, rgb(0, 255, 0));
        popup_idle_sprite = kIdleSprite;
        // Three records are 0 to 2, so notice 1 is valid and 3 is the first index outside, which
        // the last test uses.
        popup_list.dim(3);
        popup_index = 1.5f;  // truncated to notice 1
        // Four records are 0 to 3. Items count from 1, so a count of 2 uses records 1 and 2 and
        // leaves record 0 aside.
        popup_text_list.dim(4);
        popup_text_count = 2;
        app_state.at(0).half_width = 120;
        app_state.at(0).screen_height = 320;
        app_state.at(0).platform_name = "WINCE";

        popup_notice& n = notice();
        n.x = 100;
        n.y = 200;
        n.cell_width = 60;
        n.cell_height = 40;
        // State 5 is a notice at rest on the screen, 10 one arriving, 11 one leaving and 0 a
        // hidden one. The slide is not set here; tests that expect the cells at y 200 rely on a
        // new record having slide 0.
        n.state = 5;
        item(1) = {PlatStr("first"), kUntouched, 0, 0, kFirstItemSprite, 20, 10};
        item(2) = {PlatStr("second"), kUntouched, 0, 0, kSecondItemSprite, 21, 11};
        // Without this a pointer left by an earlier test could hit a cell. The blank record lies
        // at 0, 0, outside the cells that start at x 100.
        touch_state.at(0) = touch_record();
        plat_set_clear_colour(0);
    }
    // The lists and counters are globals that outlive the fixture, so they are emptied here before
    // the base fixture is taken down.
    void TearDown() override {
        popup_list.dim(0);
        popup_text_list.dim(0);
        popup_index = popup_text_count = 0;
        popup_idle_sprite = 0;
        DisplayTest::TearDown();
    }

    // The word struct is needed because the global array touch_state hides the type of the same
    // name.
    static struct touch_state touch_record() { return {}; }
    // Looks up record 1 anew on each call, the record that the index 1.5 selects, so no reference
    // is kept across a new dim of the list.
    static popup_notice& notice() { return popup_list.at(1); }
    static popup_text& item(int i) { return popup_text_list.at(i); }

    // Pointer 0 as the touch reading leaves it.
    static void pointer(float x, float y, float prev_y, float button1, float prev_button1) {
        struct touch_state& p = touch_state.at(0);
        p.x = x;
        p.y = y;
        p.prev_y = prev_y;
        p.button1 = button1;
        p.prev_button1 = prev_button1;
    }
};

// One starting point and what is expected after each step. Both vectors need the same length,
// because the loop takes its step count from slides and indexes states with it.
struct slide_case {
    const char* name;
    float state;
    float slide;
    std::vector<float> slides;  // after each step
    std::vector<float> states;
};

// A step takes 33 off the slide and puts a result below 10 to 0. From 43 the first step gives 10,
// which stays, and the second gives 0; from 42 the first gives 9 and settles at once. The state
// changes in the step that reaches 0: 10 turns into 5 and 11 into 0, while 5 and 0 stay.
TEST_F(PopupNotices, SlideUpBy33PerStepAndSettleBelow10) {
    const slide_case cases[] = {
        {"arriving from 100", 10, 100, {67, 34, 0, 0}, {10, 10, 5, 5}},
        {"arriving from 43", 10, 43, {10, 0}, {10, 5}},
        {"arriving from 42", 10, 42, {0}, {5}},
        {"arriving already in place", 10, 0, {0}, {5}},
        {"arriving from above", 10, -50, {0}, {5}},
        {"leaving from 200", 11, 200, {167, 134, 101, 68, 35, 0, 0}, {11, 11, 11, 11, 11, 0, 0}},
        {"leaving from 9.5", 11, 9.5f, {0}, {0}},
        {"shown and still below", 5, 70, {37, 0, 0}, {5, 5, 5}},
        {"hidden", 0, 50, {17, 0}, {0, 0}},
    };
    for (const slide_case& c : cases) {
        SCOPED_TRACE(c.name);
        // State and slide are both overwritten, so a row does not depend on where the row before
        // it ended.
        notice().state = c.state;
        notice().slide = c.slide;
        for (size_t step = 0; step < c.slides.size(); ++step) {
            EXPECT_EQ(update_popup_notice(), 0.0f);
            EXPECT_EQ(notice().slide, c.slides[step]) << "after step " << step + 1;
            EXPECT_EQ(notice().state, c.states[step]) << "after step " << step + 1;
        }
    }
}

// The hold is set in the step in which the slide reaches 0 and is not counted down in that same
// step. With 35 the following steps show 34, 33 and so on to 0.
TEST_F(PopupNotices, HoldCountsDownFromTheArrival) {
    struct hold_case {
        const char* platform;
        // The platform name is compared with its case: "iphone" gets 35 like "WINCE", not the 15
        // of "IPHONE".
        float hold;
    } cases[] = {{"WINCE", 35}, {"IPHONE", 15}, {"iphone", 35}};
    for (const hold_case& c : cases) {
        SCOPED_TRACE(c.platform);
        app_state.at(0).platform_name = c.platform;
        notice().state = 10;
        notice().slide = 100;
        notice().hold = 0;
        // From 100 these two steps give 67 and 34, still on the way; the third one arrives.
        update_popup_notice();
        update_popup_notice();
        EXPECT_EQ(notice().hold, 0.0f) << "no hold before the arrival";
        update_popup_notice();
        EXPECT_EQ(notice().state, 5.0f);
        EXPECT_EQ(notice().hold, c.hold) << "the arriving step starts the hold";
        // Runs once per unit of hold, 35 or 15 times, and ends after 0 has been seen. ASSERT stops
        // at the first wrong value, since the later ones would be wrong too.
        for (float left = c.hold - 1; left >= 0; left = left - 1) {
            update_popup_notice();
            ASSERT_EQ(notice().hold, left);
        }
        update_popup_notice();
        EXPECT_EQ(notice().hold, 0.0f) << "stays at 0";
        EXPECT_EQ(notice().state, 5.0f) << "the end of the hold puts nothing away";
    }
    // A shown notice does not start the hold again.
    notice().hold = 3;
    // The notice is in state 5 with slide 0 here, so this step must count 3 down to 2 and not put
    // the platform's full hold back.
    update_popup_notice();
    EXPECT_EQ(notice().hold, 2.0f);
}

TEST_F(PopupNotices, AHiddenNoticeShowsTheIdleSpriteFaintly) {
    notice().state = 0;
    update_popup_notice();
    // Drawn at (half width - 15, screen height - 35) at blend value -0.15.
    const int faint = over_black(rgb(255, 255, 255), -0.15f);
    // With half width 120 and height 320 the sprite starts at (105, 285); 30 x 20 pixels then end
    // at 134 and 304.
    expect_box_on_black(105, 285, 134, 304, faint);
    // This point lies inside the place item 1 takes when the notice is shown, x 20 to 39 and y 215
    // to 224.
    EXPECT_TRUE(pixel_near(25, 215, 0)) << "no items";
    // The blend value is left as set.
    plat_fill_rect(0, 0, 10, 10, rgb(255, 255, 255));
    // The white rectangle comes out as the same faint grey, which shows that the blend value still
    // applies to later drawing.
    EXPECT_TRUE(pixel_near(5, 5, faint, 1));
    EXPECT_EQ(item(1).state, kUntouched);
}

// The notice's x of 100 does not enter the drawing: the cells are laid out from screen x 0, while
// y and the slide do count.
TEST_F(PopupNotices, ItemsAreCentredInTheirCellsFromTheLeftEdgeOfTheScreen) {
    struct draw_case {
        const char* name;
        float state;
        float slide;
    } cases[] = {{"shown", 5, 0}, {"arriving", 10, 50}, {"leaving", 11, 80}};
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.name);
        plat_set_clear_colour(0);
        notice().state = c.state;
        notice().slide = c.slide;
        // The starting slides 50 and 80 give 17 and 47 after one step. Both stay at 10 or more, so
        // the slide does not settle and the state stays as set.
        const float slide = c.slide > 0 ? c.slide - 33 : 0;
        update_popup_notice();
        ASSERT_EQ(notice().slide, slide);
        const int top = 200 + static_cast<int>(slide);
        const int red = over_black(rgb(255, 0, 0), -0.9f);
        const int green = over_black(rgb(0, 255, 0), -0.9f);
        // Item 1: 20 x 10 at (0 + 20, top + 15); item 2: 21 x 11 at
        // (60 + 19.5, top + 14.5), truncated.
        expect_box_on_black(20, top + 15, 39, top + 24, red);
        // The second sprite is 21 x 11, so from x 79 it ends at 99 and from top + 14 at top + 24.
        // Its odd size makes the centring fall on halves.
        expect_box_on_black(79, top + 14, 99, top + 24, green);
        EXPECT_TRUE(pixel_near(120, 300, 0)) << "no idle sprite";
    }
}

// State 9 makes an item blend at -0.4, which leaves 102 of its green, while the item beside it
// keeps -0.9 and 229 of its red. The drawing function is called directly, so no slide step is
// involved.
TEST_F(PopupNotices, ADisabledItemIsDrawnLessFaint) {
    item(2).state = 9;
    draw_popup_items();
    EXPECT_TRUE(pixel_near(85, 220, over_black(rgb(0, 255, 0), -0.4f), 1));
    EXPECT_TRUE(pixel_near(25, 220, over_black(rgb(255, 0, 0), -0.9f), 1));
}

// The state comes from the button now and before: down after up gives 1, down after down 2, up
// after down 3, up after up 0. A button value other than 1 counts as up. The position and the
// previous y must both lie inside the cell, otherwise the item keeps its state.
TEST_F(PopupNotices, ItemsTakeThePointersStateOnlyInsideTheirCells) {
    // Notice at x 100, y 200: item 1's cell lies between 100 and 160, item 2's
    // between 160 and 220, both between 200 and 240, bounds excluded.
    struct hit_case {
        const char* name;
        float x, y, prev_y, button1, prev_button1;
        // Expected states of items 1 and 2; kUntouched means that the call must leave the item
        // alone.
        float first, second;
    } cases[] = {
        {"pressed", 130, 220, 220, 1, 0, 1, kUntouched},
        {"held", 130, 220, 220, 1, 1, 2, kUntouched},
        {"released", 130, 220, 220, 0, 1, 3, kUntouched},
        {"idle", 130, 220, 220, 0, 0, 0, kUntouched},
        {"second button only counts as up", 130, 220, 220, 2, 0, 0, kUntouched},
        {"first pixel of item 1", 101, 201, 239, 1, 0, 1, kUntouched},
        {"last pixel of item 1", 159, 239, 201, 1, 0, 1, kUntouched},
        {"left edge", 100, 220, 220, 1, 0, kUntouched, kUntouched},
        {"between the cells", 160, 220, 220, 1, 0, kUntouched, kUntouched},
        {"first pixel of item 2", 161, 220, 220, 1, 1, kUntouched, 2},
        {"right of the strip", 220, 220, 220, 1, 0, kUntouched, kUntouched},
        {"top edge", 130, 200, 220, 1, 0, kUntouched, kUntouched},
        {"bottom edge", 130, 240, 220, 1, 0, kUntouched, kUntouched},
        {"came from above the cell", 130, 220, 199, 1, 0, kUntouched, kUntouched},
        {"came from below the cell", 130, 220, 240, 0, 1, kUntouched, kUntouched},
        {"where the item is drawn", 25, 215, 215, 1, 0, kUntouched, kUntouched},
    };
    for (const hit_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Items keep a state while the pointer is elsewhere, so without this reset a hit from one
        // row would show up in the next.
        item(1).state = kUntouched;
        item(2).state = kUntouched;
        pointer(c.x, c.y, c.prev_y, c.button1, c.prev_button1);
        EXPECT_EQ(draw_popup_items(), 0.0f);
        EXPECT_EQ(item(1).state, c.first);
        EXPECT_EQ(item(2).state, c.second);
    }
}

TEST_F(PopupNotices, OnlyAShownNoticeIsHitTested) {
    // 4 is a state next to 5 without a role in the other tests; it shows that the hit test asks
    // for exactly 5 and not for a range.
    const float states[] = {0, 10, 11, 4};
    for (float state : states) {
        SCOPED_TRACE(state);
        notice().state = state;
        notice().slide = 0;
        // A fresh press in the middle of item 1's cell, which would give state 1 if the notice
        // were in state 5.
        pointer(130, 220, 220, 1, 0);
        draw_popup_items();
        EXPECT_EQ(item(1).state, kUntouched);
    }
    // A disabled item never changes.
    notice().state = 5;
    item(1).state = 9;
    pointer(130, 220, 220, 1, 0);
    draw_popup_items();
    EXPECT_EQ(item(1).state, 9.0f);
    // The arriving step already hit-tests the notice it has shown.
    item(1).state = kUntouched;
    notice().state = 10;
    notice().slide = 20;
    // One step does it all in order: 20 less 33 settles at 0, the state turns from 10 to 5, and
    // then the items are drawn and tested, so the press is seen without waiting a step.
    update_popup_notice();
    EXPECT_EQ(notice().state, 5.0f);
    EXPECT_EQ(item(1).state, 1.0f);
}

TEST_F(PopupNotices, TheHitTestFollowsTheSlide) {
    notice().slide = 100;  // shown but still moving: the cells lie 100 lower
    pointer(130, 220, 220, 1, 0);
    update_popup_notice();
    EXPECT_EQ(notice().slide, 67.0f);
    EXPECT_EQ(item(1).state, kUntouched);
    // Before this step the slide is 67 and the cells reach from 267 to 307, so y 280 would be a
    // hit. The step moves them first and tests afterwards, and the pointer misses.
    pointer(130, 280, 280, 1, 0);
    update_popup_notice();
    EXPECT_EQ(notice().slide, 34.0f);
    EXPECT_EQ(item(1).state, kUntouched) << "now the cells lie between 234 and 274";
    pointer(130, 250, 250, 1, 1);
    // Drawing without a step keeps the slide at 34, so y 250 falls between 234 and 274. The button
    // was down before as well, hence state 2.
    draw_popup_items();
    EXPECT_EQ(item(1).state, 2.0f);
}

// An item is written only by a hit. Code that reads state 3 can therefore find the same release on
// several steps, until the pointer, with its previous y, is inside the cell again.
TEST_F(PopupNotices, AnItemKeepsItsStateUntilThePointerIsBackInItsCell) {
    pointer(130, 220, 220, 0, 1);
    update_popup_notice();
    EXPECT_EQ(item(1).state, 3.0f);
    pointer(300, 100, 100, 0, 0);
    update_popup_notice();
    update_popup_notice();
    EXPECT_EQ(item(1).state, 3.0f) << "a release stays until the next step inside the cell";
    // The pointer is inside now but its previous y of 100 is not, so even this new press leaves
    // the old release standing.
    pointer(130, 220, 100, 1, 0);
    update_popup_notice();
    EXPECT_EQ(item(1).state, 3.0f) << "the previous position was outside";
    pointer(130, 220, 220, 1, 1);
    update_popup_notice();
    EXPECT_EQ(item(1).state, 2.0f);
}

// Item record 1 still exists with its sprite and lies under the pointer; the count of 0 alone
// keeps it from being drawn and tested. The notice is shown, so the idle sprite is missing too.
TEST_F(PopupNotices, WithoutItemsNothingIsDrawnOrTouched) {
    popup_text_count = 0;
    pointer(130, 220, 220, 1, 0);
    update_popup_notice();
    EXPECT_TRUE(pixel_near(25, 215, 0));
    EXPECT_TRUE(pixel_near(120, 300, 0));
    EXPECT_EQ(item(1).state, kUntouched);
}

TEST_F(PopupNotices, ANoticeOutsideTheArrayEndsTheProgram) {
    popup_index = 3;
    EXPECT_THROW(update_popup_notice(), ProgramEnded);
    // The two lines take 15 characters each. Only this start of the log is compared, so whatever
    // follows it does not matter.
    EXPECT_EQ(error_log().substr(0, 30), "bounds: [   3]\naccess: [   3]\n");
    // Clears the ended state left by the first failure, so that the second one is seen on its own.
    plat_test_reset_end();
    popup_index = 1;
    popup_text_count = 4;  // the items are 1 to 4; the array holds 0 to 3
    EXPECT_THROW(draw_popup_items(), ProgramEnded);
}

}  // namespace
