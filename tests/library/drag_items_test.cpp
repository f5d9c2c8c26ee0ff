// Draggable items: press, hold, release and leave; the strict hit test; pages
// and orientations; and the three looks, read back from the headless renderer.
#include <gtest/gtest.h>

#include <vector>

#include "app/globals.h"
#include "library/drag_items.h"
#include "support/display_fixture.h"

namespace {

// Feeds the draggable-item routine one made-up frame at a time and checks the item's fields and
// the pixels drawn. A test fills the global item list, writes a touch point's position with its
// present and previous button, calls process_drag_items and reads the results. The item's state is
// 1 on a press, 5 while held, 3 on release and 0 when idle. List, page and orientation are
// globals, so the fixture resets them around each test. Frames within a test build on one another,
// because items keep their fields between calls.
class DragItems : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this one has to
        // stop by itself before it touches the display.
        if (HasFatalFailure()) return;
        drag_page = 0;
        app_state.at(0).orientation_angle = 0;
        plat_set_clear_colour(0);
    }
    void TearDown() override {
        drag_page = 0;
        app_state.at(0).orientation_angle = 0;
        drag_item_list.redim(0);
        DisplayTest::TearDown();
    }
    // Items at x 10, y 10, 100 x 50, on page 0, upright, drawn in the style.
    static void make_items(int count, float style = 99) {
        // Page, orientation mode, sprite, caption and alpha are left as dim makes them; tests that
        // need other values set them afterwards.
        drag_item_list.dim(count);
        for (int k = 0; k < count; ++k) {
            drag_item& d = drag_item_list.at(k);
            d.x = 10;
            d.y = 10;
            d.width = 100;
            d.height = 50;
            // The default of 99 is none of the drawn styles 0, -1 and -2, so tests of the fields
            // alone need no sprite.
            d.style = style;
        }
    }
    // The two button values choose the phase: 1, 0 is a press, 1, 1 a hold, 0, 1 a release and 0,
    // 0 no touch. The previous value is written by hand, so a test can start in any phase.
    static void touch(int point, float x, float y, float button1, float prev_button1) {
        struct touch_state& p = touch_state.at(point);
        p.x = x;
        p.y = y;
        p.button1 = button1;
        p.prev_button1 = prev_button1;
    }
    // A sprite of one colour (0xAABBGGRR pixels).
    static void solid_sprite(int sprite, int width, int height, int pixel) {
        PlatArr<int> pixels;
        pixels.dim(width * height);
        for (int i = 0; i < width * height; ++i) pixels.at(i) = pixel;
        ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, width, height), 1);
    }
};

TEST_F(DragItems, APressHoldAndReleaseReportThePositionAndTheDistanceDragged) {
    make_items(1);
    struct Frame {
        float x, y, button1, prev_button1;
        float state, press_x, press_y, drag_dx, drag_dy, touch_fraction;
    };
    // The order matters, since later rows expect values left by earlier ones. The fraction is (x -
    // 10) / 100, so 35 gives 0.25, and the drag is the distance from the press, 60 - 35 = 25 and
    // 30 - 20 = 10. A release clears the drag but keeps the press position.
    const Frame frames[] = {
        {35, 20, 1, 0, 1, 35, 20, 0, 0, 0.25f},   // press
        {60, 30, 1, 1, 5, 35, 20, 25, 10, 0.5f},  // hold, dragged right and down
        {60, 30, 1, 1, 5, 35, 20, 25, 10, 0.5f},  // still held
        {60, 30, 0, 1, 3, 35, 20, 0, 0, 0.5f},    // release
        {80, 30, 0, 0, 0, 35, 20, 0, 0, 0.5f},    // idle inside: the fraction stays
        {10, 30, 1, 0, 0, 35, 20, 0, 0, 0.5f},    // on the left edge: outside
        {110, 30, 1, 0, 0, 35, 20, 0, 0, 0.5f},   // on the right edge
        {50, 10, 1, 0, 0, 35, 20, 0, 0, 0.5f},    // on the top edge
        {50, 60, 1, 0, 0, 35, 20, 0, 0, 0.5f},    // on the bottom edge
        {10.5f, 59.5f, 1, 0, 1, 10.5f, 59.5f, 0, 0, 0.005f},  // just inside a corner
    };
    int n = 0;
    for (const Frame& f : frames) {
        touch(0, f.x, f.y, f.button1, f.prev_button1);
        EXPECT_EQ(process_drag_items(0), 0.0f);
        const drag_item& d = drag_item_list.at(0);
        EXPECT_EQ(d.state, f.state) << "frame " << n;
        EXPECT_EQ(d.press_x, f.press_x) << "frame " << n;
        EXPECT_EQ(d.press_y, f.press_y) << "frame " << n;
        EXPECT_EQ(d.drag_dx, f.drag_dx) << "frame " << n;
        EXPECT_EQ(d.drag_dy, f.drag_dy) << "frame " << n;
        EXPECT_FLOAT_EQ(d.touch_fraction, f.touch_fraction) << "frame " << n;
        EXPECT_EQ(d.x, 10) << "the item never moves";
        ++n;
    }
}

TEST_F(DragItems, AReleaseTakesTheFractionWhereTheFingerLifts) {
    make_items(1);
    touch(0, 35, 20, 1, 0);  // pressed at a quarter of the width
    process_drag_items(0);
    touch(0, 60, 20, 1, 1);  // held at a half
    process_drag_items(0);
    touch(0, 85, 20, 0, 1);  // lifted at three quarters
    process_drag_items(0);
    const drag_item& d = drag_item_list.at(0);
    EXPECT_EQ(d.state, 3);
    EXPECT_FLOAT_EQ(d.touch_fraction, 0.75f);
}

TEST_F(DragItems, LeavingWhileHeldIsIdleAtOnceWithoutARelease) {
    make_items(1);
    touch(0, 35, 20, 1, 0);
    process_drag_items(0);
    touch(0, 60, 20, 1, 1);
    process_drag_items(0);
    // The right edge is at 110, so 150 misses the item. Only the state changes; the drag stays at
    // 60 - 35 = 25.
    touch(0, 150, 20, 1, 1);  // the finger slid off the item
    process_drag_items(0);
    const drag_item& d = drag_item_list.at(0);
    EXPECT_EQ(d.state, 0);
    EXPECT_EQ(d.drag_dx, 25) << "the other fields keep their values";
    EXPECT_EQ(d.touch_fraction, 0.5f);
    // A release counts only over the item, so state 3 is not reported here.
    touch(0, 150, 20, 0, 1);  // and lifted outside
    process_drag_items(0);
    EXPECT_EQ(d.state, 0);
}

TEST_F(DragItems, TheOrientationFlagMatchesModesToAngles) {
    struct Case {
        float angle;
        float mode_0, mode_1, mode_2;
    };
    // Angles are matched exactly and not wrapped: 360 and -90 fit no mode although they equal 0
    // and 270 as turns.
    const Case cases[] = {
        {0, 1, 0, 0}, {180, 1, 0, 0}, {90, 0, 1, 0}, {270, 0, 1, 0}, {45, 0, 0, 0}, {360, 0, 0, 0}, {-90, 0, 0, 0},
    };
    for (const Case& c : cases) {
        app_state.at(0).orientation_angle = c.angle;
        EXPECT_EQ(orientation_flag(0), c.mode_0) << c.angle;
        EXPECT_EQ(orientation_flag(1), c.mode_1) << c.angle;
        EXPECT_EQ(orientation_flag(2), c.mode_2) << c.angle;
    }
}

TEST_F(DragItems, OnlyItemsOfTheDragPageAndTheScreensOrientationAreHandled) {
    make_items(4, -2);
    drag_item_list.at(1).orientation_mode = 1;
    drag_item_list.at(2).page = 3;
    drag_item_list.at(3).page = 3;
    drag_item_list.at(3).orientation_mode = 1;
    // 5 serves as a marker: a skipped item keeps it, while a handled one goes to 1 because the
    // touch below is a press inside all four.
    for (int k = 0; k < 4; ++k) drag_item_list.at(k).state = 5;
    app_state.at(0).orientation_angle = 90;
    drag_page = 3;
    touch(0, 35, 20, 1, 0);
    process_drag_items(0);
    const float want[4] = {5, 5, 5, 1};  // only the turned item of page 3
    for (int k = 0; k < 4; ++k) EXPECT_EQ(drag_item_list.at(k).state, want[k]) << "item " << k;
    // The skipped items draw nothing: the one drawn is pressed, so yellow.
    EXPECT_TRUE(pixel_near(12, 12, rgb(89, 89, 0), 2));
}

TEST_F(DragItems, OtherTouchPointsUpdateButDrawNothing) {
    make_items(1, -2);
    touch(0, 200, 200, 0, 0);
    for (int point = 1; point <= 4; ++point) {
        // The x differs per point, so press_x proves that the position came from the point asked
        // for.
        touch(point, 35 + point, 20, 1, 0);
        plat_set_clear_colour(rgb(0, 0, 40));
        process_drag_items(static_cast<float>(point));
        EXPECT_EQ(drag_item_list.at(0).state, 1) << "point " << point;
        EXPECT_EQ(drag_item_list.at(0).press_x, 35 + point);
        EXPECT_TRUE(pixel_near(12, 12, rgb(0, 0, 40))) << "point " << point;
        EXPECT_TRUE(pixel_near(60, 35, rgb(0, 0, 40))) << "point " << point;
    }
}

TEST_F(DragItems, ATouchPointOutsideZeroToFourEndsTheProgram) {
    make_items(1);
    for (float point : {5.0f, -1.0f}) {
        // The fixture is restarted by hand so that the second value does not run on what the first
        // ended program left. TearDown empties the list, so the items must be made again.
        TearDown();
        SetUp();
        make_items(1);
        EXPECT_THROW(process_drag_items(point), ProgramEnded) << point;
        const std::string log = error_log();
        EXPECT_NE(log.find("bounds: "), std::string::npos) << point;
        EXPECT_NE(log.find("end of program: 0009 out of bounds"), std::string::npos) << log;
    }
}

TEST_F(DragItems, ATintedRectangleIsRedAtRestAndFollowsTheStateInGreen) {
    make_items(1, -2);
    struct Case {
        float state;
        int green;    // (state x 255) AND 255
    };
    // 5 * 255 = 1275, which is 4 * 256 + 251; 3 * 255 = 765, which is 2 * 256 + 253.
    const Case cases[] = {{0, 0}, {5, 251}, {3, 253}};
    for (const Case& c : cases) {
        // A touch that leaves the item in the state: idle, held, released.
        if (c.state == 0) touch(0, 35, 20, 0, 0);
        if (c.state == 5) touch(0, 35, 20, 1, 1);
        if (c.state == 3) touch(0, 35, 20, 0, 1);
        plat_set_clear_colour(0);
        process_drag_items(0);
        ASSERT_EQ(drag_item_list.at(0).state, c.state);
        // Blended at 0.35 over black: 255 gives 89.
        const int green = c.green * 89 / 255;
        // For the held state the green is 251 * 89 / 255 = 87; the tolerance of 2 absorbs rounding
        // in the blend.
        EXPECT_TRUE(pixel_near(11, 11, rgb(89, green, 0), 2)) << "state " << c.state;
        EXPECT_TRUE(pixel_near(109, 59, rgb(89, green, 0), 2)) << "state " << c.state;
        EXPECT_TRUE(pixel_near(110, 30, 0)) << "100 wide";
        EXPECT_TRUE(pixel_near(50, 60, 0)) << "50 high";
    }
    // The blend value is back at 0 afterwards.
    plat_fill_rect(200, 200, 4, 4, rgb(0, 0, 255));
    // With the 0.35 blend still set, this blue would come out near 89.
    EXPECT_TRUE(pixel_near(201, 201, rgb(0, 0, 255)));
}

TEST_F(DragItems, ATintedRectangleCarriesItsCaptionCentred) {
    make_items(1, -2);
    drag_item_list.at(0).caption = PlatStr("OK");
    // A touch far away keeps the item idle and its rectangle free of green, so green marks the
    // caption's ink.
    touch(0, 200, 200, 0, 0);
    process_drag_items(0);
    // Around the centre (60, 35) the caption's white ink lies over the red.
    int left = 0, right = 0, elsewhere = 0;
    // Both loops run one pixel past the rectangle, so ink just over its edge counts as elsewhere.
    for (int y = 10; y < 61; ++y) {
        for (int x = 10; x < 111; ++x) {
            const int p = plat_test_read_pixel(x, y);
            if (green_of(p) < 60) continue;  // red, or blended ink edges
            // With a font height of 0 the caption's top is at the centre.
            if (x >= 46 && x < 60 && y >= 35 && y < 52) {
                ++left;
            } else if (x >= 60 && x < 74 && y >= 35 && y < 52) {
                ++right;
            } else {
                ++elsewhere;
            }
        }
    }
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(DragItems, ASpriteItemShowsItsPositionBarAndCaptionAndFadesWhileHeld) {
    make_items(1, 0);
    solid_sprite(20, 100, 50, static_cast<int>(0xFFFF0000u));  // blue
    drag_item& d = drag_item_list.at(0);
    d.sprite = 20;
    d.caption = PlatStr("Vol");
    touch(0, 35, 20, 1, 0);  // a press at a quarter of the width
    process_drag_items(0);
    EXPECT_TRUE(pixel_near(12, 40, rgb(0, 0, 255)));
    // Columns 34 and 37 lie directly beside the two-pixel bar at 35 and 36, which fixes its width.
    EXPECT_TRUE(pixel_near(34, 40, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(35, 10, rgb(255, 255, 0))) << "the bar at x 10 + 25";
    EXPECT_TRUE(pixel_near(36, 59, rgb(255, 255, 0))) << "2 wide, as high as the item";
    EXPECT_TRUE(pixel_near(37, 40, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(35, 60, 0));
    int caption_ink = 0;
    for (int y = 0; y < 10; ++y) {
        // The item starts at y 10, so anything not black above it belongs to the caption.
        for (int x = 10; x < 31; ++x) caption_ink += plat_test_read_pixel(x, y) != 0 ? 1 : 0;
    }
    EXPECT_GT(caption_ink, 5) << "the caption from 10, 0";

    plat_set_clear_colour(0);
    touch(0, 85, 20, 1, 1);  // held, at three quarters
    process_drag_items(0);
    EXPECT_TRUE(pixel_near(12, 40, rgb(0, 0, 127), 2)) << "the item's blend value less 0.5";
    // The bar stands at 10 + 75. Half of yellow gives 127 in red and green, and half of the
    // already faded blue 127 leaves 63.
    EXPECT_TRUE(pixel_near(85, 40, rgb(127, 127, 63), 2)) << "the bar too, over the faded sprite";

    plat_set_clear_colour(0);
    // A negative alpha gives the opacity by its size: 0.2 * 255 = 51. Had the held item's 0.5
    // still been taken off, the blue would be near 178.
    d.alpha = -0.2f;
    touch(0, 85, 20, 0, 1);  // released
    process_drag_items(0);
    EXPECT_TRUE(pixel_near(12, 40, rgb(0, 0, 51), 2)) << "the item's own blend value";
    plat_fill_rect(200, 200, 4, 4, rgb(0, 0, 255));
    EXPECT_TRUE(pixel_near(201, 201, rgb(0, 0, 255))) << "opaque again afterwards";
}

TEST_F(DragItems, AnAnimationItemLooksPressedInWhileHeld) {
    make_items(1, -1);
    solid_sprite(21, 20, 20, static_cast<int>(0xFF00FF00u));  // green
    drag_item_list.at(0).sprite = 21;
    struct Case {
        float button1, prev_button1;
        int first_x;  // the sprite's first column
    };
    // Only the held frame shifts the sprite, by one pixel both right and down.
    const Case cases[] = {{1, 0, 10}, {1, 1, 11}, {0, 1, 10}};
    for (const Case& c : cases) {
        // Needed before each frame: the unshifted sprite of the press would otherwise still fill
        // column and row 10 when the held frame expects them black.
        plat_set_clear_colour(0);
        touch(0, 35, 20, c.button1, c.prev_button1);
        process_drag_items(0);
        EXPECT_TRUE(pixel_near(c.first_x, c.first_x, rgb(0, 255, 0)));
        EXPECT_TRUE(pixel_near(c.first_x - 1, c.first_x, 0));
        EXPECT_TRUE(pixel_near(c.first_x, c.first_x - 1, 0));
        EXPECT_TRUE(pixel_near(c.first_x + 19, c.first_x + 19, rgb(0, 255, 0)));
    }
}

TEST_F(DragItems, OtherStylesAreNotDrawnButStillUpdate) {
    make_items(1, 1);
    drag_item_list.at(0).sprite = 21;
    // The slot holds a real sprite, so a blank screen shows that the style was refused and not
    // that there was nothing to draw.
    solid_sprite(21, 20, 20, static_cast<int>(0xFF00FF00u));
    touch(0, 35, 20, 1, 0);
    process_drag_items(0);
    EXPECT_EQ(drag_item_list.at(0).state, 1);
    for (int y = 0; y < 70; y += 3) {
        // Sampling every third pixel is enough, as a 20 by 20 sprite cannot fall between the
        // samples.
        for (int x = 0; x < 120; x += 3) ASSERT_TRUE(pixel_near(x, y, 0));
    }
}

}  // namespace
