// The small rectangle, sprite, ellipse and point-view helpers, read back from
// the real renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/draw_helpers.h"
#include "support/display_fixture.h"
#include "tests/library/drawing_checks.h"

namespace {

using namespace drawing_checks;

class DrawHelpers : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        clear_screen();
    }
    void TearDown() override {
        plat_set_font(0);
        DisplayTest::TearDown();
    }
};

// Every pixel of [x0, x1) x [y0, y1) is the colour given by the rule.
template <class Rule>
void expect_region(int x0, int y0, int x1, int y1, Rule rule) {
    int wrong = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!pixel_near(x, y, rule(x, y))) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

bool in(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

TEST_F(DrawHelpers, ARectangleFromNumbersIsTruncated) {
    EXPECT_EQ(fill_rect_from_numbers(10.9f, 20.9f, 30.9f, 10.5f, 255.9f), 0);
    expect_region(0, 0, 60, 40, [](int x, int y) { return in(x, y, 10, 20, 40, 30) ? kRed : kBackground; });
}

TEST_F(DrawHelpers, TheFrameIsThicknessWideLeftAndTopAndOneAndAHalfRightAndBottom) {
    EXPECT_EQ(draw_framed_rect(10, 10, 100, 50, kGreen, kBlue, 4), 0);
    // Frame (8, 8, 102, 52), fill (12, 12, 92, 42).
    expect_region(0, 0, 130, 80, [](int x, int y) {
        if (in(x, y, 12, 12, 104, 54)) return kGreen;
        if (in(x, y, 8, 8, 110, 60)) return kBlue;
        return kBackground;
    });
}

TEST_F(DrawHelpers, AFrameOfThicknessZeroLeavesOnlyTheFill) {
    draw_framed_rect(10, 10, 100, 50, kGreen, kBlue, 0);
    expect_region(0, 0, 130, 80, [](int x, int y) { return in(x, y, 10, 10, 110, 60) ? kGreen : kBackground; });
}

TEST_F(DrawHelpers, APivotAtTheCentrePutsTheTenthSizeSpriteOnThePointAtEveryAngle) {
    solid_sprite(9, 100, 100, kRed);
    for (float angle : {0.0f, 30.0f, 90.0f, 200.0f, -45.0f}) {
        clear_screen();
        EXPECT_EQ(draw_sprite_about_pivot(9, 120, 160, 50, 50, angle), 0);
        EXPECT_TRUE(pixel_near(120, 160, kRed)) << "angle " << angle;
        EXPECT_TRUE(pixel_near(117, 157, kRed)) << "angle " << angle;
        EXPECT_TRUE(pixel_near(122, 162, kRed)) << "angle " << angle;
        const int drawn = count_colour(0, 0, 240, 320, kRed);
        EXPECT_GT(drawn, 80) << "angle " << angle;
        EXPECT_LT(drawn, 125) << "angle " << angle;
        EXPECT_EQ(count_colour(112, 152, 129, 169, kRed), drawn) << "angle " << angle;
    }
}

TEST_F(DrawHelpers, ThePlacementTurnsThePivotOntoThePoint) {
    solid_sprite(9, 100, 100, kRed);
    struct Case {
        float x, y, pivot_x, pivot_y, angle;
        int centre_x, centre_y;  // where the drawn tenth-size sprite is centred
    };
    const Case cases[] = {
        // The top-left corner as pivot: unturned the centre is 50, 50 on.
        {60, 80, 0, 0, 0, 110, 130},
        // A quarter turn takes the top-left corner to the bottom left.
        {60, 200, 0, 0, 90, 110, 150},
        // A half turn takes it to the bottom right.
        {160, 200, 0, 0, 180, 110, 150},
        // The middle of the right edge, turned a quarter: it goes to the top.
        {120, 100, 100, 50, 90, 120, 150},
    };
    for (const Case& c : cases) {
        clear_screen();
        draw_sprite_about_pivot(9, c.x, c.y, c.pivot_x, c.pivot_y, c.angle);
        // The tenth-size square, within a pixel of truncation.
        EXPECT_TRUE(pixel_near(c.centre_x, c.centre_y, kRed)) << "angle " << c.angle;
        EXPECT_TRUE(pixel_near(c.centre_x - 3, c.centre_y - 3, kRed)) << "angle " << c.angle;
        EXPECT_TRUE(pixel_near(c.centre_x + 2, c.centre_y + 2, kRed)) << "angle " << c.angle;
        const int drawn = count_colour(0, 0, 240, 320, kRed);
        EXPECT_EQ(count_colour(c.centre_x - 7, c.centre_y - 7, c.centre_x + 8, c.centre_y + 8, kRed), drawn)
            << "angle " << c.angle;
        EXPECT_GT(drawn, 80) << "angle " << c.angle;
    }
}

TEST_F(DrawHelpers, AnEmptySpriteSlotDrawsNothing) {
    draw_sprite_about_pivot(200, 120, 160, 5, 5, 30);
    EXPECT_EQ(count_other_than(kBackground), 0);
}

TEST_F(DrawHelpers, APartOfTheSpriteIsStretchedOntoTheRectangle) {
    quadrant_sprite(5, 16, kRed, kGreen, kBlue, kYellow);
    EXPECT_EQ(draw_sprite_part_quad(5, 20, 30, 80, 40, 16, 16), 0);
    expect_region(0, 0, 120, 90, [](int x, int y) {
        if (!in(x, y, 20, 30, 100, 70)) return kBackground;
        const bool right = x >= 60, bottom = y >= 50;
        return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
    });

    // The top-left quarter of the sprite alone over the whole rectangle.
    clear_screen();
    draw_sprite_part_quad(5, 20, 30, 80, 40, 8, 8);
    expect_region(0, 0, 120, 90, [](int x, int y) { return in(x, y, 20, 30, 100, 70) ? kRed : kBackground; });
}

// Inside the ellipse about (cx, cy) the colour, outside it the background,
// with a margin of a few percent at the rim.
void expect_ellipse(float cx, float cy, float rx, float ry, int colour) {
    int wrong = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            const double d = std::sqrt(nx * nx + ny * ny);
            if (d < 0.85) {
                if (!pixel_near(x, y, colour)) ++wrong;
            } else if (d > 1.15) {
                if (!pixel_near(x, y, kBackground)) ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "ellipse about (" << cx << ", " << cy << ")";
}

TEST_F(DrawHelpers, TheEllipseIsCentredOnItsHub) {
    struct Case {
        float hub_angle;
        float centre_x, centre_y;
    };
    for (const Case& c : {Case{0, 120, 100}, Case{180, 80, 100}, Case{90, 100, 110}}) {
        clear_screen();
        EXPECT_EQ(draw_filled_ellipse(100, 100, 20, 10, c.hub_angle, kGreen, -1), 0);
        expect_ellipse(c.centre_x, c.centre_y, 20, 10, kGreen);
    }
}

TEST_F(DrawHelpers, TheEllipseSpansTwiceItsRadiiToWithinAPixel) {
    // The box the ellipse fills, [x0, x1) x [y0, y1). The fast cosine and
    // sine peak at 0.99988, so the rim's extremes fall a few thousandths of a
    // pixel inside the full radii; the renderer takes a vertex just short of
    // a pixel edge to the pixel before, so the last column or row of the box
    // may stay empty. Nothing lies further out, and nothing further in is
    // missing.
    struct Case {
        float x, y, radius_x, radius_y, hub_angle;
        int x0, y0, x1, y1;
    };
    const Case cases[] = {
        {100, 100, 20, 10, 0, 100, 90, 140, 110},
        {100, 100, 20, 10, 180, 60, 90, 100, 110},
        {50, 60, 40, 30, 0, 50, 30, 130, 90},
        {120, 160, 10, 50, 0, 120, 110, 140, 210},
    };
    for (const Case& c : cases) {
        clear_screen();
        draw_filled_ellipse(c.x, c.y, c.radius_x, c.radius_y, c.hub_angle, kGreen, -1);
        int left = 999, right = -1, top = 999, bottom = -1;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 240; ++x) {
                if (plat_test_read_pixel(x, y) == kBackground) continue;
                left = x < left ? x : left;
                right = x > right ? x : right;
                top = y < top ? y : top;
                bottom = y > bottom ? y : bottom;
            }
        }
        SCOPED_TRACE(::testing::Message() << "ellipse about (" << c.x << ", " << c.y << "), hub " << c.hub_angle);
        EXPECT_GE(left, c.x0 - 1);
        EXPECT_LE(left, c.x0);
        EXPECT_GE(right, c.x1 - 2);
        EXPECT_LE(right, c.x1 - 1);
        EXPECT_GE(top, c.y0 - 1);
        EXPECT_LE(top, c.y0);
        EXPECT_GE(bottom, c.y1 - 2);
        EXPECT_LE(bottom, c.y1 - 1);
        // The row and the column through the centre are drawn from end to end.
        const int cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
        EXPECT_EQ(count_colour(c.x0, cy, c.x1 - 1, cy + 1, kGreen), c.x1 - 1 - c.x0);
        EXPECT_EQ(count_colour(cx, c.y0, cx + 1, c.y1 - 1, kGreen), c.y1 - 1 - c.y0);
    }
}

TEST_F(DrawHelpers, ThePointViewShowsSquaresAndJoinsEachPointToTheOneBefore) {
    plat_set_font(7);  // an empty font slot prints nothing
    PlatArr<float> points;
    points.dim(3, 5);
    const float xy[3][2] = {{20, 20}, {100, 40}, {60, 120}};
    for (int i = 0; i < 3; ++i) {
        points.at(i, 0) = xy[i][0];
        points.at(i, 1) = xy[i][1];
    }
    EXPECT_EQ(show_point_array(points, 10, 5), 0);
    // Squares at (30, 25), (110, 45), (70, 125).
    for (int i = 0; i < 3; ++i) {
        const int x = static_cast<int>(xy[i][0]) + 10, y = static_cast<int>(xy[i][1]) + 5;
        EXPECT_EQ(count_colour(x, y, x + 5, y + 5, kBlue), 25) << "point " << i;
    }
    // Lines 1 to 0 and 2 to 1, none from 2 back to 0.
    EXPECT_TRUE(colour_along_ray(70, 35, 0, 0, 0, kBlue));
    EXPECT_TRUE(colour_along_ray(90, 85, 0, 0, 0, kBlue));
    EXPECT_FALSE(colour_along_ray(50, 75, 0, 0, 0, kBlue));
    // Nothing else: the squares and two 81-pixel lines, which start and end
    // inside them.
    const int blue = count_colour(0, 0, 240, 320, kBlue);
    EXPECT_EQ(blue, count_other_than(kBackground));
    EXPECT_GE(blue, 75 + 81 + 81 - 20);
    EXPECT_LE(blue, 75 + 81 + 81);
}

TEST_F(DrawHelpers, ThePointViewPrintsEachIndexAtItsPoint) {
    // Each point's look with its index printed, drawn alone on a clear screen.
    const float xy[3][2] = {{30, 30}, {150, 20}, {20, 200}};
    float cell_w = 0, cell_h = 0;
    plat_font_size(cell_w, cell_h);
    ASSERT_GT(cell_w, 0);
    const int w = static_cast<int>(cell_w) * 2, h = static_cast<int>(cell_h);
    std::vector<std::vector<int>> expected;
    for (int i = 0; i < 3; ++i) {
        clear_screen();
        const int x = static_cast<int>(xy[i][0]), y = static_cast<int>(xy[i][1]);
        plat_fill_rect(x, y, 5, 5, kBlue);
        plat_print_text(PlatStr(std::to_string(i).c_str()), x, y, 0);
        expected.push_back(snapshot(x, y, x + w, y + h));
    }
    ASSERT_NE(expected[0], expected[1]);
    ASSERT_NE(expected[1], expected[2]);

    clear_screen();
    PlatArr<float> points;
    points.dim(3, 2);
    for (int i = 0; i < 3; ++i) {
        points.at(i, 0) = xy[i][0];
        points.at(i, 1) = xy[i][1];
    }
    show_point_array(points, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const int x = static_cast<int>(xy[i][0]), y = static_cast<int>(xy[i][1]);
        const std::vector<int> actual = snapshot(x, y, x + w, y + h);
        int glyph_pixels = 0, wrong = 0;
        for (size_t k = 0; k < actual.size(); ++k) {
            if (expected[i][k] != kBackground && expected[i][k] != kBlue) ++glyph_pixels;
            // The joining lines may cross the cell in blue.
            if (actual[k] != expected[i][k] && actual[k] != kBlue) ++wrong;
        }
        EXPECT_GT(glyph_pixels, 5) << "point " << i;
        EXPECT_EQ(wrong, 0) << "point " << i;
    }
}

TEST_F(DrawHelpers, ThePointViewOfAnEmptyArrayDrawsNothingAndOfOneColumnEndsTheProgram) {
    PlatArr<float> empty;
    EXPECT_EQ(show_point_array(empty, 0, 0), 0);
    EXPECT_EQ(count_other_than(kBackground), 0);

    PlatArr<float> one_column;
    one_column.dim(3);
    EXPECT_THROW(show_point_array(one_column, 0, 0), ProgramEnded);
    EXPECT_NE(error_log().find("end of program: 0009 out of bounds"), std::string::npos) << error_log();
}

TEST(EmptyLibraryRoutine, AnswersZero) { EXPECT_EQ(empty_library_routine(), 0); }

}  // namespace
