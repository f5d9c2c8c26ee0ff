// Widgets, labels and menu entries hit-tested against touch points that the
// tests fill in directly, and everything they draw read back from the back
// buffer of the headless display.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "library/library_fixture.h"
#include "library/registries.h"
#include "library/widgets.h"

namespace {

// Colours are packed with red in the lowest byte, so kClear has red 0x10, green 0x20 and blue
// 0x30. It differs from each drawing colour here, which lets a pixel equal to kClear count as
// undrawn.
constexpr int kClear = 0x302010;
constexpr int kPressed = 0x3D3D3D;
constexpr int kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kYellow = 0x00FFFF;

// Set-up and helpers that the groups for boxes and for labels further down inherit. A test adds
// widgets, sets the touch points by hand, runs a frame and then reads widget fields and pixels.
class Widgets : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so without this
        // check the lines below would run on state that was not prepared.
        if (HasFatalFailure()) return;
        widget_touched = 0;
        // With a count of 1 point 0 alone is examined. Tests about several points raise the count
        // themselves.
        app_state.at(0).pointer_count = 1;
        app_state.at(0).widget_page = 0;
        plat_set_clear_colour(kClear);
    }

    // The pair of button values tells the phase: 1 after 0 is a press, 0 after 1 a release, 0
    // after 0 no contact. The values stay until the next call, so a test that runs two frames
    // without calling this again shows both the same phase.
    static void touch(int point, float x, float y, float button1, float prev_button1) {
        struct touch_state& p = touch_state.at(point);
        p.x = x;
        p.y = y;
        p.button1 = button1;
        p.prev_button1 = prev_button1;
    }
    // One frame: the back buffer cleared, then the widgets processed.
    static void frame() {
        plat_set_clear_colour(kClear);
        EXPECT_EQ(process_widgets(), 0);
    }
    // A round button (look 3) of radius 20 at (100, 100).
    static void add_round_button(float number, float mode, float release_value, float page = 0) {
        // The hit box is 40 x 40 about the centre, so it runs from 80 to 120 in both directions.
        // The number picks the slot in widget_list that the tests read back.
        add_widget(PlatStr("Go"), 0, number, page, 0, 0, 100, 100, 40, 40, mode, kRed, -1, 0, -1, 0, 0, 0, 3, 0,
                   release_value, 0, 0);
    }
    // A slider (look 1) at (100, 50), 80 x 20: its frame fill red, its knob
    // green, captions in code font 10 (6 x 8 cells, green 77).
    void add_slider(float number, float mode, float border_colour = -1, float border_width = 0) {
        load_code_font(10, 6, 8, 77);
        // The value starts at 0.5, which puts the knob on the widget's centre, and the widget
        // joins the page that is current at the time of the call.
        add_widget(PlatStr("Vol"), 0.5f, number, app_state.at(0).widget_page, 10, 0, 100, 50, 80, 20, mode, kRed,
                   kGreen, 0, border_colour, border_width, 0, 0, 1, 0, 0, 0, 0);
    }
};

TEST_F(Widgets, AButtonFiresInTheFrameItIsReleasedInside) {
    add_round_button(1, 1, 0);
    touch(0, 105, 95, 1, 0);
    frame();
    // A reference into the list, so each check below sees what the latest frame wrote without
    // fetching the widget again.
    const widget& w = widget_list.at(1);
    EXPECT_EQ(w.state, 0);
    EXPECT_EQ(widget_touched, 0) << "a press of a mode-1 button is no reaction yet";
    EXPECT_TRUE(pixel_near(100, 100, kPressed)) << "drawn grey while pressed";
    // The circle's top is at y 80, so y 77 lies 3 pixels above it. The later check at y 117 is 17
    // pixels below the centre and still inside.
    EXPECT_TRUE(pixel_near(100, 100 - 23, kClear)) << "a circle of radius 20";

    touch(0, 105, 95, 0, 1);
    frame();
    EXPECT_EQ(w.state, 1);
    EXPECT_EQ(widget_touched, 1);
    EXPECT_TRUE(pixel_near(100, 100, kRed));
    EXPECT_TRUE(pixel_near(100, 117, kRed));

    touch(0, 105, 95, 0, 0);
    frame();
    EXPECT_EQ(w.state, 0) << "back to 0 in the next frame";
    EXPECT_EQ(widget_touched, 1) << "nothing in the library clears it";
}

// A release value other than 0 sends the release down another path: the value goes to
// latched_value and state stays 0. While the latch still holds 4, a second release is not reported
// through widget_touched. Clearing the latch makes the widget ready to latch again.
TEST_F(Widgets, AReleaseValueLatchesInsteadOfFiring) {
    add_round_button(1, 1, 4);
    const widget& w = widget_list.at(1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "release " << round + 1);
        // Processing leaves widget_touched at 1, so it is cleared by hand. Otherwise the second
        // round would see the first round's reaction.
        widget_touched = 0;
        touch(0, 100, 100, 1, 0);
        frame();
        touch(0, 100, 100, 0, 1);
        frame();
        EXPECT_EQ(w.state, 0);
        EXPECT_EQ(w.latched_value, 4);
        EXPECT_EQ(widget_touched, round == 0 ? 1 : 0) << "only the release that latches reacts";
    }
    widget_list.at(1).latched_value = 0;  // as the application does
    touch(0, 100, 100, 0, 1);
    frame();
    EXPECT_EQ(w.latched_value, 4) << "latches again";
    EXPECT_EQ(w.state, 0);
}

TEST_F(Widgets, HitTestsAreStrictOnAllFourSides) {
    add_round_button(1, 1, 0);
    struct Case {
        float x, y;
        bool inside;
    };
    // The edges themselves are outside: x 80 and 120 miss, while 80.1 and 119.9 hit, and the same
    // holds for y. Each case is a release, so a single frame shows the result in state, and a miss
    // sets state back to 0 for the next case.
    const Case cases[] = {{80, 100, false},   {120, 100, false}, {100, 80, false},  {100, 120, false},
                          {80.1f, 100, true}, {119.9f, 100, true}, {100, 80.1f, true}, {100, 119.9f, true}};
    for (const Case& c : cases) {
        touch(0, c.x, c.y, 0, 1);
        frame();
        EXPECT_EQ(widget_list.at(1).state, c.inside ? 1 : 0) << c.x << ", " << c.y;
    }
}

// The two fields part ways at the release: state follows the button and drops to 0, while held
// outlives the release and is cleared in the frame that finds the pointer outside.
TEST_F(Widgets, AModeTwoWidgetIsActiveWhilePressedAndHeldUntilThePointerLeaves) {
    add_slider(1, 2, kBlue, 2);
    const widget& w = widget_list.at(1);
    // The knob at slider value 0.5 is 25 x 12 from (87, 44); its fill is inset
    // by the knob border: 2 normally, 4 while held.
    touch(0, 70, 50, 1, 0);
    frame();
    EXPECT_EQ(w.state, 1);
    EXPECT_EQ(w.held, 1);
    EXPECT_EQ(widget_touched, 1);
    // In mode 1 a press at x 70 would have moved the value to 0.5 + (70 - 100) / 80 = 0.125.
    EXPECT_EQ(w.slider_value, 0.5f) << "only mode 1 moves a slider";
    // A held border of 4 makes the knob's fill start at 87 + 4 = 91, so x 90 is border and x 92 is
    // fill. With the normal border of 2 the fill starts at 89, which is why x 90 turns green and x
    // 88 stays blue in the last frame.
    EXPECT_TRUE(pixel_near(90, 50, kBlue)) << "the doubled knob border";
    EXPECT_TRUE(pixel_near(92, 50, kGreen));
    EXPECT_TRUE(pixel_near(60, 50, kPressed)) << "the frame's fill while pressed";

    touch(0, 70, 50, 0, 1);
    frame();
    EXPECT_EQ(w.state, 0);
    EXPECT_EQ(w.held, 1) << "still held after the release inside";
    EXPECT_TRUE(pixel_near(90, 50, kBlue));
    EXPECT_TRUE(pixel_near(60, 50, kRed));

    touch(0, 10, 10, 0, 0);
    frame();
    EXPECT_EQ(w.held, 0);
    EXPECT_TRUE(pixel_near(90, 50, kGreen)) << "the knob border is single again";
    EXPECT_TRUE(pixel_near(88, 50, kBlue));
}

// Each point examined sets a widget's state afresh, so the last one examined decides. Point 1
// comes before point 0, and a mode-2 press stops the search, which keeps its result from being
// overwritten by a point that is elsewhere.
TEST_F(Widgets, PointsAreExaminedFromTheHighestDownAndAModeTwoPressEndsTheLook) {
    app_state.at(0).pointer_count = 2;
    add_round_button(1, 1, 0);
    add_round_button(2, 2, 0);
    // This widget's hit box runs from 190 to 210, clear of the button's 80 to 120, so one point
    // can be inside at most one of the two.
    add_widget(PlatStr(""), 0, 2, 0, 0, 0, 200, 200, 20, 20, 2, kRed, -1, 0, -1, 0, 0, 0, 3, 0, 0, 0, 0);
    // Point 1 releases inside the button and presses the mode-2 widget; point 0
    // is outside both.
    touch(1, 100, 100, 0, 1);
    touch(0, 10, 10, 0, 0);
    frame();
    EXPECT_EQ(widget_list.at(1).state, 0) << "point 0, examined last, replaces point 1's firing";
    touch(1, 200, 200, 1, 0);
    frame();
    EXPECT_EQ(widget_list.at(2).state, 1) << "point 0 is not examined after the press";
    EXPECT_EQ(widget_list.at(2).held, 1);
    // With the roles swapped point 0 fires the button.
    touch(1, 10, 10, 0, 0);
    touch(0, 100, 100, 0, 1);
    frame();
    EXPECT_EQ(widget_list.at(1).state, 1);
    // Neither point is inside widget 2 any more, so its hold from the frame before is dropped.
    EXPECT_EQ(widget_list.at(2).held, 0);
}

TEST_F(Widgets, ASliderFollowsTouchPointZeroAndShowsItsDistanceFromTheCentre) {
    struct Case {
        float press_x;
        float value;
        const char* label;
        int label_x;  // the label is centred on the knob
    };
    // The value is 0.5 + (x - 100) / 80, and the label is (value - 0.5) * 100 with the fraction
    // cut off towards zero. A press at 90 gives 0.375, then -12.5, shown as -12; one at 139.9
    // gives 49.875, shown as +49. Three characters of 6 pixels start 9 left of the knob's x, two
    // start 6 left.
    const Case cases[] = {{120, 0.75f, "+25", 120 - 9}, {90, 0.375f, "-12", 90 - 9}, {100, 0.5f, "+0", 100 - 6},
                          {139.9f, 0.99875f, "+49", 139 - 9}};
    add_slider(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed at " << c.press_x);
        // Cleared for each case, so that the 1 expected below comes from this press and not from
        // an earlier one.
        widget_touched = 0;
        touch(0, c.press_x, 55, 1, 0);
        frame();
        EXPECT_FLOAT_EQ(widget_list.at(1).slider_value, c.value);
        EXPECT_EQ(widget_touched, 1);
        EXPECT_EQ(read_code_text(c.label_x, 46, 6, 8, 77), c.label);
        // The knob, green, 25 x 12 about the knob's x.
        const int knob_x = static_cast<int>(100 + (c.value - 0.5f) * 80);
        EXPECT_TRUE(pixel_near(knob_x - 12, 45, kGreen));
        // The knob is 12 high about y 50 and begins at y 44, while the frame is 20 high and begins
        // at 40. Row 43 therefore still shows the frame's pressed fill above the knob.
        EXPECT_TRUE(pixel_near(knob_x - 12, 43, kPressed)) << "the knob is 8 pixels lower than the frame";
    }
    // Releasing a slider never fires it.
    touch(0, 100, 55, 0, 1);
    frame();
    EXPECT_EQ(widget_list.at(1).state, 0);
}

// Point 1 inside the box is what starts the drag, yet the value is taken from point 0's x: 0.5 +
// (110 - 100) / 80 = 0.625. Point 1's own x of 130 would give 0.875. Point 0's y of 500 plays no
// part.
TEST_F(Widgets, ASliderValueFollowsPointZeroWhicheverPointIsInside) {
    app_state.at(0).pointer_count = 2;
    add_slider(1, 1);
    touch(1, 130, 50, 1, 0);
    touch(0, 110, 500, 0, 0);  // far outside
    frame();
    EXPECT_FLOAT_EQ(widget_list.at(1).slider_value, 0.625f);
}

// What is drawn is wider than what reacts. The hit box spans x 60 to 140, but the frame adds 17 on
// each side and covers 43 to 156, with 157 the first clear column. A press at 150 lands on the
// frame without touching the slider.
TEST_F(Widgets, APressOnTheFrameOutsideTheHitBoxLeavesTheSliderAlone) {
    add_slider(1, 1);
    touch(0, 150, 50, 1, 0);  // 10 pixels right of the right edge at 140
    frame();
    EXPECT_EQ(widget_list.at(1).slider_value, 0.5f);
    EXPECT_EQ(widget_touched, 0);
    EXPECT_TRUE(pixel_near(150, 50, kRed)) << "the frame is drawn there, not pressed";
    EXPECT_TRUE(pixel_near(156, 50, kRed)) << "17 pixels wider on each side";
    EXPECT_TRUE(pixel_near(157, 50, kClear));
    EXPECT_TRUE(pixel_near(43, 50, kRed));
    EXPECT_TRUE(pixel_near(42, 50, kClear));
}

TEST_F(Widgets, OnlyWidgetsOfTheCurrentPageAreHandledAndCaptionsShowOnPageSix) {
    add_slider(1, 1);
    add_round_button(2, 1, 0, 6);
    // This release stays set for both frames. The button ignores it while page 0 is current and
    // fires on it once page 6 is.
    touch(0, 100, 100, 0, 1);
    frame();
    EXPECT_EQ(widget_list.at(2).state, 0) << "page 6 is not handled on page 0";
    EXPECT_TRUE(pixel_near(100, 100, kClear));
    EXPECT_EQ(read_code_text(91, 61, 6, 8, 77), "") << "no caption on page 0";
    EXPECT_EQ(read_code_text(94, 46, 6, 8, 77), "+0") << "the slider's label is drawn on every page";

    app_state.at(0).widget_page = 6;
    // The slider was added on page 0, so it has to move along with the current page, or the second
    // frame would pass it over and print no caption for it.
    widget_list.at(1).page = 6;
    // The button was added with caption font 0. It needs the loaded code font for its caption to
    // be read back.
    widget_list.at(2).caption_font = 10;
    frame();
    EXPECT_EQ(widget_list.at(2).state, 1);
    // The caption's centre is at y 50 + 0.75 * 20 = 65, so 8-pixel cells begin at 61. Three cells
    // of 6 pixels centred on x 100 begin at 91.
    EXPECT_EQ(read_code_text(91, 61, 6, 8, 77), "Vol") << "below the slider by 0.75 of its height";
    EXPECT_EQ(read_code_text(94, 96, 6, 8, 77), "Go") << "on the button's centre";
}

TEST_F(Widgets, TheCountBoundsTheWidgetsProcessed) {
    add_round_button(3, 1, 0);
    add_widget(PlatStr(""), 0, 1, 0, 0, 0, 20, 20, 10, 10, 1, kRed, -1, 0, -1, 0, 0, 0, 3, 0, 0, 0, 0);
    // After numbers 3 and 1 the count is 1, so it is neither the number of calls nor the highest
    // number in use. Widgets therefore have to be added in rising order for all of them to be
    // processed.
    EXPECT_EQ(widget_count, 1);
    touch(0, 100, 100, 0, 1);
    frame();
    EXPECT_EQ(widget_list.at(3).state, 0) << "widget 3 lies beyond the count";
    EXPECT_TRUE(pixel_near(100, 100, kClear));
    EXPECT_TRUE(pixel_near(20, 20, kRed));
}

TEST_F(Widgets, AStretchedSpriteWidgetCoversItsBox) {
    // A 4 x 4 sprite in one colour, stretched to the widget's 30 x 20 box. Centred on (50, 60),
    // that box covers x 35 to 64 and y 50 to 69, and the checks stand on its corners and just
    // outside them.
    solid_sprite(5, 4, 4, 0xFF00FFFFu);
    add_widget(PlatStr(""), 0, 1, 0, 0, 0, 50, 60, 30, 20, 1, kRed, -1, 0, -1, 0, 0, 0, 2, 5, 0, 0, 0);
    touch(0, 0, 0, 0, 0);
    frame();
    EXPECT_TRUE(pixel_near(35, 50, kYellow));
    EXPECT_TRUE(pixel_near(64, 69, kYellow));
    EXPECT_TRUE(pixel_near(34, 50, kClear));
    EXPECT_TRUE(pixel_near(65, 69, kClear));
    EXPECT_TRUE(pixel_near(64, 70, kClear));
}

// Looks 0 and 4 get a fill, a border and a press inside the box, so nothing but the look can keep
// them from drawing. The scan reaches past the box on all sides to catch a frame or shadow as
// well.
TEST_F(Widgets, OtherLooksDrawNothing) {
    add_widget(PlatStr(""), 0, 1, 0, 0, 0, 50, 60, 30, 20, 1, kRed, kGreen, 3, kBlue, 2, 0, 0, 0, 0, 0, 0, 0);
    add_widget(PlatStr(""), 0, 2, 0, 0, 0, 50, 60, 30, 20, 1, kRed, kGreen, 3, kBlue, 2, 0, 0, 4, 0, 0, 0, 0);
    touch(0, 50, 60, 1, 0);
    frame();
    for (int x = 30; x < 70; x += 3) {
        // ASSERT ends the test at the first wrong pixel, where EXPECT could report one failure for
        // each point of the grid.
        for (int y = 45; y < 80; y += 3) ASSERT_TRUE(pixel_near(x, y, kClear));
    }
}

// ---------------------------------------------------------------------------

class BoxesAndBars : public Widgets {};

// Where the parts overlap the later one wins. The shadow is the outer box moved by 2, so it shows
// only in columns 130 and 131 and rows 60 and 61, and the border shows as a rim 2 pixels wide
// around the fill.
TEST_F(BoxesAndBars, AFramedBoxDrawsShadowThenBorderThenFill) {
    EXPECT_EQ(draw_framed_box(100, 50, 60, 20, kRed, kGreen, 2, kBlue, 2, 0, 0, 0, 0), 0);
    EXPECT_TRUE(pixel_near(70, 40, kBlue)) << "the border at (70, 40)";
    EXPECT_TRUE(pixel_near(71, 59, kBlue));
    EXPECT_TRUE(pixel_near(129, 40, kBlue));
    EXPECT_TRUE(pixel_near(72, 42, kRed)) << "the fill at (72, 42), 56 x 16";
    EXPECT_TRUE(pixel_near(127, 57, kRed));
    EXPECT_TRUE(pixel_near(128, 57, kBlue));
    EXPECT_TRUE(pixel_near(127, 58, kBlue));
    EXPECT_TRUE(pixel_near(130, 42, kGreen)) << "the shadow at (72, 42), 60 x 20, under the border";
    EXPECT_TRUE(pixel_near(131, 61, kGreen));
    EXPECT_TRUE(pixel_near(72, 61, kGreen));
    EXPECT_TRUE(pixel_near(71, 61, kClear));
    EXPECT_TRUE(pixel_near(130, 41, kClear));
    EXPECT_TRUE(pixel_near(132, 50, kClear));
    EXPECT_TRUE(pixel_near(69, 50, kClear));
}

TEST_F(BoxesAndBars, WithoutBorderColourTheBorderWidthStillInsetsTheFill) {
    draw_framed_box(100, 50, 60, 20, kRed, kGreen, 0, -1, 3, 0, 0, 0, 2);
    // Outer box (70, 40) 60 x 20; inner box inset 2; fill inset 3 more.
    EXPECT_TRUE(pixel_near(75, 45, kRed));
    EXPECT_TRUE(pixel_near(124, 54, kRed));
    EXPECT_TRUE(pixel_near(74, 45, kClear));
    EXPECT_TRUE(pixel_near(75, 44, kClear));
    EXPECT_TRUE(pixel_near(125, 54, kClear));
    EXPECT_TRUE(pixel_near(124, 55, kClear));
    EXPECT_TRUE(pixel_near(72, 42, kClear)) << "neither shadow (offset 0) nor border";
}

TEST_F(BoxesAndBars, AFramedBoxsPartsCanEachBeLeftOut) {
    draw_framed_box(100, 50, 60, 20, -1, -1, 2, -1, 2, 0, 0, 0, 0);
    // Colours of -1.5, -2 and -3 show that a negative colour of another value than -1 leaves its
    // part out too.
    draw_framed_box(100, 150, 60, 20, -1.5f, -2, 2, -3, 2, 0, 0, 0, 0);
    for (int x = 60; x < 140; x += 2) {
        for (int y = 30; y < 170; y += 2) ASSERT_TRUE(pixel_near(x, y, kClear));
    }
}

TEST_F(BoxesAndBars, TheSpriteSitsAtTheOuterCornerWithItsOwnBlendAndTheDefaultIsRestored) {
    solid_sprite(6, 8, 8, 0xFFFFFFFFu);
    // On black a half blend of white gives 255 / 2, about 127 in each channel. The tolerance of 1
    // allows for rounding either way.
    plat_set_clear_colour(0);
    default_alpha = -0.5f;
    draw_framed_box(100, 50, 60, 20, kRed, -1, 0, -1, 0, 6, 0, -0.5f, 5);
    // The box is opaque; the sprite covers (70, 40) to (77, 47), not inset by
    // the margin, half blended over black and over the fill from (75, 45).
    EXPECT_TRUE(pixel_near(70, 40, rgb(127, 127, 127), 1));
    EXPECT_TRUE(pixel_near(76, 46, rgb(255, 127, 127), 1));
    EXPECT_TRUE(pixel_near(78, 48, kRed));
    // This pixel is one row below the sprite, which ends at y 47, and one column left of the fill,
    // so it shows that neither reaches further.
    EXPECT_TRUE(pixel_near(74, 48, 0));
    plat_fill_rect(200, 200, 4, 4, kWhite);
    EXPECT_TRUE(pixel_near(201, 201, rgb(127, 127, 127), 1)) << "later drawing blends with the default";
    // default_alpha is a global, so the test puts it back to 0 rather than leave later drawing
    // half blended.
    default_alpha = 0;
}

TEST_F(BoxesAndBars, TheBoxBlendsWithItsAlpha) {
    plat_set_clear_colour(0);
    draw_framed_box(100, 50, 60, 20, kWhite, -1, 0, -1, 0, 0, -0.5f, 0, 0);
    EXPECT_TRUE(pixel_near(100, 50, rgb(127, 127, 127), 1));
    plat_fill_rect(200, 200, 4, 4, kWhite);
    EXPECT_TRUE(pixel_near(201, 201, kWhite)) << "the default blend value 0 afterwards";
}

TEST_F(BoxesAndBars, ASegmentBarIsCentredWithTheSelectedSegmentSolid) {
    EXPECT_EQ(draw_segment_bar(100, 50, 10, 6, kRed, kGreen, 2, 3, 0), 0);
    // Segments stand two widths apart, with gaps as wide as a segment. Three of them with two gaps
    // take 50 pixels, so the first begins at 100 - 25 = 75.
    const int lefts[] = {75, 95, 115};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "segment " << k);
        const int left = lefts[k];
        EXPECT_TRUE(pixel_near(left, 47, kRed));
        EXPECT_TRUE(pixel_near(left + 9, 52, kRed));
        EXPECT_TRUE(pixel_near(left - 1, 50, kClear));
        EXPECT_TRUE(pixel_near(left + 10, 50, kClear));
        EXPECT_TRUE(pixel_near(left, 46, kClear));
        EXPECT_TRUE(pixel_near(left, 53, kClear));
        // The selected segment is counted from 1, so number 2 is k == 1. Its inside has the
        // border's colour, while the others have the second colour inset by 1 pixel.
        const int inner = k == 1 ? kRed : kGreen;
        EXPECT_TRUE(pixel_near(left + 1, 48, inner));
        EXPECT_TRUE(pixel_near(left + 8, 51, inner));
    }
}

TEST_F(BoxesAndBars, ARoundSegmentBarDrawsEllipsesBesideTheirLeftEdge) {
    draw_segment_bar(100, 50, 10, 6, kRed, kGreen, 1, 2, 1);
    // Segments start at x 85 and 105, top 47: ellipses of radii 10 and 6
    // centred at (95, 47) and (115, 47); the inner ellipse of segment 1 is
    // centred at (114, 48) with radii 8 and 4.
    EXPECT_TRUE(pixel_near(95, 47, kRed));
    EXPECT_TRUE(pixel_near(94, 48, kRed)) << "the selected segment is solid";
    EXPECT_TRUE(pixel_near(114, 48, kGreen));
    EXPECT_TRUE(pixel_near(108, 48, kGreen));
    EXPECT_TRUE(pixel_near(119, 48, kGreen));
    // This point is 8 right of the outer ellipse's centre, within its radius of 10, but 9 right of
    // the inner one's centre, beyond its radius of 8.
    EXPECT_TRUE(pixel_near(123, 46, kRed)) << "the outer rim of segment 1";
    EXPECT_TRUE(pixel_near(115, 42, kRed));
    EXPECT_TRUE(pixel_near(115, 54, kClear));
    EXPECT_TRUE(pixel_near(127, 47, kClear));
    EXPECT_TRUE(pixel_near(83, 47, kClear));
}

TEST_F(BoxesAndBars, RectanglesCentredAndOutlined) {
    EXPECT_EQ(fill_centred_rect(50, 60, 20, 10, kBlue), 0);
    EXPECT_TRUE(pixel_near(40, 55, kBlue));
    EXPECT_TRUE(pixel_near(59, 64, kBlue));
    EXPECT_TRUE(pixel_near(39, 60, kClear));
    EXPECT_TRUE(pixel_near(60, 60, kClear));
    EXPECT_TRUE(pixel_near(50, 54, kClear));
    EXPECT_TRUE(pixel_near(50, 65, kClear));

    EXPECT_EQ(draw_rect_outline(100, 100, 30, 20, kGreen), 0);
    for (int y = 100; y <= 120; y += 5) {
        EXPECT_TRUE(pixel_near(100, y, kGreen)) << y;
        // The outline's far sides lie at x + width and y + height, so it spans 31 x 21 pixels. The
        // filled rectangle above ends one pixel short of that sum, at 59 for 40 + 20.
        EXPECT_TRUE(pixel_near(130, y, kGreen)) << y;
    }
    for (int x = 100; x <= 130; x += 5) {
        EXPECT_TRUE(pixel_near(x, 100, kGreen)) << x;
        EXPECT_TRUE(pixel_near(x, 120, kGreen)) << x;
    }
    EXPECT_TRUE(pixel_near(115, 110, kClear)) << "only the outline";
    EXPECT_TRUE(pixel_near(131, 110, kClear));
}

TEST_F(BoxesAndBars, ACaptionIsCentredInItsFontWithItsBlend) {
    load_code_font(11, 6, 8, 99);
    EXPECT_EQ(draw_centred_caption(PlatStr("abc"), 100, 50, 11, 1, 2, 3, 4, 0), 0);
    EXPECT_EQ(read_code_text(91, 46, 6, 8, 99), "abc");
    EXPECT_TRUE(pixel_near(90, 50, kClear));
    EXPECT_TRUE(pixel_near(91, 45, kClear));
    float w = 0, h = 0;
    plat_font_size(w, h);
    EXPECT_EQ(w, 6) << "the font stays current";
    plat_set_clear_colour(0);
    draw_centred_caption(PlatStr("ab"), 100, 50, 11, 0, 0, 0, 0, -0.5f);
    // A code font draws a character with its code as red and the font's own number as green, here
    // 97 and 99. "ab" is 12 wide and begins at x 94, so x 95 falls in the "a".
    EXPECT_TRUE(pixel_near(95, 50, rgb(97 / 2, 99 / 2, 0), 1)) << "'a' half blended on black";
    plat_fill_rect(200, 200, 4, 4, kWhite);
    EXPECT_TRUE(pixel_near(201, 201, kWhite));
}

TEST_F(BoxesAndBars, TheBlendWrapperSetsTheBlendValue) {
    plat_set_clear_colour(0);
    EXPECT_EQ(set_blend_alpha(-0.5f), 0);
    plat_fill_rect(10, 10, 4, 4, kWhite);
    EXPECT_TRUE(pixel_near(11, 11, rgb(127, 127, 127), 1));
    set_blend_alpha(0);
    // Drawn over the half-blended square on purpose: had the blend still been on, the result would
    // be lighter grey but not full white.
    plat_fill_rect(10, 10, 4, 4, kWhite);
    EXPECT_TRUE(pixel_near(11, 11, kWhite));
}

// ---------------------------------------------------------------------------

class LabelsAndMenus : public Widgets {};

// The first two labels match both page and section. The third differs in its section alone and the
// fourth in its page alone, so each condition is tested by itself.
TEST_F(LabelsAndMenus, LabelsOfTheCurrentPageAndSectionArePrinted) {
    load_code_font(7, 6, 8, 70);
    load_code_font(3, 6, 8, 30);
    add_text_label(2, 1, 0, 7, PlatStr("Hi"), 50, 60);
    add_text_label(2, 1, 0, 3, PlatStr("There"), 50, 100);
    add_text_label(2, 0, 0, 3, PlatStr("Other"), 50, 140);
    add_text_label(1, 1, 0, 3, PlatStr("Away"), 50, 180);
    current_page = 2;
    current_section = 1;
    EXPECT_EQ(draw_text_labels(), 0);
    EXPECT_EQ(read_code_text(50, 60, 6, 8, 70), "Hi");
    // "Hi" measures 12 x 8, so a box centred on (50, 60) covers x 44 to 55 and y 56 to 63. The
    // checks use rows above 60, where the text does not cover the box.
    EXPECT_TRUE(pixel_near(44, 56, kBlue)) << "font 7's box, centred on the label's corner";
    EXPECT_TRUE(pixel_near(55, 59, kBlue));
    EXPECT_TRUE(pixel_near(43, 56, kClear));
    EXPECT_TRUE(pixel_near(44, 55, kClear));
    EXPECT_EQ(read_code_text(50, 100, 6, 8, 30), "There");
    EXPECT_TRUE(pixel_near(49, 99, kClear)) << "no box in another font";
    EXPECT_EQ(read_code_text(50, 140, 6, 8, 30), "") << "another section";
    EXPECT_EQ(read_code_text(50, 180, 6, 8, 30), "") << "another page";
}

TEST_F(LabelsAndMenus, MenuEntriesAreMeasuredInTheCurrentFont) {
    load_code_font(8, 10, 8, 80);
    // The size is taken when the entry is added, so the font must be current before the call: four
    // characters of 10 pixels make a width of 40.
    plat_set_font(8);
    EXPECT_EQ(add_menu_entry(1, 7, PlatStr("Open"), 20, 100), 0);
    EXPECT_EQ(menu_entry_count, 1);
    const menu_entry& e = menu_entry_list.at(1);
    EXPECT_EQ(e.width, 40);
    EXPECT_EQ(e.height, 8);
    EXPECT_EQ(e.x, 20);
    EXPECT_EQ(e.y, 100);
    EXPECT_EQ(e.page, 1);
    EXPECT_EQ(e.value, 7);
    EXPECT_STREQ(e.caption.c_str(), "Open");
    EXPECT_EQ(e.state, 0);
}

TEST_F(LabelsAndMenus, EntriesShareAColumnAsWideAsTheWidestAndAReleaseAnswersItsValue) {
    load_code_font(8, 10, 8, 80);
    load_code_font(9, 10, 8, 90);
    plat_set_font(8);
    add_menu_entry(3, 11, PlatStr("Open"), 20, 100);
    add_menu_entry(3, 12, PlatStr("Saving"), 20, 130);
    plat_set_font(0);
    // This entry belongs to page 4. The column for page 3 stays 60 wide, the width of "Saving".
    add_menu_entry(4, 13, PlatStr("A much longer caption"), 20, 160);
    current_page = 3;
    touch(0, 0, 0, 0, 0);
    EXPECT_EQ(process_menu_entries(), 0);
    // "Open" is 40 wide in a column of 60: drawn 10 pixels right of its x, on
    // a green box centred on its top-left corner.
    EXPECT_EQ(read_code_text(30, 100, 10, 8, 80), "Open");
    // The box has the caption's size, 40 x 8, and is centred on (30, 100), so it covers x 10 to 49
    // and y 96 to 103. Both green checks lie outside the text.
    EXPECT_TRUE(pixel_near(10, 96, kGreen));
    EXPECT_TRUE(pixel_near(29, 99, kGreen));
    EXPECT_TRUE(pixel_near(9, 96, kClear));
    EXPECT_EQ(read_code_text(20, 130, 10, 8, 80), "Saving");
    EXPECT_TRUE(pixel_near(20, 166, kClear)) << "page 4 is not drawn";

    // Released inside "Open" (x 30..70, y 100..108, strictly).
    touch(0, 69, 107, 0, 1);
    // Wipes the first drawing, so that the texts read below come from the next call.
    plat_set_clear_colour(kClear);
    EXPECT_EQ(process_menu_entries(), 11);
    EXPECT_EQ(menu_entry_list.at(1).state, 1);
    EXPECT_EQ(menu_entry_list.at(2).state, 0);
    EXPECT_EQ(read_code_text(30, 100, 10, 8, 90), "Open") << "the released entry in font 9";
    EXPECT_EQ(read_code_text(20, 130, 10, 8, 80), "Saving");

    struct Case {
        float x, y, button1, prev;
        float result;
    };
    // The first four releases lie exactly on an edge of "Open" and miss. The next three are inside
    // but not a release. The last three try "Saving", whose area begins at x 20: 21 and 25 answer
    // 12, while 15 is outside.
    const Case cases[] = {{30, 104, 0, 1, 0},  {70, 104, 0, 1, 0}, {50, 100, 0, 1, 0}, {50, 108, 0, 1, 0},
                          {50, 104, 1, 1, 0},  {50, 104, 0, 0, 0}, {50, 104, 1, 0, 0}, {21, 131, 0, 1, 12},
                          {25, 131, 0, 1, 12}, {15, 131, 0, 1, 0}};
    for (const Case& c : cases) {
        touch(0, c.x, c.y, c.button1, c.prev);
        EXPECT_EQ(process_menu_entries(), c.result) << c.x << ", " << c.y << " buttons " << c.button1 << c.prev;
    }
    EXPECT_EQ(menu_entry_list.at(1).state, 0) << "back to 0 in a frame without release";
}

TEST_F(LabelsAndMenus, OnPageOneTwoEntriesGiveWayToTheirSections) {
    load_code_font(8, 10, 8, 80);
    load_code_font(9, 10, 8, 90);
    plat_set_font(8);
    add_menu_entry(1, 1, PlatStr("One"), 20, 100);
    add_menu_entry(1, 2, PlatStr("Two"), 20, 130);
    add_menu_entry(1, 3, PlatStr("Three"), 20, 160);
    current_page = 1;
    struct Case {
        float section;
        bool one, two;
    };
    // Section 1 takes away "One" and section 4 "Two"; sections 0 and 2 take away neither. A
    // missing entry cannot be hit either, so the release over "One" answers 0 in section 1.
    const Case cases[] = {{0, true, true}, {1, false, true}, {4, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "section " << c.section);
        current_section = c.section;
        plat_set_clear_colour(kClear);
        touch(0, 35, 104, 0, 1);  // over "One"
        EXPECT_EQ(process_menu_entries(), c.one ? 1 : 0);
        // The column is as wide as "Three": the shorter two are drawn 10 right.
        EXPECT_EQ(read_code_text(30, 100, 10, 8, 90), c.one ? "One" : "");
        EXPECT_EQ(read_code_text(30, 130, 10, 8, 80), c.two ? "Two" : "");
        EXPECT_EQ(read_code_text(20, 160, 10, 8, 80), "Three");
    }
    current_page = 2;
    current_section = 1;
    menu_entry_list.at(1).page = 2;
    // Alone on page 2, "One" sets the column width itself and is drawn at x 20 instead of 30, so x
    // 25 now hits it.
    touch(0, 25, 104, 0, 1);
    EXPECT_EQ(process_menu_entries(), 1) << "the rule holds on page 1 only";
}

TEST_F(LabelsAndMenus, TheLastEntryWithValueZeroIsFound) {
    EXPECT_EQ(find_menu_entry_value_zero(), 0);
    add_menu_entry(1, 5, PlatStr("a"), 0, 0);
    EXPECT_EQ(find_menu_entry_value_zero(), 0);
    add_menu_entry(1, 0, PlatStr("b"), 0, 0);
    add_menu_entry(2, 0, PlatStr("c"), 0, 0);
    add_menu_entry(1, 6, PlatStr("d"), 0, 0);
    // Entries are numbered from 1, which leaves 0 free to mean that none was found. Entries 2 and
    // 3 both have value 0, and the later one is the answer.
    EXPECT_EQ(find_menu_entry_value_zero(), 3);
}

TEST_F(LabelsAndMenus, TheFiftiethEntryEndsTheProgram) {
    // Entries are stored from index 1. The list takes 49 of them, and the next index is out of
    // bounds, which ends the program instead of growing the list.
    for (int i = 1; i <= 49; ++i) add_menu_entry(1, static_cast<float>(i), PlatStr("x"), 0, 0);
    EXPECT_THROW(add_menu_entry(1, 50, PlatStr("x"), 0, 0), ProgramEnded);
    EXPECT_TRUE(ended_out_of_bounds());
}

}  // namespace
