// Screen modes, the turn between orientations (started by tilt or by scan
// code 57 from the input script) and the full-screen picture read back.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "library/screen_modes.h"
#include "support/display_fixture.h"

namespace {

// The tests set the shared application state directly, call one of the screen functions and check
// the state or the pixels that result. Sizes come from a mode number or from the orientation
// angle. A turn advances ten degrees per call of update_orientation until it reaches a quarter
// angle, and orientation_resize decides whether the arrival also changes the screen size. The
// fixture starts each test from a 240 x 320 screen with that flag cleared. The last tests draw a
// sprite with four coloured quarters and probe single pixels to see how it was placed.
class ScreenModes : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        orientation_resize = 0;
        struct app_state& s = app_state.at(0);
        s.screen_width = 240;
        s.screen_height = 320;
        s.half_width = 120;
        s.half_height = 160;
    }
    static struct app_state& state() { return app_state.at(0); }
    static void expect_size(float w, float h, float hw, float hh, const std::string& what) {
        EXPECT_EQ(state().screen_width, w) << what;
        EXPECT_EQ(state().screen_height, h) << what;
        EXPECT_EQ(state().half_width, hw) << what;
        EXPECT_EQ(state().half_height, hh) << what;
    }
};

TEST_F(ScreenModes, EachModeSetsItsSizeAndOthersChangeNothing) {
    struct Case {
        float mode, width, height;
    };
    // The order matters: modes 7, 0 and 3.5 are unknown and must keep the 800 x 600 left by mode 6
    // just before them.
    const Case cases[] = {{1, 240, 320}, {2, 320, 240}, {3, 320, 480}, {4, 480, 320},
                          {5, 600, 800}, {6, 800, 600}, {7, 800, 600}, {0, 800, 600}, {3.5f, 800, 600}};
    for (const Case& c : cases) {
        EXPECT_EQ(set_screen_mode_size(c.mode), 0);
        // The halves stay at the fixture's 120 and 160, since setting a mode changes only the
        // width and the height.
        expect_size(c.width, c.height, 120, 160, "mode " + std::to_string(c.mode));
    }
}

TEST_F(ScreenModes, TheSizeOfAnAngleAndItsHalves) {
    struct Case {
        float angle, width, height;
    };
    // Only the four exact quarter angles have a size. Any other angle, even 360 or -90, which
    // point the same way as 0 and 270, sets the size to zero and does not keep the old one.
    const Case cases[] = {{0, 480, 320}, {180, 480, 320}, {90, 320, 480}, {270, 320, 480},
                          {45, 0, 0},    {360, 0, 0},     {-90, 0, 0}};
    for (const Case& c : cases) {
        state().orientation_angle = c.angle;
        EXPECT_EQ(apply_orientation_size(), 0);
        expect_size(c.width, c.height, c.width / 2, c.height / 2, "angle " + std::to_string(c.angle));
    }
}

// Calls update_orientation until the turn has arrived; answers the angles
// after each call.
std::string angles_of_turn() {
    std::string out;
    // A quarter turn takes nine calls, so the limit of twelve is never reached by a normal turn
    // and only keeps a turn that fails to arrive from looping for ever.
    for (int call = 0; call < 12; ++call) {
        update_orientation();
        out += std::to_string(static_cast<int>(app_state.at(0).orientation_angle)) + " ";
        // The direction returns to 0 in the same call that reaches the target angle, so the
        // arrival angle is still recorded.
        if (app_state.at(0).turn_direction == 0) break;
    }
    return out;
}

TEST_F(ScreenModes, ATiltBeyondNineTenthsTurnsInNineStepsOfTenDegrees) {
    struct Case {
        float tilt, from;
        const char* angles;
    };
    // The sign of the tilt picks the target, 90 for positive and 270 for negative, and the
    // starting angle decides which way to go. From 0 towards 270 the angle wraps, so the first
    // step is 350.
    const Case cases[] = {
        {0.95f, 0, "10 20 30 40 50 60 70 80 90 "},
        {0.95f, 180, "170 160 150 140 130 120 110 100 90 "},
        {-0.95f, 180, "190 200 210 220 230 240 250 260 270 "},
        {-0.95f, 0, "350 340 330 320 310 300 290 280 270 "},
    };
    for (const Case& c : cases) {
        // The previous case leaves the flag at 1, so it has to be cleared for the check below to
        // mean anything.
        orientation_resize = 0;
        state().orientation_angle = c.from;
        state().turn_direction = 0;
        state().tilt = c.tilt;
        state().screen_width = 240;
        state().screen_height = 320;
        EXPECT_EQ(angles_of_turn(), c.angles) << "tilt " << c.tilt << " from " << c.from;
        EXPECT_EQ(state().turn_direction, 0);
        EXPECT_EQ(orientation_resize, 1);
    }
}

TEST_F(ScreenModes, TheScreenKeepsItsSizeWhileTurningAndTakesTheNewOneOnArrival) {
    state().tilt = 0.95f;
    // Eight calls reach 80 degrees. Until the ninth, both the size and its halves must stay as
    // they were.
    for (int call = 1; call <= 8; ++call) {
        update_orientation();
        expect_size(240, 320, 120, 160, "call " + std::to_string(call));
    }
    update_orientation();
    EXPECT_EQ(state().orientation_angle, 90);
    expect_size(320, 480, 160, 240, "arrived at 90");
    update_orientation();
    EXPECT_EQ(state().orientation_angle, 90) << "at rest with the tilt still held nothing starts at 90";
    expect_size(320, 480, 160, 240, "at rest");
}

TEST_F(ScreenModes, NoTurnStartsAtTheLimitOrFromASideAngle) {
    struct Case {
        float tilt, angle;
    };
    // The limit is strict, so a tilt of exactly 0.9 starts nothing. Beyond it a turn starts only
    // from 0 or 180, never from 90 or 270.
    const Case cases[] = {{0.9f, 0}, {-0.9f, 0}, {0.9f, 180}, {0.95f, 90}, {-0.95f, 90}, {0.95f, 270}, {0, 0}};
    for (const Case& c : cases) {
        state().orientation_angle = c.angle;
        state().turn_direction = 0;
        state().tilt = c.tilt;
        EXPECT_EQ(update_orientation(), 0);
        EXPECT_EQ(state().orientation_angle, c.angle) << "tilt " << c.tilt;
        EXPECT_EQ(state().turn_direction, 0);
        EXPECT_EQ(orientation_resize, 0);
        expect_size(240, 320, 120, 160, "no turn");
    }
}

TEST_F(ScreenModes, ScanCode57TurnsBackNinetyDegreesFromAnyAngleAtRest) {
    start("--script " + write_script("1 keydown 57\n"));
    // The script takes effect as frames are shown, so one frame must pass before the key reads as
    // held.
    plat_show_frame();
    ASSERT_EQ(plat_key_down(57), 1);
    state().tilt = 0.95f;  // the key wins over the tilt
    update_orientation();
    // The tilt alone would have turned forwards from 0 to 10. A direction of -1 and an angle of
    // 350 show that the key decided, and that the call which starts a turn also makes its first
    // step.
    EXPECT_EQ(state().turn_direction, -1);
    EXPECT_EQ(state().orientation_angle, 350);
    EXPECT_EQ(angles_of_turn(), "340 330 320 310 300 290 280 270 ");
    expect_size(320, 480, 160, 240, "arrived at 270");
    // The script never releases the key, so each arrival is followed by another turn on the next
    // call. It starts from 270 and 90 as well, where a tilt would do nothing.
    EXPECT_EQ(angles_of_turn(), "260 250 240 230 220 210 200 190 180 ");
    EXPECT_EQ(angles_of_turn(), "170 160 150 140 130 120 110 100 90 ");
    EXPECT_EQ(angles_of_turn(), "80 70 60 50 40 30 20 10 0 ");
    expect_size(480, 320, 240, 160, "arrived at 0");
}

TEST_F(ScreenModes, ATurnSetByTheApplicationMovesWithoutResizing) {
    state().orientation_angle = 90;
    // Setting the direction by hand leaves orientation_resize at 0, so the angle moves to 180 but
    // the arrival keeps the old size. Only turns started by the tilt or the key set the flag.
    state().turn_direction = 1;
    EXPECT_EQ(angles_of_turn(), "100 110 120 130 140 150 160 170 180 ");
    EXPECT_EQ(orientation_resize, 0);
    expect_size(240, 320, 120, 160, "no resize");
}

TEST_F(ScreenModes, CheckingTheAngleChangesNothing) {
    // The state is put in the middle of a turn, where a step or a resize made by the check would
    // show.
    state().orientation_angle = 40;
    state().turn_direction = 1;
    EXPECT_EQ(check_orientation_angle(), 0);
    EXPECT_EQ(state().orientation_angle, 40);
    EXPECT_EQ(state().turn_direction, 1);
    expect_size(240, 320, 120, 160, "check");
}

// Red is in the lowest byte and blue in the third. The clear colour matches none of the quarters,
// so an uncovered pixel cannot pass for part of the picture.
constexpr int kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kClear = 0x402010;

// A sprite of the given size whose quarters are red (top left), green (top
// right), blue (bottom left) and white (bottom right).
int quarters_sprite(int width, int height) {
    PlatArr<int> pixels;
    pixels.dim(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const int c = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
            // The top byte is filled by an unsigned operation because 0xFF000000 does not fit a
            // signed int. Pixels are stored row by row from the top.
            pixels.at(y * width + x) = static_cast<int>(0xFF000000u | static_cast<unsigned>(c));
        }
    }
    EXPECT_EQ(plat_sprite_from_pixels(pixels, 20, width, height), 1);
    return 20;
}

TEST_F(ScreenModes, AtAngleZeroAndAt270ThePictureCoversTheWholeScreen) {
    struct Probe {
        int x, y, colour;
    };
    struct Case {
        float angle, width, height;
        Probe probes[6];
    };
    const Case cases[] = {
        // Unturned: the screen pixel (x, y) shows the picture's (x, y).
        {0, 240, 320, {{10, 10, kRed}, {230, 10, kGreen}, {10, 310, kBlue}, {230, 310, kWhite},
                       {100, 140, kRed}, {140, 180, kWhite}}},
        // A 320 x 240 picture turned: the screen pixel (x, y) shows its (y, 240 - x).
        {270, 320, 240, {{200, 50, kRed}, {50, 50, kBlue}, {200, 250, kGreen}, {50, 250, kWhite},
                         {230, 10, kRed}, {10, 310, kWhite}}},
    };
    for (const Case& c : cases) {
        const int sprite = quarters_sprite(static_cast<int>(c.width), static_cast<int>(c.height));
        state().screen_width = c.width;
        state().screen_height = c.height;
        state().orientation_angle = c.angle;
        plat_set_clear_colour(kClear);
        EXPECT_EQ(draw_rotated_screen(static_cast<float>(sprite)), 0);
        for (const Probe& p : c.probes) EXPECT_TRUE(pixel_near(p.x, p.y, p.colour, 8)) << "angle " << c.angle;
    }
}

TEST_F(ScreenModes, AtTheOtherAnglesNothingIsDrawn) {
    const int sprite = quarters_sprite(240, 320);
    // The list has two quarter angles and one in the middle of a turn. At each of them the screen
    // must keep the clear colour.
    const float angles[] = {90, 180, 350};
    for (float angle : angles) {
        state().orientation_angle = angle;
        plat_set_clear_colour(kClear);
        draw_rotated_screen(static_cast<float>(sprite));
        // The steps of 29 and 23 spread 12 x 11 sample points over the screen, from the top row to
        // the bottom one, without reading every pixel.
        for (int y = 0; y < 320; y += 29) {
            for (int x = 0; x < 240; x += 23) ASSERT_TRUE(pixel_near(x, y, kClear)) << "angle " << angle;
        }
    }
}

}  // namespace
