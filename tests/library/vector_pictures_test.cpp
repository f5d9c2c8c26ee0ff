// Vector pictures read from data blocks that each test sets up, drawn on the
// real renderer and read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/vector_pictures.h"
#include "support/display_fixture.h"
#include "tests/library/drawing_checks.h"

namespace {

using namespace drawing_checks;

class VectorPicture : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        clear_screen();
    }
    // Makes a block of the numbers current, read from its start.
    void use_block(const std::vector<float>& numbers) {
        items.clear();
        for (float n : numbers) items.push_back({n, nullptr});
        block = {items.data(), static_cast<int>(items.size()), 0};
        plat_data_restore(block);
    }
    std::vector<data_item> items;
    data_block block{};
};

// The two triangles of the worked picture in a 200 x 100 box at the origin:
// (0, 0) (200, 0) (100, 100), then (0, 50) (200, 50) (100, 0).
void expect_two_triangles(int colour_first, int colour_second) {
    EXPECT_TRUE(pixel_near(100, 80, colour_first)) << "the first triangle alone";
    EXPECT_TRUE(pixel_near(20, 45, colour_second)) << "the second triangle alone";
    EXPECT_TRUE(pixel_near(100, 30, colour_second)) << "both, the second drawn last";
    EXPECT_TRUE(pixel_near(20, 80, kBackground));
    EXPECT_TRUE(pixel_near(5, 30, kBackground)) << "one fan over all six points would cover it";
    EXPECT_TRUE(pixel_near(100, 102, kBackground));
    EXPECT_TRUE(pixel_near(205, 10, kBackground));
}

TEST_F(VectorPicture, PointsSplitByABreakDrawOneFanEach) {
    use_block({0, 0, 100, 0, 50, 100, 0, -1, 0, 50, 100, 50, 50, 0, -1});
    EXPECT_EQ(draw_data_vector_picture(0, 0, 200, 100, kRed), 0);
    expect_two_triangles(kRed, kRed);
    EXPECT_EQ(block.read_position, 15) << "every item up to the end item is read";
}

TEST_F(VectorPicture, WithColourMinusOneEachPointReadsItsOwnColourAndABreakReadsNone) {
    const float red = static_cast<float>(kRed), green = static_cast<float>(kGreen);
    use_block({0, 0, red, 100, 0, red, 50, 100, red, 0, -1, 0, 50, green, 100, 50, green, 50, 0, green, -1});
    draw_data_vector_picture(0, 0, 200, 100, -1);
    expect_two_triangles(kRed, kGreen);
    EXPECT_EQ(block.read_position, 21);
}

TEST_F(VectorPicture, ThePointColoursShadeTheFan) {
    const float red = static_cast<float>(kRed), green = static_cast<float>(kGreen), blue = static_cast<float>(kBlue);
    use_block({0, 0, red, 100, 0, green, 0, 100, blue, -1});
    draw_data_vector_picture(0, 0, 200, 200, -1);
    EXPECT_TRUE(pixel_near(3, 3, kRed, 16));
    EXPECT_TRUE(pixel_near(194, 3, kGreen, 16));
    EXPECT_TRUE(pixel_near(3, 194, kBlue, 16));
    EXPECT_TRUE(pixel_near(150, 150, kBackground));
}

TEST_F(VectorPicture, TheBoxCornerIsCountedInBoxSizes) {
    // x = 1 with a width of 100 puts the box's left edge at 100; y = 2 with a
    // height of 50 puts its top at 100.
    use_block({0, 0, 50, 0, 0, 50, -1});
    draw_data_vector_picture(1, 2, 100, 50, kBlue);
    EXPECT_TRUE(pixel_near(103, 103, kBlue));
    EXPECT_TRUE(pixel_near(140, 101, kBlue));
    EXPECT_TRUE(pixel_near(101, 120, kBlue));
    EXPECT_TRUE(pixel_near(97, 103, kBackground));
    EXPECT_TRUE(pixel_near(103, 97, kBackground));
    EXPECT_TRUE(pixel_near(140, 120, kBackground));
    EXPECT_TRUE(pixel_near(3, 3, kBackground));
    EXPECT_TRUE(covers_box(100, 100, 150, 125) == false) << "a triangle, not its box";
}

TEST_F(VectorPicture, AnEmptyPictureReadsOnlyItsEndItem) {
    for (const std::vector<float>& picture : {std::vector<float>{-1}, std::vector<float>{-1, -1}}) {
        clear_screen();
        use_block(picture);
        draw_data_vector_picture(0, 0, 240, 320, kRed);
        EXPECT_EQ(block.read_position, 1) << picture.size() << " items";
        EXPECT_EQ(count_other_than(kBackground), 0);
    }
}

TEST_F(VectorPicture, LeadingAndDoubledBreaksAddNothing) {
    use_block({5, -1, 0, 0, 100, 0, 50, 100, 7, -2, 8, -1, 0, 50, 100, 50, 50, 0, -1});
    draw_data_vector_picture(0, 0, 200, 100, kYellow);
    expect_two_triangles(kYellow, kYellow);
    EXPECT_EQ(block.read_position, 19);
}

TEST_F(VectorPicture, APointLeftOfMinusOneIsKeptOutOfTheFan) {
    // (-10, 50) comes to a screen x of -10, so the fan starts at (10, 10); had
    // it started at (-10, 50) it would cover (12, 40).
    use_block({-10, 50, 10, 10, 90, 10, 50, 90, -1});
    draw_data_vector_picture(0, 0, 100, 100, kRed);
    EXPECT_TRUE(pixel_near(50, 30, kRed));
    EXPECT_TRUE(pixel_near(12, 40, kBackground));
    EXPECT_TRUE(pixel_near(2, 50, kBackground));
    EXPECT_EQ(block.read_position, 9);
}

TEST_F(VectorPicture, APointThatLandsOnMinusTwoActsAsABreak) {
    // A 200-wide box from x = 2: X = -2 comes to x = -2, where breaks are
    // kept. (X = -1 would end the picture.)
    const float left = 0.01f * 200.0f;
    const float percent = -2.0f / 100.0f;
    ASSERT_EQ(left + percent * 200.0f, -2.0f);
    use_block({0, 0, 100, 0, 50, 100, -2, 30, 0, 50, 100, 50, 50, 0, -1});
    draw_data_vector_picture(0.01f, 0, 200, 100, kGreen);
    expect_two_triangles(kGreen, kGreen);
}

TEST_F(VectorPicture, APictureWithoutItsEndItemEndsTheProgramOutOfData) {
    use_block({0, 0, 100, 0, 50, 100});
    EXPECT_THROW(draw_data_vector_picture(0, 0, 200, 100, kRed), ProgramEnded);
    EXPECT_NE(error_log().find("end of program: 0020 out of data"), std::string::npos) << error_log();
}

TEST_F(VectorPicture, NineHundredNinetyNineEntriesFitAndAThousandthEndsTheProgram) {
    // 999 entries: two triangles and 993 breaks between them.
    std::vector<float> picture = {0, 0, 100, 0, 50, 100};
    for (int i = 0; i < 993; ++i) picture.insert(picture.end(), {0, -1});
    picture.insert(picture.end(), {0, 50, 100, 50, 50, 0, -1});
    use_block(picture);
    draw_data_vector_picture(0, 0, 200, 100, kRed);
    expect_two_triangles(kRed, kRed);

    clear_screen();
    picture.insert(picture.end() - 1, {0, -1});
    use_block(picture);
    EXPECT_THROW(draw_data_vector_picture(0, 0, 200, 100, kRed), ProgramEnded);
    EXPECT_NE(error_log().find("bounds: [ 999][   2]\naccess: [ 999][   0]"), std::string::npos) << error_log();
    EXPECT_NE(error_log().find("end of program: 0009 out of bounds"), std::string::npos) << error_log();
}

}  // namespace
