// The circle routines read back from the renderer, and the path builder's
// points read number by number from shape_points.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/globals.h"
#include "library/angle_loop.h"
#include "library/circles_paths.h"
#include "library/maths.h"
#include "library/polygon_arrays.h"
#include "support/display_fixture.h"
#include "tests/library/drawing_checks.h"

namespace {

using namespace drawing_checks;

// Two ways of checking are used here: the path builder's output is read number by number from the
// global array shape_points, and the circle routines are judged by the pixels they leave on the
// screen. The path appenders share that array with shape_point_count: the count says after which
// row the next piece goes, and a count of 0 starts the array afresh. The ShapePath fixture
// therefore empties both around each test, while Circles clears the screen first. Expected path
// points are worked out with the library's own fast sine and cosine so they can match exactly, and
// then held against the true circle within a tolerance.
struct Row {
    float x, y, u, v, c;
};

// Goes by the size of the array and not by shape_point_count, so rows that were reserved but never
// written are included. The result is a copy, which a later build cannot change.
std::vector<Row> rows_of_shape_points() {
    std::vector<Row> rows;
    for (int i = 0; i < shape_points.size_of_dim(0); ++i) {
        rows.push_back({shape_points.at(i, 0), shape_points.at(i, 1), shape_points.at(i, 2), shape_points.at(i, 3),
                        shape_points.at(i, 4)});
    }
    return rows;
}

// The double precision reference for the library's fast cosine, taking degrees as that does.
double true_cos(float a) { return std::cos(a * 3.14159265358979 / 180.0); }
double true_sin(float a) { return std::sin(a * 3.14159265358979 / 180.0); }

// The points of one corner arc as the path gives them: the angle walks from
// `from` down to `to` in steps of `step`.
void expect_arc(const std::vector<Row>& rows, size_t& i, float cx, float cy, float r, float from, float to,
                float step, float u_offset, float v_offset, float colour) {
    // Subtracts step by step in float, so that the angles round as in a walking loop. Both ends
    // are included: 270 down to 180 by 10 gives ten points.
    for (float a = from; a >= to; a = a - step) {
        ASSERT_LT(i, rows.size());
        const Row& p = rows[i];
        // One product serves both the position and the texture coordinate, so the expected values
        // carry the same rounding and can be compared exactly.
        const float rc = r * fast_cos_deg(a);
        const float rs = r * fast_sin_deg(a);
        EXPECT_EQ(p.x, cx + rc) << "point " << i << " at " << a;
        EXPECT_EQ(p.y, cy + rs) << "point " << i << " at " << a;
        EXPECT_EQ(p.u, rc + u_offset) << "point " << i << " at " << a;
        EXPECT_EQ(p.v, rs + v_offset) << "point " << i << " at " << a;
        EXPECT_EQ(p.c, colour) << "point " << i;
        // Within the sine's accuracy of the true circle.
        EXPECT_NEAR(p.x, cx + r * true_cos(a), 0.002 * r + 1e-4) << "point " << i << " at " << a;
        // The allowance grows with the radius: for a radius of 15 it is 0.0301.
        EXPECT_NEAR(p.y, cy + r * true_sin(a), 0.002 * r + 1e-4) << "point " << i << " at " << a;
        // The index belongs to the caller, so each check takes up where the last one stopped and a
        // chain of calls walks the whole path.
        ++i;
    }
}

void expect_edge(const std::vector<Row>& rows, size_t& i, Row a, Row b) {
    ASSERT_LT(i + 1, rows.size());
    // An edge is two rows, its start and its end, each with its own colour.
    for (const Row& want : {a, b}) {
        const Row& p = rows[i];
        EXPECT_EQ(p.x, want.x) << "point " << i;
        EXPECT_EQ(p.y, want.y) << "point " << i;
        EXPECT_EQ(p.u, want.u) << "point " << i;
        EXPECT_EQ(p.v, want.v) << "point " << i;
        EXPECT_EQ(p.c, want.c) << "point " << i;
        ++i;
    }
}

class ShapePath : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Array and count have to be emptied together: a count left over from an earlier test
        // would make an append keep old rows.
        shape_points.dim(0);
        shape_point_count = 0;
    }
    void TearDown() override {
        shape_points.dim(0);
        shape_point_count = 0;
        DeviceTest::TearDown();
    }
};

TEST_F(ShapePath, RoundedRectangleRunsRoundTheBoxCounterClockwiseWithItsBoxOffsetsAsTextureCoordinates) {
    // Box 100 x 60 about (120, 160): left 70, right 170, top 130, bottom 190.
    EXPECT_EQ(build_rounded_rect_path(120, 160, 100, 60, 11, 22, 15, 10), 0);
    // Four arcs of ten points and four edges of two make 48.
    ASSERT_EQ(shape_point_count, 48.0f);
    ASSERT_EQ(shape_points.size_of_dim(0), 48);
    ASSERT_EQ(shape_points.size_of_dim(1), 5);
    const std::vector<Row> rows = rows_of_shape_points();
    size_t i = 0;
    // The arc's centre lies one radius inside the corner: 70 + 15 = 85 and 130 + 15 = 145. As y
    // grows downwards, 270 degrees is the top, so the path begins at about (85, 130).
    expect_arc(rows, i, 85, 145, 15, 270, 180, 10, 15, 15, 11);
    // An edge starts in the first colour, 11, and ends in the second, 22; the arcs use the first
    // throughout.
    expect_edge(rows, i, {70, 145, 0, 15, 11}, {70, 175, 0, 45, 22});
    expect_arc(rows, i, 85, 175, 15, 180, 90, 10, 15, 45, 11);
    expect_edge(rows, i, {85, 190, 15, 60, 11}, {155, 190, 85, 60, 22});
    expect_arc(rows, i, 155, 175, 15, 90, 0, 10, 85, 45, 11);
    expect_edge(rows, i, {170, 175, 100, 45, 11}, {170, 145, 100, 15, 22});
    // The last arc starts from 360 and not 0, so its angle can fall like the others. Its first
    // point is about (170, 145), where the edge before it ended.
    expect_arc(rows, i, 155, 145, 15, 360, 270, 10, 85, 15, 11);
    expect_edge(rows, i, {155, 130, 85, 0, 11}, {85, 130, 15, 0, 22});
    // Every row has been matched by one of the pieces, with none left over.
    EXPECT_EQ(i, 48u);

    // Every point lies in the box, and its u, v is its offset from the box's
    // top-left corner; the path starts and ends on the top edge at x = 85.
    for (const Row& p : rows) {
        // The fast sine and cosine are not exact, so an arc point may stick out of the box by a
        // little.
        EXPECT_GE(p.x, 70 - 0.05f);
        EXPECT_LE(p.x, 170 + 0.05f);
        EXPECT_GE(p.y, 130 - 0.05f);
        EXPECT_LE(p.y, 190 + 0.05f);
        EXPECT_NEAR(p.u, p.x - 70, 1e-4);
        EXPECT_NEAR(p.v, p.y - 130, 1e-4);
    }
    // The first point comes from the fast cosine and is only near 85, whereas the last is the
    // plain end of an edge and exact.
    EXPECT_NEAR(rows.front().x, 85, 0.01);
    EXPECT_NEAR(rows.front().y, 130, 0.01);
    EXPECT_EQ(rows.back().x, 85);
    EXPECT_EQ(rows.back().y, 130);
}

TEST_F(ShapePath, BuildingAgainGivesTheSameRowsWithoutGrowing) {
    build_rounded_rect_path(50, 40, 80, 30, 255, 65280, 6, 10);
    const std::vector<Row> first = rows_of_shape_points();
    // Nothing is reset in between. If the builder went on from the count it finds, there would be
    // 96 rows.
    build_rounded_rect_path(50, 40, 80, 30, 255, 65280, 6, 10);
    const std::vector<Row> second = rows_of_shape_points();
    EXPECT_EQ(shape_point_count, 48.0f);
    ASSERT_EQ(first.size(), 48u);
    ASSERT_EQ(second.size(), 48u);
    for (size_t i = 0; i < 48; ++i) {
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].u, second[i].u);
        EXPECT_EQ(first[i].v, second[i].v);
        EXPECT_EQ(first[i].c, second[i].c);
    }
}

TEST_F(ShapePath, ThePointCountFollowsTheStep) {
    struct Case {
        float step;
        int points;  // 4 * (1 + trunc(90 / step)) + 8
    };
    // A step of 7 gives 1 + 12 = 13 points per corner and 4 * 13 + 8 = 60 in all. A step of 100 is
    // longer than the quarter turn and leaves one point per corner, so 12.
    const Case cases[] = {{10, 48}, {30, 24}, {45, 20}, {90, 16}, {7, 60}, {100, 12}};
    for (const Case& c : cases) {
        build_rounded_rect_path(100, 100, 60, 40, 1, 2, 10, c.step);
        EXPECT_EQ(shape_point_count, static_cast<float>(c.points)) << "step " << c.step;
        EXPECT_EQ(shape_points.size_of_dim(0), c.points) << "step " << c.step;
    }
}

TEST_F(ShapePath, ARadiusOfZeroPutsEveryCornerPointOnTheCorner) {
    // With a radius of 0 each product is zero whatever the angle, so the corners can be compared
    // exactly. A step of 30 puts four points on each arc.
    build_rounded_rect_path(100, 100, 60, 40, 1, 2, 0, 30);
    ASSERT_EQ(shape_point_count, 24.0f);
    const std::vector<Row> rows = rows_of_shape_points();
    // Corners in path order: top-left, bottom-left, bottom-right, top-right.
    const float corner_x[] = {70, 70, 130, 130};
    const float corner_y[] = {80, 120, 120, 80};
    for (int corner = 0; corner < 4; ++corner) {
        const int first = corner * 6;  // 4 arc points and 2 edge ends per corner
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(rows[first + k].x, corner_x[corner]) << "corner " << corner << " point " << k;
            EXPECT_EQ(rows[first + k].y, corner_y[corner]) << "corner " << corner << " point " << k;
            EXPECT_EQ(rows[first + k].c, 1.0f);
        }
        // The edge leaving the corner runs to the next corner.
        EXPECT_EQ(rows[first + 4].x, corner_x[corner]);
        EXPECT_EQ(rows[first + 4].y, corner_y[corner]);
        // The remainder leads the fourth edge back to the first corner, which closes the path.
        EXPECT_EQ(rows[first + 5].x, corner_x[(corner + 1) % 4]);
        EXPECT_EQ(rows[first + 5].y, corner_y[(corner + 1) % 4]);
        EXPECT_EQ(rows[first + 5].c, 2.0f);
    }
}

TEST_F(ShapePath, AnEdgeOnACountOfZeroStartsAFreshTwoRowArray) {
    shape_points.dim(100, 5);
    // The sevens stand for rows left by an earlier shape; with a count of 0 they must be dropped,
    // not kept in front of the edge.
    for (int i = 0; i < 100; ++i) shape_points.at(i, 0) = 7;
    shape_point_count = 0;
    append_shape_edge(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    ASSERT_EQ(shape_points.size_of_dim(0), 2);
    ASSERT_EQ(shape_points.size_of_dim(1), 5);
    EXPECT_EQ(shape_point_count, 2.0f);
    // The arguments come in pairs, two positions, two texture points, two colours, so the first
    // row takes 1, 2, then 5, 6, then 9.
    const float want[2][5] = {{1, 2, 5, 6, 9}, {3, 4, 7, 8, 10}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 5; ++c) EXPECT_EQ(shape_points.at(r, c), want[r][c]) << r << ", " << c;
    }
}

TEST_F(ShapePath, AppendsAccumulateAfterTheRowsAlreadyCounted) {
    // A fresh arc at count 0 drops whatever the array held.
    shape_points.dim(20, 5);
    for (int i = 0; i < 20; ++i) shape_points.at(i, 1) = 99;
    // The appender takes a signed step, so a falling arc passes -45: room for 1 + 90 / 45 = 3
    // points, at 90, 45 and 0.
    append_shape_arc(50, 60, 10, 3.5f, 90, 0, -45, 1, 2);
    ASSERT_EQ(shape_points.size_of_dim(0), 3);
    EXPECT_EQ(shape_point_count, 3.0f);
    append_shape_edge(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    // This arc climbs, 0 to 180 by 60, and adds four rows: 3 + 2 + 4 = 9.
    append_shape_arc(0, 0, 4, 6, 0, 180, 60, 0, 0);
    ASSERT_EQ(shape_points.size_of_dim(0), 9);
    EXPECT_EQ(shape_point_count, 9.0f);
    const float angles_first[] = {90, 45, 0};
    for (int k = 0; k < 3; ++k) {
        const float rc = 10 * fast_cos_deg(angles_first[k]);
        const float rs = 10 * fast_sin_deg(angles_first[k]);
        EXPECT_EQ(shape_points.at(k, 0), 50 + rc);
        EXPECT_EQ(shape_points.at(k, 1), 60 + rs);
        EXPECT_EQ(shape_points.at(k, 2), rc + 1);
        EXPECT_EQ(shape_points.at(k, 3), rs + 2);
        EXPECT_EQ(shape_points.at(k, 4), 3.5f) << "the colour is kept as passed";
    }
    EXPECT_NEAR(shape_points.at(0, 1), 70, 0.01);
    EXPECT_EQ(shape_points.at(3, 0), 1);
    EXPECT_EQ(shape_points.at(4, 4), 10);
    const float angles_last[] = {0, 60, 120, 180};
    for (int k = 0; k < 4; ++k) {
        // The last arc starts at row 5, after three rows of the first arc and two of the edge.
        EXPECT_EQ(shape_points.at(5 + k, 0), 4 * fast_cos_deg(angles_last[k]));
        EXPECT_EQ(shape_points.at(5 + k, 1), 4 * fast_sin_deg(angles_last[k]));
    }
}

TEST_F(ShapePath, AnArcLoopThatFallsShortLeavesItsLastRowAtZero) {
    // 1 / 0.1 rounds to 10, so room for 11 points, but ten sums of 0.1 pass 1.
    append_shape_arc(5, 5, 2, 7, 0, 1, 0.1f, 0, 0);
    ASSERT_EQ(shape_points.size_of_dim(0), 11);
    // The count gives the ten rows written, not the eleven reserved.
    EXPECT_EQ(shape_point_count, 10.0f);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(shape_points.at(10, c), 0.0f);
    EXPECT_EQ(shape_points.at(9, 4), 7.0f);
}

TEST_F(ShapePath, AnArcLoopThatMakesOnePointMoreThanItsRoomEndsTheProgramThroughTheBoundsReport) {
    // Room for 1 + trunc(0.9 / 0.15) = 6 points, but the sums stay at or
    // below 0.9 for seven.
    EXPECT_THROW(append_shape_arc(5, 5, 2, 7, 0, 0.9f, 0.15f, 0, 0), ProgramEnded);
    EXPECT_NE(error_log().find("bounds: "), std::string::npos);
    EXPECT_NE(error_log().find("end of program: 0009 out of bounds"), std::string::npos) << error_log();
    EXPECT_NE(error_log().find("access: "), std::string::npos);
}

TEST_F(ShapePath, AStepOfZeroAppendsNothing) {
    append_shape_arc(5, 5, 2, 7, 0, 90, 0, 0, 0);
    EXPECT_EQ(shape_point_count, 0.0f);
    // The array is not even sized, although dividing the range by the step would have no usable
    // result here.
    EXPECT_EQ(shape_points.size_of_dim(0), 0);
}

TEST(AngleLoop, AStepTooSmallToMoveTheAngleMakesOnePassAndStops) {
    // Near 300 the floats lie about 3e-5 apart, so adding or taking 1e-5
    // leaves the angle where it is and the loop would repeat it for ever.
    ASSERT_EQ(300.0f + 1e-5f, 300.0f);
    ASSERT_EQ(300.0f - 1e-5f, 300.0f);
    for (float step : {1e-5f, -1e-5f}) {
        // The end lies on the side the step points to, so the range is not empty in either
        // direction.
        const float last = step > 0 ? 359.0f : 200.0f;
        int passes = 0;
        try {
            for_each_angle(300.0f, last, step, [&](float a) {
                EXPECT_EQ(a, 300.0f);
                // Throwing out of the callback is the way to leave a loop that never ends; the
                // count is then 1001 and the check below fails, where the test would otherwise
                // hang.
                if (++passes > 1000) throw std::runtime_error("the loop does not end");
            });
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(passes, 1) << "step " << step;
    }
    // A step that moves the angle runs the whole range.
    int passes = 0;
    // These values are exact in binary, so the passes are 256, 256.0625, 256.125, 256.1875 and
    // 256.25.
    for_each_angle(256.0f, 256.25f, 0.0625f, [&](float) { ++passes; });
    EXPECT_EQ(passes, 5);
}

class Circles : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        clear_screen();
    }
};

// Inside the disc (with a margin for the chords) the colour, outside it the
// background.
void expect_disc(float cx, float cy, float r, int colour) {
    // Wrong pixels are counted and reported once, as a misplaced disc would otherwise print
    // thousands of failures. Every second pixel in each direction is looked at.
    int wrong = 0;
    for (int y = 0; y < 320; y += 2) {
        for (int x = 0; x < 240; x += 2) {
            // The distance is measured from the middle of the pixel.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // A ring around the rim is left unjudged; for a radius of 40 it reaches from 37.5 to
            // 41.5.
            if (d < r - 2.5) {
                if (!pixel_near(x, y, colour)) ++wrong;
            } else if (d > r + 1.5) {
                if (!pixel_near(x, y, kBackground)) ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "disc at (" << cx << ", " << cy << ") radius " << r;
}

TEST_F(Circles, AFilledCircleHasOneColourAtItsPlace) {
    // The whole disc is compared with red, so the blue passed as second colour must leave no trace
    // when the fill flag is 1.
    EXPECT_EQ(draw_gradient_circle(120, 160, 40, kRed, kBlue, -1, 1, 2, 3, 4, 1), 0);
    expect_disc(120, 160, 40, kRed);
}

TEST_F(Circles, AFilledCircleIsThirtySixTrianglesTenDegreesWide) {
    // A circle of radius 4000 whose rim at 7.5 degrees crosses the screen. Ten
    // degree chords pass 7.5 degrees at 0.99714 of the radius (3988.6), chords
    // of 15 degrees would pass it at 0.99144 (3965.8): between the two the
    // circle is filled.
    const double a = 7.5 * 3.14159265358979 / 180.0;
    // Places the centre so that the point 3977 out along the 7.5 degree ray, about midway between
    // the two chords, falls on the middle of the screen.
    const double cx = 120 - 3977 * std::cos(a);
    const double cy = 160 - 3977 * std::sin(a);
    draw_gradient_circle(static_cast<float>(cx), static_cast<float>(cy), 4000, kRed, kBlue, -1, 0, 0, 0, 0, 1);
    const auto at = [&](double r, int colour) {
        // Turns a distance along that ray into a screen pixel.
        return pixel_near(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a)), colour);
    };
    EXPECT_TRUE(at(3977, kRed)) << "between the two kinds of chord";
    EXPECT_TRUE(at(3940, kRed)) << "inside both";
    EXPECT_TRUE(at(4010, kBackground)) << "outside the circle";
}

TEST_F(Circles, TheScaleMultipliesAboutTheScreenOrigin) {
    // The centre is scaled along with the radius: (60, 80) with radius 20 becomes (120, 160) with
    // radius 40.
    draw_gradient_circle_stepped(60, 80, 20, kGreen, kGreen, -1, 10, 2);
    expect_disc(120, 160, 40, kGreen);
}

TEST_F(Circles, TheRimAndCentreColoursShadeEachTriangle) {
    draw_gradient_circle_stepped(120, 160, 60, kRed, kBlue, -1, 10, 1);
    EXPECT_TRUE(pixel_near(120, 160, kBlue, 12));
    // This pixel is 57 of 60 from the centre, so about 5 percent blue is still mixed in and the
    // tolerance is wider.
    EXPECT_TRUE(pixel_near(177, 160, kRed, 20));
    EXPECT_TRUE(pixel_near(120, 103, kRed, 20));
    EXPECT_TRUE(pixel_near(150, 160, rgb(127, 0, 128), 12)) << "half way the colours are mixed";
}

TEST_F(Circles, EachStepIsOneTriangleFromTheRimAtItsAngleBackOneStep) {
    // With a step of 45 the circle is an octagon: the rim between two corners
    // lies inside the circle and outside the octagon.
    struct Case {
        float step;
        bool rim_between_corners_filled;
    };
    // Halfway between its corners an octagon of radius 80 reaches only 80 * cos(22.5) = 73.9,
    // short of the pixel at 77. With a step of 10 the chord reaches 79.7 and covers it.
    for (const Case& c : {Case{45, false}, Case{10, true}, Case{5, true}}) {
        clear_screen();
        draw_gradient_circle_stepped(120, 160, 80, kRed, kRed, -1, c.step, 1);
        const float mid = c.step * 0.5f;
        const double a = mid * 3.14159265358979 / 180.0;
        const int x = static_cast<int>(120 + 77 * std::cos(a));
        const int y = static_cast<int>(160 + 77 * std::sin(a));
        EXPECT_EQ(pixel_near(x, y, kRed), c.rim_between_corners_filled) << "step " << c.step;
        // A corner is always on the rim.
        EXPECT_TRUE(pixel_near(120 + 77, 160, kRed)) << "step " << c.step;
    }
}

TEST_F(Circles, ANegativeStepOrAWholeTurnDrawsNothing) {
    for (float step : {-10.0f, -360.0f, 360.0f, 0.0f}) {
        // Cleared for each step, so that a failure names the step that drew.
        clear_screen();
        draw_gradient_circle_stepped(120, 160, 50, kRed, kRed, -1, step, 1);
        EXPECT_EQ(count_other_than(kBackground), 0) << "step " << step;
    }
}

TEST_F(Circles, TextureCoordinatesAreTheScreenPositions) {
    // Sprite pixel (u, v) lies under screen pixel (u, v): the left half red, the right blue.
    quadrant_sprite(3, 64, kRed, kBlue, kRed, kBlue);
    // White lets the sprite's own colours through, which is why plain red and blue are expected.
    draw_gradient_circle(32, 32, 28, 0xFFFFFF, 0, 3, 0, 0, 0, 0, 1);
    EXPECT_TRUE(pixel_near(16, 32, kRed));
    EXPECT_TRUE(pixel_near(48, 32, kBlue));
    EXPECT_TRUE(pixel_near(30, 20, kRed));
    EXPECT_TRUE(pixel_near(34, 44, kBlue));
    // The sprite would cover this pixel, but it is about 42 from the centre and so outside the
    // radius of 28.
    EXPECT_TRUE(pixel_near(2, 2, kBackground));
}

TEST_F(Circles, TheOutlineIsThirtySixChordsOnTheCircle) {
    draw_circle_outline(120, 160, 80, kYellow);
    // Multiples of 10 test the ends of the chords and the angles between them the middles, where a
    // chord comes closest to the centre: 80 * cos(5) = 79.7.
    for (float a = 0; a < 360; a += 5) {
        EXPECT_TRUE(colour_along_ray(120, 160, a, 77, 82, kYellow)) << "angle " << a;
        EXPECT_FALSE(colour_along_ray(120, 160, a, 0, 74, kYellow)) << "angle " << a;
        EXPECT_FALSE(colour_along_ray(120, 160, a, 83, 95, kYellow)) << "angle " << a;
    }
    const int drawn = count_colour(0, 0, 240, 320, kYellow);
    // The circumference is about 503 pixels, so these limits fit a closed line one pixel wide and
    // rule out a thick or doubled one.
    EXPECT_GT(drawn, 400);
    EXPECT_LT(drawn, 560);
}

TEST_F(Circles, TheArcOutlineDrawsTheTenDegreeChordsEndingAtTheLoopAnglesInItsRange) {
    struct Case {
        float from, to, step;
        std::vector<float> drawn, gaps;  // angles on the circle
    };
    const Case cases[] = {
        // a = 0 .. 90, each chord back to a - 10: the arc from -10 to 90.
        {0, 90, 10, {-7, 5, 45, 85}, {-15, 95, 180, 270}},
        // a = 0, 20, .. 80: 10-degree gaps between the chords.
        {0, 90, 20, {-5, 15, 35, 55, 75}, {5, 25, 45, 65, 85}},
        // Overlapping chords from 5 degrees apart.
        {0, 90, 5, {-5, 5, 45, 85}, {-15, 95, 180}},
        {200, 250, 10, {195, 225, 245}, {185, 255, 0}},
        {90, 0, 10, {}, {0, 45, 90, 180}},
    };
    for (const Case& c : cases) {
        clear_screen();
        draw_arc_outline(120, 160, 80, kYellow, c.from, c.to, c.step);
        for (float a : c.drawn) {
            EXPECT_TRUE(colour_along_ray(120, 160, a, 76, 82, kYellow))
                << "from " << c.from << " to " << c.to << " step " << c.step << " at " << a;
        }
        for (float a : c.gaps) {
            // The ray for a gap runs from 70 to 90, wider than the one for a chord, so a line
            // slightly off the circle is noticed too.
            EXPECT_FALSE(colour_along_ray(120, 160, a, 70, 90, kYellow))
                << "from " << c.from << " to " << c.to << " step " << c.step << " at " << a;
        }
        // This is the case from 90 to 0 with a step of 10: the loop climbs and starts past its
        // end, so the screen must stay empty.
        if (c.drawn.empty()) {
            EXPECT_EQ(count_other_than(kBackground), 0);
        }
    }
}

TEST_F(Circles, ARoundedRectanglePathDrawnAsAFanFillsTheBoxWithoutItsCorners) {
    shape_point_count = 0;
    build_rounded_rect_path(120, 160, 100, 60, kGreen, kGreen, 15, 10);
    // A rounded rectangle is convex, so a fan covers it without spilling over its outline.
    draw_polygon_array(shape_points, 0, 0, 1, -1, 0);
    // Box 70..170 x 130..190, corner circles of radius 15.
    EXPECT_TRUE(pixel_near(120, 160, kGreen));
    EXPECT_TRUE(pixel_near(72, 160, kGreen));
    EXPECT_TRUE(pixel_near(167, 160, kGreen));
    EXPECT_TRUE(pixel_near(120, 132, kGreen));
    EXPECT_TRUE(pixel_near(120, 187, kGreen));
    // The pixel (71, 131) is about 19 from the centre of its corner circle at (85, 145), beyond
    // the radius of 15 but still inside the plain box.
    for (int corner_x : {71, 168}) {
        for (int corner_y : {131, 188}) {
            EXPECT_TRUE(pixel_near(corner_x, corner_y, kBackground)) << corner_x << ", " << corner_y;
        }
    }
    EXPECT_TRUE(pixel_near(68, 160, kBackground));
    EXPECT_TRUE(pixel_near(120, 192, kBackground));
    // The Circles fixture does not empty the path, unlike ShapePath, so this test clears up what
    // it built.
    shape_points.dim(0);
    shape_point_count = 0;
}

}  // namespace
