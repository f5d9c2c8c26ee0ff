// Pixel text into sprites: the hexadecimal digits, the tokens of a line, the
// failures that answer -1 and the ones that end the program. Small blocks of
// our own hold the malformed texts; decoded pixels are drawn and read back.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/pixel_sprite.h"
#include "support/display_fixture.h"

namespace {

// A data block made of numbers and texts, kept alive with its items.
class Block {
  public:
    // The constructors convert implicitly so that a braced list can mix sizes and text lines. A
    // literal 0 still picks the int version, an exact match, and not the pointer one.
    struct Item {
        Item(int number) : is_text(false), number(static_cast<float>(number)) {}
        Item(const char* text) : is_text(true), text(text) {}
        bool is_text;
        float number = 0;
        std::string text;
    };
    // Each text item points into a string held by source, so source has to be filled before items
    // and must not change afterwards.
    Block(std::initializer_list<Item> items) : source(items) {
        for (const Item& i : source) this->items.push_back({i.is_text ? 0.0f : i.number, i.is_text ? i.text.c_str() : nullptr});
        this->items.push_back({0.0f, nullptr});  // the end item the pool puts behind every block
        // The address is taken only after the last push_back, because growing the vector moves its
        // items. The size leaves out the end item, so a block of four items reports 4.
        block = {this->items.data(), static_cast<int>(source.size()), 0};
    }
    // A copy would carry pointers into the strings and the item vector of the object it came from,
    // so copying is ruled out.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    data_block& restore() const {
        plat_data_restore(block);
        return block;
    }
    // Mutable because the tests keep their blocks in const case tables, while reading moves the
    // position inside the block.
    mutable data_block block{};

  private:
    std::vector<Item> source;
    std::vector<data_item> items;
};

constexpr int kBackground = 0x00C800;  // green, behind transparent pixels
const int kRed = rgb(255, 0, 0), kGreen = rgb(0, 255, 0), kBlue = rgb(0, 0, 255), kWhite = rgb(255, 255, 255);

class PixelSprite : public DisplayTest {
  protected:
    // Draws the sprite opaque at 0, 0 over the background and reads row y.
    static std::vector<int> drawn_row(int sprite, int y, int width) {
        // The background is set again for each row, so what an earlier sprite left on the screen
        // cannot pass for a transparent pixel of this one. Drawing at 0, 0 makes screen and sprite
        // coordinates the same.
        plat_set_clear_colour(kBackground);
        plat_set_alpha(0);
        plat_draw_sprite(sprite, 0, 0);
        std::vector<int> row;
        for (int x = 0; x < width; ++x) row.push_back(plat_test_read_pixel(x, y));
        return row;
    }
    static void expect_size(int sprite, float w, float h) {
        // Starting from -1 tells a call that writes 0 from one that writes nothing, which matters
        // where the failure cases expect a size of 0 x 0.
        float sw = -1, sh = -1;
        plat_sprite_size(sprite, sw, sh);
        EXPECT_EQ(sw, w) << "sprite " << sprite;
        EXPECT_EQ(sh, h) << "sprite " << sprite;
    }
};

TEST(HexToInt, EachCharacterGivesTheLowFourBitsOfItsValue) {
    struct Case {
        const char* text;
        int value;
    };
    // A character's value is its code minus 48, or minus 55 where that gives more than 9, and the
    // low four bits are kept. So 'a' is 97 - 55 = 42, hexadecimal 2A, which leaves 10, the same as
    // 'A'. Each digit shifts the earlier ones up by four bits.
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {"9", 9},
        {"A", 10},
        {"F", 15},
        {"a", 10},
        {"f", 15},
        {"00FF", 255},
        {"ff0000ff", static_cast<int>(0xFF0000FFu)},
        {"FF0000FF", static_cast<int>(0xFF0000FFu)},
        {"7FFFFFFF", INT_MAX},
        {"80000000", INT_MIN},
        {"FFFFFFFF", -1},
        {"123456789", 0x23456789},  // a ninth digit pushes the first out
        {"G", 0},                   // 71 - 55 = 16, low bits 0
        {"g", 0},                   // 103 - 55 = 48
        {":", 3},                   // 58 - 48 = 10 is above 9: 58 - 55
        {"-", 13},                  // 45 - 48 = -3
        {"*", 10},                  // 42 - 48 = -6
        {"Z", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(hex_to_int(PlatStr(c.text)), c.value) << '"' << c.text << '"';
}

// Eight digits hold alpha, blue, green and red in that order, so FF0000FF is opaque red and
// FFFF0000 opaque blue. A run is a star, four count digits and eight colour digits, 13 characters
// in all. Rows have no mark of their own in the text: pixels simply fill the image from the top
// left.
TEST_F(PixelSprite, TokensRunsAndShortLinesFillPixelsRowByRow) {
    struct Case {
        const char* what;
        Block block;
        int width, height;
        std::vector<std::vector<int>> rows;  // expected drawn colours, top row first
    };
    // In the 12-character line the rest after the first pixel is FF00, read as 0000FF00. Its alpha
    // is 0, so the pixel is transparent and shows the background, and the blue of the next line
    // lands in the third place.
    const Case cases[] = {
        {"a pixel, a run of two, a count-0 run that still takes 13 characters, a lower-case pixel; the rest is clear",
         {3, 2, "FF0000FF*0002FF00FF00", "*0000FFFFFFFFff0000ff", "--------"},
         3,
         2,
         {{kRed, kGreen, kGreen}, {kRed, kBackground, kBackground}}},
        {"a 12-character line gives two pixels: the short token is a pixel too",
         {3, 1, "FF0000FFFF00", "FFFF0000", "--------"},
         3,
         1,
         {{kRed, kBackground, kBlue}}},
        {"a run and the line breaks cross rows freely",
         {2, 3, "*0003FFFF0000", "FFFFFFFFFF0000FF", "--------"},
         2,
         3,
         {{kBlue, kBlue}, {kBlue, kWhite}, {kRed, kBackground}}},
        {"the end line inside an image ends it early",
         {2, 2, "FF0000FF", "--------", "FFFF0000FFFF0000FFFF0000", "--------"},
         2,
         2,
         {{kRed, kBackground}, {kBackground, kBackground}}},
        {"no pixel line at all: a clear image",
         {2, 1, "--------"},
         2,
         1,
         {{kBackground, kBackground}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.block.restore();
        // All cases use number 7, so from the second one on the call also has to replace the
        // previous image and its size.
        const float s = sprite_from_data(7);
        ASSERT_EQ(s, 7);
        expect_size(7, static_cast<float>(c.width), static_cast<float>(c.height));
        for (int y = 0; y < c.height; ++y) {
            const std::vector<int> row = drawn_row(7, y, c.width);
            for (int x = 0; x < c.width; ++x) EXPECT_TRUE(colour_near(row[x], c.rows[y][x], 0)) << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(PixelSprite, TheEndLineLeavesTheReadPositionBehindIt) {
    Block block{2, 2, "FF0000FF", "--------", "FFFF0000", "--------"};
    data_block& b = block.restore();
    ASSERT_EQ(sprite_from_data(3), 3);
    // Items 0 and 1 are the sizes, 2 is the pixel line and 3 the end line, so reading stops at 4.
    // A caller can rely on this to keep several pictures in one block and read them in turn.
    EXPECT_EQ(b.read_position, 4) << "the second picture line was not read";
}

TEST_F(PixelSprite, AFailureAnswersMinusOneMakesNoSpriteAndStopsWhereItFailed) {
    struct Case {
        const char* what;
        Block block;
        int sprite;
        int read_position;  // where the failure leaves the block
    };
    // The read position tells which check failed: 2 means after the two sizes, 3 at the first
    // pixel line, 4 at the second line or once the end line was read. The wrapping products are
    // 46341 x 46341 = 2147488281, just above the largest int, and 65536 x 65537, which leaves
    // 65536 in 32 bits and would pass a plain test for a positive number.
    const Case cases[] = {
        {"width 0", {0, 4, "FF0000FF", "--------"}, 5, 2},
        {"height 0", {4, 0, "FF0000FF", "--------"}, 5, 2},
        {"negative width", {-3, 4, "FF0000FF", "--------"}, 5, 2},
        {"negative height", {3, -4, "FF0000FF", "--------"}, 5, 2},
        {"a product that wraps to a negative 32-bit number", {46341, 46341, "FF0000FF", "--------"}, 5, 2},
        {"a product that wraps to a small positive number", {65536, 65537, "FF0000FF", "--------"}, 5, 2},
        {"a product of exactly 2^31", {65536, 32768, "FF0000FF", "--------"}, 5, 2},
        {"a line of 7 characters", {2, 2, "FF0000F", "--------"}, 5, 3},
        {"an empty line after a good one", {2, 2, "FF0000FF", "", "--------"}, 5, 4},
        {"a side the platform refuses, before a line is read", {8193, 1, "FF0000FF", "--------"}, 5, 2},
        {"a height the platform refuses", {1, 8193, "FF0000FF", "--------"}, 5, 2},
        {"a sprite number beyond the platform's", {1, 1, "FF0000FF", "--------"}, 4096, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data_block& b = c.block.restore();
        plat_error_code = 0;
        EXPECT_EQ(sprite_from_data(c.sprite), -1);
        EXPECT_EQ(b.read_position, c.read_position);
        EXPECT_EQ(plat_error_code, 0) << "a failure sets no error code";
        expect_size(c.sprite, 0, 0);
        // The size check above covers only the number that was asked for. This one also catches a
        // sprite made at 0, the first free number.
        EXPECT_EQ(plat_free_sprite_slot(), 0) << "no sprite was made anywhere";
    }
}

TEST_F(PixelSprite, WithNoFreeSpriteNumberNothingIsRead) {
    PlatArr<int> pixel;
    pixel.dim(1);
    pixel.at(0) = static_cast<int>(0xFF0000FFu);
    // Numbers run from 0 to 4095, so this loop takes every one of them.
    for (int n = 0; n < 4096; ++n) ASSERT_EQ(plat_sprite_from_pixels(pixel, n, 1, 1), 1) << n;
    ASSERT_EQ(plat_free_sprite_slot(), -1);
    Block block{2, 1, "FF0000FFFF0000FF", "--------"};
    data_block& b = block.restore();
    EXPECT_EQ(sprite_from_data(-1), -1);
    // The free number is looked for before the width is read. As the position is still 0, the next
    // call can read the same block without a restore.
    EXPECT_EQ(b.read_position, 0);
    // A number of its own still works with every slot taken: it replaces.
    EXPECT_EQ(sprite_from_data(4095), 4095);
    // The filler sprites are 1 x 1, so a width of 2 proves that the old image was replaced.
    expect_size(4095, 2, 1);
}

TEST_F(PixelSprite, TheButtonImageGoesToTheFirstFreeNumberAndIsReadToItsEndLine) {
    PlatArr<int> pixel;
    pixel.dim(1);
    pixel.at(0) = static_cast<int>(0xFF0000FFu);
    ASSERT_EQ(plat_sprite_from_pixels(pixel, 0, 1, 1), 1);
    ASSERT_EQ(plat_sprite_from_pixels(pixel, 1, 1, 1), 1);
    // Leaving 2 free between taken numbers shows that the lowest gap is used, not the number after
    // the highest one.
    ASSERT_EQ(plat_sprite_from_pixels(pixel, 3, 1, 1), 1);
    plat_data_restore(button_image_data);
    EXPECT_EQ(sprite_from_data(-1), 2);
    EXPECT_EQ(button_image_data.read_position, 78);
    expect_size(2, 68, 60);
    // The first reading left the position behind the end line, so the block must be rewound before
    // the image can be read again.
    plat_data_restore(button_image_data);
    EXPECT_EQ(sprite_from_data(-1), 4) << "3 is taken";
    expect_size(4, 68, 60);
}

TEST_F(PixelSprite, TooManyPixelsEndTheProgramWithTheBoundsReport) {
    struct Case {
        const char* what;
        Block block;
    };
    // A 2 x 1 image has pixel indices 0 and 1, so each case fails on index 2, the one looked for
    // in the report. The run of three gets there by itself, the others through a further token or
    // line.
    const Case cases[] = {
        {"a third pixel in a 2 x 1 image", {2, 1, "FF0000FFFF0000FFFF0000FF", "--------"}},
        {"a run past the end", {2, 1, "*0003FF0000FF", "--------"}},
        {"a second line past the end", {2, 1, "FF0000FFFF0000FF", "FF0000FF", "--------"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start("");  // the end of the last case released the display
        // Without this the texts could be found in the report of the case before.
        std::remove((root + "/Temp/ErrorLog.txt").c_str());
        c.block.restore();
        EXPECT_THROW(sprite_from_data(1), ProgramEnded);
        const std::string log = error_log();
        EXPECT_NE(log.find("bounds: "), std::string::npos) << log;
        EXPECT_NE(log.find("access: [   2]"), std::string::npos) << log;
        EXPECT_NE(log.find("end of program: 0009"), std::string::npos) << log;
    }
}

TEST_F(PixelSprite, ReadingPastTheBlockEndsTheProgramOutOfData) {
    // The only line fills one of the two pixels, and the reader then asks for another item. A
    // block that runs out is fatal, unlike a malformed line, which answers -1.
    Block block{2, 1, "FF0000FF"};  // no end line
    block.restore();
    EXPECT_THROW(sprite_from_data(1), ProgramEnded);
    EXPECT_NE(error_log().find("end of program: 0020"), std::string::npos) << error_log();
}

}  // namespace
