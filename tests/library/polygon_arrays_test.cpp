// Vertex arrays drawn filled, outlined and turned, read back from the
// renderer, and the three-colour rectangle's points read number by number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "library/polygon_arrays.h"
#include "support/display_fixture.h"
#include "tests/library/drawing_checks.h"

namespace {

using namespace drawing_checks;

// Builds small five-column vertex arrays, passes them to the drawing functions and judges the
// result by reading pixels back from the screen. Vertex rows go through vertex_array into a
// PlatArr, and textured_square and chevron supply shapes that several tests share. The
// PolygonArrays fixture clears the screen and prepares sprite 5 before each test, so a test that
// needs a second clean picture clears the screen itself. The ThreeColourPoints tests draw nothing
// and compare the numbers that fill_three_colour_rect_points writes.
struct Vertex {
    float x, y, u, v, c;
};

PlatArr<float> vertex_array(const std::vector<Vertex>& rows) {
    PlatArr<float> a;
    a.dim(static_cast<int>(rows.size()), 5);
    // Rows keep the order of the list. That order matters, because fans start at the first or last
    // row and outlines join neighbouring rows.
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        a.at(r, 0) = rows[i].x;
        a.at(r, 1) = rows[i].y;
        a.at(r, 2) = rows[i].u;
        a.at(r, 3) = rows[i].v;
        a.at(r, 4) = rows[i].c;
    }
    return a;
}

// A square with its top-left corner at (x0, y0), counter-clockwise from there,
// textured over the whole of a 16 x 16 sprite.
PlatArr<float> textured_square(float x0, float y0, float side, float colour = kWhite) {
    // The default white leaves the sprite's colours as they are, which is why the tests can expect
    // pure red, green, blue and yellow quadrants.
    return vertex_array({{x0, y0, 0, 0, colour},
                         {x0, y0 + side, 0, 16, colour},
                         {x0 + side, y0 + side, 16, 16, colour},
                         {x0 + side, y0, 16, 0, colour}});
}

// A chevron pointing right whose notch (20, 20) makes a fan from the first
// row cover more than a fan from the last row: taken forwards, the fan fills
// the notch at (8, 20); taken backwards it does not.
PlatArr<float> chevron(int colour) {
    const float c = static_cast<float>(colour);
    // Forwards the fan is (0, 0) (20, 20) (0, 40) and (0, 0) (0, 40) (40, 20), and both triangles
    // cover the notch. Backwards it is (40, 20) (0, 40) (20, 20) and (40, 20) (20, 20) (0, 0),
    // which are just the two arms.
    return vertex_array({{0, 0, 0, 0, c}, {20, 20, 0, 0, c}, {0, 40, 0, 0, c}, {40, 20, 0, 0, c}});
}

class PolygonArrays : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        clear_screen();
        // The colours go top left, top right, bottom left, bottom right, the same order that
        // expect_quadrants takes them in.
        quadrant_sprite(5, 16, kRed, kGreen, kBlue, kYellow);
    }
};

// The four quadrants of a box on the screen show the given colours.
void expect_quadrants(int x0, int y0, int x1, int y1, int tl, int tr, int bl, int br) {
    // A quarter of the box in from each corner is the middle of a quadrant, far from the seams.
    // For (30, 10) .. (50, 30) the step is 5 and the samples are (35, 15), (45, 15), (35, 25) and
    // (45, 25).
    const int qx = (x1 - x0) / 4, qy = (y1 - y0) / 4;
    EXPECT_TRUE(pixel_near(x0 + qx, y0 + qy, tl));
    EXPECT_TRUE(pixel_near(x1 - qx, y0 + qy, tr));
    EXPECT_TRUE(pixel_near(x0 + qx, y1 - qy, bl));
    EXPECT_TRUE(pixel_near(x1 - qx, y1 - qy, br));
}

TEST_F(PolygonArrays, TheOffsetIsAddedBeforeTheScaleAndTheTextureCoordinatesStay) {
    // (5, 5) .. (15, 15) moved by (10, 0) and doubled: (30, 10) .. (50, 30).
    PlatArr<float> square = textured_square(5, 5, 10);
    // The left edge shows the order of the steps: (5 + 10) * 2 = 30, whereas scaling first would
    // give 5 * 2 + 10 = 20.
    EXPECT_EQ(draw_polygon_array(square, 10, 0, 2, 5, 0), 0);
    expect_quadrants(30, 10, 50, 30, kRed, kGreen, kBlue, kYellow);
    EXPECT_EQ(count_colour(0, 0, 240, 320, kBackground), 240 * 320 - 400) << "exactly the 20 x 20 square is drawn";
    // The square fills columns 30 to 49, so 29 and 50 are the nearest background columns on either
    // side.
    EXPECT_TRUE(pixel_near(29, 20, kBackground));
    EXPECT_TRUE(pixel_near(50, 20, kBackground));
}

TEST_F(PolygonArrays, TheModeChoosesFanTrianglesOrNothing) {
    const float c = static_cast<float>(kRed);
    PlatArr<float> two = vertex_array({{10, 10, 0, 0, c},
                                       {50, 10, 0, 0, c},
                                       {10, 50, 0, 0, c},
                                       {100, 100, 0, 0, c},
                                       {140, 100, 0, 0, c},
                                       {100, 140, 0, 0, c}});
    // The last argument is the mode: 1 takes the rows three at a time, 0 makes a fan and 5 draws
    // nothing. With -1 in place of a sprite number the vertex colours show alone.
    draw_polygon_array(two, 0, 0, 1, -1, 1);
    EXPECT_TRUE(pixel_near(20, 20, kRed));
    EXPECT_TRUE(pixel_near(110, 110, kRed));
    EXPECT_TRUE(pixel_near(60, 60, kBackground)) << "separate triangles, nothing between them";

    clear_screen();
    draw_polygon_array(two, 0, 0, 1, -1, 0);
    // The fan's last triangle, (10, 10) (140, 100) (100, 140), has (60, 60) well inside it, so the
    // check does not hang on how edge pixels are treated.
    EXPECT_TRUE(pixel_near(60, 60, kRed)) << "a fan from the first row spans the gap";

    clear_screen();
    draw_polygon_array(two, 0, 0, 1, -1, 5);
    EXPECT_EQ(count_other_than(kBackground), 0);
}

TEST_F(PolygonArrays, EachVertexCarriesItsTruncatedColour) {
    // 255.9 truncates to 255, which is kRed; rounding would give 256, a different colour.
    PlatArr<float> triangle = vertex_array({{0, 0, 0, 0, 255.9f}, {100, 0, 0, 0, 255.9f}, {0, 100, 0, 0, 255.9f}});
    draw_polygon_array(triangle, 0, 0, 1, -1, 0);
    EXPECT_TRUE(pixel_near(20, 20, kRed));
}

TEST_F(PolygonArrays, AnEmptyArrayDrawsNothing) {
    // This array never gets a dim call, so it has no rows to read. The four functions must return
    // 0 without reaching the bounds report.
    PlatArr<float> empty;
    EXPECT_EQ(draw_polygon_array(empty, 0, 0, 1, -1, 0), 0);
    EXPECT_EQ(draw_polygon_array_outline(empty, 0, 0, 1, kRed, 0, 0), 0);
    EXPECT_EQ(draw_rotated_polygon_array(empty, 100, 100, -1, 30), 0);
    EXPECT_EQ(draw_rotated_polygon_array_reversed(empty, 100, 100, -1, 30, 1), 0);
    EXPECT_EQ(count_other_than(kBackground), 0);
}

TEST_F(PolygonArrays, TooFewColumnsEndTheProgramThroughTheBoundsReport) {
    PlatArr<float> narrow;
    // Columns 0 and 1 hold x and y, but the texture and colour columns are missing. The end of the
    // program arrives as a ProgramEnded exception, so the test can still read the log afterwards.
    narrow.dim(3, 2);
    EXPECT_THROW(draw_polygon_array(narrow, 0, 0, 1, -1, 0), ProgramEnded);
    EXPECT_NE(error_log().find("bounds: "), std::string::npos);
    EXPECT_NE(error_log().find("end of program: 0009 out of bounds"), std::string::npos) << error_log();
}

TEST_F(PolygonArrays, TheOutlineRunsFromTheLastRowToTheFirstAndStaysOpen) {
    // (20, 20) (100, 20) (100, 100) (20, 100), moved by (5, 0), doubled, then
    // shifted by (-20, 30): (30, 70) (190, 70) (190, 230) (30, 230).
    PlatArr<float> box = vertex_array({{20, 20, 0, 0, 0}, {100, 20, 0, 0, 0}, {100, 100, 0, 0, 0}, {20, 100, 0, 0, 0}});
    // The rows carry colour 0, so yellow can come only from the colour argument. The first corner
    // is (20 + 5) * 2 - 20 = 30 across and 20 * 2 + 30 = 70 down.
    EXPECT_EQ(draw_polygon_array_outline(box, 5, 0, 2, kYellow, -20, 30), 0);
    // Bottom (3 to 2), right (2 to 1) and top (1 to 0) are drawn, the left side is not.
    EXPECT_TRUE(pixel_near(110, 230, kYellow));
    EXPECT_TRUE(pixel_near(190, 150, kYellow));
    EXPECT_TRUE(pixel_near(110, 70, kYellow));
    // The ends of the left side belong to the top and bottom lines, so the count keeps clear of
    // rows 70 and 230.
    EXPECT_EQ(count_colour(30, 72, 31, 229, kYellow), 0);
    // A side runs from 30 to 190 or from 70 to 230, both ends included, which is 161 pixels. The
    // three sides share two corners, so the total is 483 - 2 = 481.
    EXPECT_EQ(count_colour(0, 0, 240, 320, kYellow), 3 * 161 - 2);

    clear_screen();
    // A single row has no neighbour to join, so no line is drawn.
    PlatArr<float> one = vertex_array({{50, 50, 0, 0, 0}});
    draw_polygon_array_outline(one, 0, 0, 1, kYellow, 0, 0);
    EXPECT_EQ(count_other_than(kBackground), 0);
}

TEST_F(PolygonArrays, APositiveAngleTurnsCounterClockwiseAboutTheCentre) {
    // A wedge pointing along +x from the centre.
    const float c = static_cast<float>(kRed);
    PlatArr<float> wedge = vertex_array({{0, -15, 0, 0, c}, {0, 15, 0, 0, c}, {60, 0, 0, 0, c}});
    draw_rotated_polygon_array(wedge, 120, 160, -1, 0);
    // Unturned, the tip lies at (180, 160) and the base runs from (120, 145) to (120, 175). The
    // samples fall just inside the tip, just beyond it and above the base.
    EXPECT_TRUE(pixel_near(170, 160, kRed));
    EXPECT_TRUE(pixel_near(182, 160, kBackground));
    EXPECT_TRUE(pixel_near(120, 130, kBackground));

    // Turned by 90 the tip (60, 0) lies 60 straight above the centre.
    clear_screen();
    // An offset (x, y) becomes (y, -x), because y grows downwards on the screen. The tip goes to
    // (120, 100) and the base to (105, 160) .. (135, 160); a clockwise turn would put the tip at
    // (120, 220).
    draw_rotated_polygon_array(wedge, 120, 160, -1, 90);
    EXPECT_TRUE(pixel_near(120, 130, kRed));
    EXPECT_TRUE(pixel_near(120, 110, kRed));
    EXPECT_TRUE(pixel_near(120, 97, kBackground));
    EXPECT_TRUE(pixel_near(150, 160, kBackground));
    EXPECT_TRUE(pixel_near(170, 160, kBackground));
    EXPECT_TRUE(pixel_near(120, 165, kBackground));
}

TEST_F(PolygonArrays, TurningMovesThePositionsButNotTheTextureCoordinates) {
    PlatArr<float> square = textured_square(-20, -20, 40);
    draw_rotated_polygon_array(square, 120, 160, 5, 0);
    expect_quadrants(100, 140, 140, 180, kRed, kGreen, kBlue, kYellow);
    // A quarter turn counter-clockwise takes the top-left quadrant to the bottom left.
    clear_screen();
    draw_rotated_polygon_array(square, 120, 160, 5, 90);
    // The corner (20, -20) turns to (-20, -20) and takes its green to the top left, while red goes
    // from (-20, -20) to (-20, 20). Had the texture coordinates turned as well, the picture would
    // look unturned.
    expect_quadrants(100, 140, 140, 180, kGreen, kYellow, kRed, kBlue);
}

TEST_F(PolygonArrays, TheReversedFanStartsAtTheLastRow) {
    PlatArr<float> arrow = chevron(kRed);
    draw_rotated_polygon_array(arrow, 100, 100, -1, 0);
    EXPECT_TRUE(pixel_near(108, 120, kRed)) << "forwards the fan fills the notch";
    EXPECT_TRUE(pixel_near(130, 120, kRed));

    clear_screen();
    draw_rotated_polygon_array_reversed(arrow, 100, 100, -1, 0, 1);
    EXPECT_TRUE(pixel_near(108, 120, kBackground)) << "backwards the fan leaves the notch out";
    EXPECT_TRUE(pixel_near(130, 120, kRed));
    // These two points lie in the upper and the lower arm, so both triangles of the backward fan
    // were drawn.
    EXPECT_TRUE(pixel_near(115, 110, kRed));
    EXPECT_TRUE(pixel_near(115, 130, kRed));
}

TEST_F(PolygonArrays, TheReversedScaleActsAboutTheScreenOrigin) {
    PlatArr<float> square = textured_square(-10, -10, 20);
    // The centre is added first and the sum is scaled: (60 - 10) * 2 = 100. Scaling about the
    // centre would put the left edge at 60 - 20 = 40.
    draw_rotated_polygon_array_reversed(square, 60, 80, 5, 0, 2);
    // (50, 70) .. (70, 90) doubled: (100, 140) .. (140, 180), the texture as laid.
    expect_quadrants(100, 140, 140, 180, kRed, kGreen, kBlue, kYellow);
    EXPECT_TRUE(covers_box(100, 140, 140, 180));
}

TEST_F(PolygonArrays, TheCornerColouredRectangleIsCentredAndEachCornerHasItsColour) {
    // The colours run counter-clockwise from the top left: top left, bottom left, bottom right,
    // top right.
    EXPECT_EQ(draw_rotated_rect_corner_colours(120, 160, 100, 40, 0, kRed, kGreen, kBlue, kWhite), 0);
    EXPECT_TRUE(covers_box(70, 140, 170, 180));
    // The samples sit a pixel or two inside the corners, where the neighbouring colours already
    // mix in a little, hence the tolerance of 24.
    EXPECT_TRUE(pixel_near(71, 141, kRed, 24));
    EXPECT_TRUE(pixel_near(71, 178, kGreen, 24));
    EXPECT_TRUE(pixel_near(168, 178, kBlue, 24));
    EXPECT_TRUE(pixel_near(168, 141, kWhite, 24));

    // The same rectangle drawn from the same rows backwards covers the same pixels.
    const std::vector<int> forwards = snapshot(60, 130, 180, 190);
    clear_screen();
    PlatArr<float> rows = vertex_array({{-50, -20, -50, -20, static_cast<float>(kRed)},
                                        {-50, 20, -50, 20, static_cast<float>(kGreen)},
                                        {50, 20, 50, 20, static_cast<float>(kBlue)},
                                        {50, -20, 50, -20, static_cast<float>(kWhite)}});
    draw_rotated_polygon_array_reversed(rows, 120, 160, -1, 0, 1);
    const std::vector<int> backwards = snapshot(60, 130, 180, 190);
    // Only coverage is compared. The forward fan splits the rectangle along the diagonal from row
    // 0 to row 2 and the backward fan along the one from row 3 to row 1, so the blended colours
    // inside may differ.
    int covered_differently = 0;
    for (size_t i = 0; i < forwards.size(); ++i) {
        if ((forwards[i] == kBackground) != (backwards[i] == kBackground)) ++covered_differently;
    }
    EXPECT_EQ(covered_differently, 0);
    EXPECT_TRUE(covers_box(70, 140, 170, 180));

    // A quarter turn stands it on end about its centre: 100..140 x 110..210.
    clear_screen();
    draw_rotated_rect_corner_colours(120, 160, 100, 40, 90, kRed, kGreen, kBlue, kWhite);
    EXPECT_TRUE(covers_box(100, 110, 140, 210));
    // Midway along a side the colour is a blend that this test does not pin down; what counts is
    // that the pixel differs from the background.
    EXPECT_TRUE(pixel_near(120, 112, kRed, 255) && !pixel_near(120, 112, kBackground));
    EXPECT_TRUE(pixel_near(120, 208, kRed, 255) && !pixel_near(120, 208, kBackground));
    EXPECT_TRUE(pixel_near(102, 160, kRed, 255) && !pixel_near(102, 160, kBackground));
    EXPECT_TRUE(pixel_near(138, 160, kRed, 255) && !pixel_near(138, 160, kBackground));
    EXPECT_TRUE(pixel_near(120, 106, kBackground));
    EXPECT_TRUE(pixel_near(96, 160, kBackground));
    EXPECT_TRUE(pixel_near(144, 160, kBackground));
    // The top-left corner (-50, -20) turns to (100, 210) at the bottom left.
    EXPECT_TRUE(pixel_near(102, 207, kRed, 30));
}

TEST_F(PolygonArrays, TheSideColouredRectangleTurnsAboutItsTopLeftCorner) {
    EXPECT_EQ(draw_rotated_rect_side_colours(50, 100, 120, 40, 0, kRed, kBlue), 0);
    EXPECT_TRUE(covers_box(50, 100, 170, 140));
    EXPECT_TRUE(pixel_near(50, 100, kRed, 8));
    EXPECT_TRUE(pixel_near(51, 138, kRed, 8));
    EXPECT_TRUE(pixel_near(168, 101, kBlue, 8));
    EXPECT_TRUE(pixel_near(168, 138, kBlue, 8));
    // Column 110 is 60 of the 120 pixels across, so red and blue are mixed half and half.
    EXPECT_TRUE(pixel_near(110, 120, rgb(127, 0, 128), 8));
    EXPECT_TRUE(pixel_near(49, 120, kBackground));
    EXPECT_TRUE(pixel_near(110, 99, kBackground));

    // A quarter turn swings it up about (50, 230): 50..90 x 110..230.
    clear_screen();
    // The offset (120, 0) turns to (0, -120) and (0, 40) to (40, 0), so the width now runs upwards
    // and the height to the right.
    draw_rotated_rect_side_colours(50, 230, 120, 40, 90, kRed, kBlue);
    EXPECT_TRUE(covers_box(50, 110, 90, 230));
    EXPECT_TRUE(pixel_near(70, 228, kRed, 8)) << "the left side is now at the bottom";
    EXPECT_TRUE(pixel_near(70, 112, kBlue, 8)) << "the right side at the top";
    // Both samples are at half the length, one near each long side, and show the same blend: the
    // colour changes along the turned width only.
    EXPECT_TRUE(pixel_near(52, 170, rgb(127, 0, 128), 8));
    EXPECT_TRUE(pixel_near(88, 170, rgb(127, 0, 128), 8));
    EXPECT_TRUE(pixel_near(70, 232, kBackground));
    EXPECT_TRUE(pixel_near(70, 108, kBackground));
    EXPECT_TRUE(pixel_near(47, 170, kBackground));
    EXPECT_TRUE(pixel_near(93, 170, kBackground));
}

class ThreeColourPoints : public DeviceTest {};

TEST_F(ThreeColourPoints, SixRowsWithTheBottomMiddleTwiceAndNothingElseTouched) {
    PlatArr<float> rows;
    rows.dim(8, 5);
    for (int r = 0; r < 8; ++r) {
        // 7 does not occur among the expected numbers, so an element that was not written shows
        // up.
        for (int c = 0; c < 5; ++c) rows.at(r, c) = 7;
    }
    EXPECT_EQ(fill_three_colour_rect_points(rows, 10, 20, 30, 40, 1, 2, 3), 0);
    // The arguments are left 10, top 20, width 30 and height 40. That gives right 40, bottom 60
    // and middle 10 + 30 / 2 = 25, and columns 2 and 3 repeat the position.
    const float want[6][5] = {{10, 20, 10, 20, 1}, {10, 60, 10, 60, 1}, {25, 60, 25, 60, 2},
                              {40, 60, 40, 60, 3}, {40, 20, 40, 20, 3}, {25, 60, 25, 60, 2}};
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 5; ++c) EXPECT_EQ(rows.at(r, c), want[r][c]) << "row " << r << " column " << c;
    }
    for (int r = 6; r < 8; ++r) {
        for (int c = 0; c < 5; ++c) EXPECT_EQ(rows.at(r, c), 7.0f);
    }
    EXPECT_EQ(rows.size_of_dim(0), 8);
}

TEST_F(ThreeColourPoints, FiveRowsAreWrittenAndTheSixthEndsTheProgram) {
    PlatArr<float> rows;
    // Rows 0 to 4 exist, so the write to row 5 is the first one out of bounds.
    rows.dim(5, 5);
    EXPECT_THROW(fill_three_colour_rect_points(rows, 10, 20, 30, 40, 1, 2, 3), ProgramEnded);
    EXPECT_NE(error_log().find("bounds: "), std::string::npos);
    EXPECT_NE(error_log().find("end of program: 0009 out of bounds"), std::string::npos) << error_log();
    // Row 4 was complete before the program ended: nothing is undone, and the array is not
    // enlarged to make room.
    EXPECT_EQ(rows.at(4, 0), 40);
    EXPECT_EQ(rows.at(4, 4), 3);
    EXPECT_EQ(rows.size_of_dim(0), 5);
}

}  // namespace
