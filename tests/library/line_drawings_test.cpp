// Grid lines, the sine curve and the splash picture, read back from the back
// buffer (and, for the splash, from the presented frame captured as PNG).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "library/line_drawings.h"
#include "support/display_fixture.h"
#include "support/png_reader.h"

namespace {

constexpr int kClear = 0x204060, kGrey = 0x3D3D3D;

class LineDrawings : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        plat_set_alpha(0);
        plat_set_clear_colour(kClear);
    }
    // The rows of column x (or the columns of row y) that hold the colour.
    static std::set<int> rows_at(int x, int colour) {
        // A set of exact coordinates shows missing and stray pixels alike, which a few single
        // probes would not.
        std::set<int> rows;
        for (int y = 0; y < 320; ++y) {
            if (plat_test_read_pixel(x, y) == colour) rows.insert(y);
        }
        return rows;
    }
    static std::set<int> columns_at(int y, int colour) {
        std::set<int> columns;
        for (int x = 0; x < 240; ++x) {
            if (plat_test_read_pixel(x, y) == colour) columns.insert(x);
        }
        return columns;
    }
};

TEST_F(LineDrawings, GridLinesStandEveryStepFromZeroToTheSizeInclusive) {
    // Column 13 and row 13 are multiples of neither step, so they cross the lines without running
    // along one; row 25 and column 40, being lines themselves, give the lengths: 0 to 200 is 201
    // pixels.
    EXPECT_EQ(draw_grid_lines(200, 100, 40, 25), 0);
    EXPECT_EQ(rows_at(13, kGrey), (std::set<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(columns_at(13, kGrey), (std::set<int>{0, 40, 80, 120, 160, 200}));
    EXPECT_EQ(columns_at(25, kGrey).size(), 201u) << "a horizontal line runs from 0 to the width";
    EXPECT_EQ(rows_at(40, kGrey).size(), 101u) << "a vertical line runs from 0 to the height";
    EXPECT_TRUE(pixel_near(201, 25, kClear));
    EXPECT_TRUE(pixel_near(40, 101, kClear));
}

TEST_F(LineDrawings, AStepOfZeroOrBelowDrawsNoLinesOfItsDirection) {
    draw_grid_lines(200, 100, 0, 25);
    EXPECT_EQ(rows_at(13, kGrey), (std::set<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(columns_at(13, kGrey), (std::set<int>{}));
    // The second half expects no horizontal lines at all, so the ones from the first call must be
    // wiped here.
    plat_set_clear_colour(kClear);
    draw_grid_lines(200, 100, 50, -5);
    EXPECT_EQ(rows_at(13, kGrey), (std::set<int>{}));
    EXPECT_EQ(columns_at(13, kGrey), (std::set<int>{0, 50, 100, 150, 200}));
}

TEST_F(LineDrawings, AFractionalStepLandsOnTruncatedLines) {
    draw_grid_lines(100, 10, 0, 2.5f);
    // The multiples of 2.5 are 0, 2.5, 5, 7.5 and 10; dropping the fraction gives these rows, and
    // the last equals the height and still counts.
    EXPECT_EQ(rows_at(50, kGrey), (std::set<int>{0, 2, 5, 7, 10}));
}

TEST_F(LineDrawings, TheSineCurveSwingsHalfItsHeightAboutItsStart) {
    // Length 183 and frequency 1 make the angle of point i exactly i degrees.
    const int colour = 0x00C0FF;
    // (183 - 3) / 180 is 1 degree a point, and half of 80 is a swing of 40, so point 90 lies at
    // row 100 + 40, y growing downwards. The colour goes through a float unharmed because 24-bit
    // integers are exact there.
    EXPECT_EQ(draw_sine_curve(10, 100, 183, 80, 1, static_cast<float>(colour)), 0);
    EXPECT_TRUE(pixel_near(10, 100, colour)) << "the first segment is the start point";
    EXPECT_EQ(rows_at(10 + 90, colour), (std::set<int>{140})) << "40 below at 90 degrees";
    EXPECT_EQ(rows_at(10 + 30, colour), (std::set<int>{120})) << "sin 30 = 0.5";
    EXPECT_TRUE(pixel_near(10 + 180, 100, colour));
    EXPECT_EQ(rows_at(10 + 183, colour), (std::set<int>{98})) << "sin 183 * 40 = -2.09, truncated to -2: above y";
    EXPECT_EQ(rows_at(10 + 184, colour), (std::set<int>{})) << "length + 1 points";
    for (int x = 0; x < 10; ++x) EXPECT_TRUE(pixel_near(x, 100, kClear));
}

TEST_F(LineDrawings, TheFrequencyScalesTheAngle) {
    // Length 93: (93 - 3) / 180 = 0.5 degrees per point, times 2.
    const int colour = 0xFF00FF;
    // Point 90 has the angle 90 * 0.5 * 2 = 90 degrees and lands at 150 + 50; point 45 has 45
    // degrees and lands at 150 + 35.
    draw_sine_curve(0, 150, 93, 100, 2, static_cast<float>(colour));
    EXPECT_EQ(rows_at(90, colour), (std::set<int>{200}));
    EXPECT_EQ(rows_at(45, colour), (std::set<int>{185})) << "trunc(sin 45 * 50) = 35";
}

class SplashWait : public DisplayTest {};

TEST_F(SplashWait, TheSpriteIsShownOnBlackUntilATap) {
    const std::string frames = root + "/frame-%d.png";
    start("--script " + write_script("3 press 1\n") + " --capture 1 --capture-to " + frames);
    PlatArr<int> pixels;
    pixels.dim(20 * 10);
    for (int i = 0; i < 200; ++i) pixels.at(i) = static_cast<int>(0xFF00FF00u);
    ASSERT_EQ(plat_sprite_from_pixels(pixels, 7, 20, 10), 1);
    // White beforehand makes the black found around the sprite the work of show_splash_wait
    // itself.
    plat_set_clear_colour(0xFFFFFF);
    EXPECT_EQ(show_splash_wait(7), 0);
    EXPECT_EQ(plat_test_frames_presented(), 1);
    const RgbPicture p = read_png_rgb(root + "/frame-1.png");
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.at(0, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(p.at(19, 9), (Rgb{0, 255, 0}));
    // The sprite covers columns 0 to 19 and rows 0 to 9, so this and the next point are the first
    // ones past its right and bottom edges.
    EXPECT_EQ(p.at(20, 9), (Rgb{0, 0, 0}));
    EXPECT_EQ(p.at(5, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(p.at(239, 319), (Rgb{0, 0, 0}));
}

TEST_F(SplashWait, WithoutATapToComeTheProgramEnds) {
    start("--script " + write_script("# nothing\n"));
    EXPECT_THROW(show_splash_wait(7), ProgramEnded);
}

}  // namespace
