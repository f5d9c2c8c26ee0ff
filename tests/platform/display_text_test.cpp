// Fonts: the default font of slot 0, font images of 16 x 16 cells, font slots
// and their error, fixed cells and per-character widths.
#include <gtest/gtest.h>

#include <string>

#include "support/display_fixture.h"

namespace {

class Text : public DisplayTest {
  protected:
    // Loads the font image with magenta as the transparent colour into the
    // slot and makes it current; its cells are 4 x 4.
    void load_keyed_font(const std::string& image, int slot) {
        write_host_file(root + "/font.bmp", image);
        plat_set_transparent_colour(0xFF00FF);
        ASSERT_EQ(plat_load_font(PlatStr("/font.bmp"), slot), 1);
        plat_set_transparent_colour(-1);
        plat_set_font(slot);
        float w = 0, h = 0;
        plat_font_size(w, h);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 4);
    }
};

// Pixels of the area that are not the background.
int ink_in(int x0, int y0, int w, int h, int background) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) n += plat_test_read_pixel(x, y) != background ? 1 : 0;
    }
    return n;
}

TEST_F(Text, TheDefaultFontIsInSlotZeroWithMonospacedCells) {
    float w = 0, h = 0;
    plat_font_size(w, h);
    EXPECT_EQ(w, 7) << "DejaVu Sans Mono at 12 pixels";
    EXPECT_GE(h, 12);
    EXPECT_LE(h, 16);
    EXPECT_EQ(plat_text_width(PlatStr("Hello"), 0), 5 * 7);
    EXPECT_EQ(plat_text_width(PlatStr(""), 0), 0);
}

TEST_F(Text, PrintedTextLandsInItsCellsInWhite) {
    plat_set_clear_colour(0);
    plat_print_text(PlatStr("H H"), 20, 30, 0);
    float w = 0, h = 0;
    plat_font_size(w, h);
    const int cw = static_cast<int>(w), ch = static_cast<int>(h);
    EXPECT_GT(ink_in(20, 30, cw, ch, 0), 10) << "the first H";
    EXPECT_EQ(ink_in(20 + cw, 30, cw, ch, 0), 0) << "the blank";
    EXPECT_GT(ink_in(20 + 2 * cw, 30, cw, ch, 0), 10) << "the second H";
    EXPECT_EQ(ink_in(0, 0, 240, 30, 0), 0) << "nothing above the text";
    EXPECT_EQ(ink_in(20 + 3 * cw, 30, 50, ch, 0), 0) << "nothing after it";
    // The strokes of an H are white.
    bool white = false;
    for (int y = 30; y < 30 + ch && !white; ++y) {
        for (int x = 20; x < 20 + cw; ++x) white = white || plat_test_read_pixel(x, y) == rgb(255, 255, 255);
    }
    EXPECT_TRUE(white);
}

TEST_F(Text, CodesAboveAsciiAreTheWindows1252Characters) {
    plat_set_clear_colour(0);
    // 0x80 is the euro sign, 0xE9 e acute; 0x81 has no character in the code page.
    const char text[] = {'\x80', '\xE9', '\x81', 0};
    plat_print_text(PlatStr(text), 0, 0, 0);
    EXPECT_GT(ink_in(0, 0, 7, 16, 0), 5);
    EXPECT_GT(ink_in(7, 0, 7, 16, 0), 5);
    EXPECT_EQ(ink_in(14, 0, 7, 16, 0), 0);
}

TEST_F(Text, KerningGivesEachCharacterTheWidthOfItsInk) {
    const int narrow = plat_text_width(PlatStr("!!!!"), 1);
    const int wide = plat_text_width(PlatStr("MMMM"), 1);
    EXPECT_LT(narrow, wide);
    EXPECT_LT(narrow, plat_text_width(PlatStr("!!!!"), 0));
    EXPECT_EQ(plat_text_width(PlatStr("!!!!"), 0), plat_text_width(PlatStr("MMMM"), 0));
    // Printed with kerning, the ink ends where the width says.
    plat_set_clear_colour(0);
    plat_print_text(PlatStr("!!!!"), 10, 10, 1);
    EXPECT_GT(ink_in(10, 10, narrow, 16, 0), 0);
    EXPECT_EQ(ink_in(10 + narrow, 10, 40, 16, 0), 0);
}

// A font image of 16 x 16 cells of 4 x 4: "A" (65) is a red 2-column bar,
// "B" (66) a full green cell, the rest magenta (the transparent colour).
// Cells of 4 x 4 on magenta: A red in its middle two columns, B green. Extra
// columns and rows beyond the cells are white.
std::string font_image(int extra_columns = 0, int extra_rows = 0) {
    TestImage image{64 + extra_columns, 64 + extra_rows, {}};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (x < 64 && y < 64) {
                image.set(x, y, 255, 0, 255);
            } else {
                image.set(x, y, 255, 255, 255);
            }
        }
    }
    // With a remainder, the last cell of the first row and the very last cell
    // are blue.
    for (int y = 0; y < 4 && (extra_columns > 0 || extra_rows > 0); ++y) {
        for (int x = 0; x < 4; ++x) {
            image.set(15 * 4 + x, y, 0, 0, 255);
            image.set(15 * 4 + x, 15 * 4 + y, 0, 0, 255);
        }
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (x >= 1 && x < 3) image.set((65 % 16) * 4 + x, (65 / 16) * 4 + y, 255, 0, 0);
            image.set((66 % 16) * 4 + x, (66 / 16) * 4 + y, 0, 255, 0);
        }
    }
    return bmp_bytes(image);
}

// The default font is drawn only when slot 0 is first used: a font loaded
// into slot 0 before that stays, and a fresh start brings the default back.
TEST_F(Text, AFontLoadedIntoSlotZeroBeforeItsFirstUseStays) {
    write_host_file(root + "/font.bmp", font_image());
    ASSERT_EQ(plat_load_font(PlatStr("/font.bmp"), 0), 1);
    float w = 0, h = 0;
    plat_font_size(w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(plat_text_width(PlatStr("Hello"), 0), 5 * 4);
    start("");
    plat_font_size(w, h);
    EXPECT_EQ(w, 7);
}

TEST_F(Text, AFontImageBecomesAFontWithTheTransparentColourApplied) {
    load_keyed_font(font_image(), 3);
    plat_set_clear_colour(rgb(0, 0, 50));
    plat_print_text(PlatStr("AB"), 100, 100, 0);
    EXPECT_TRUE(pixel_near(100, 100, rgb(0, 0, 50))) << "the transparent part of A";
    EXPECT_TRUE(pixel_near(101, 101, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(104, 100, rgb(0, 255, 0))) << "B in the next cell";
    EXPECT_TRUE(pixel_near(107, 103, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(108, 100, rgb(0, 0, 50)));
    // With kerning A takes its 2 columns of ink and one of space.
    EXPECT_EQ(plat_text_width(PlatStr("AB"), 1), 3 + 5);
    EXPECT_EQ(plat_text_width(PlatStr("AB"), 0), 8);
    plat_set_clear_colour(rgb(0, 0, 50));
    plat_print_text(PlatStr("AB"), 100, 100, 1);
    EXPECT_TRUE(pixel_near(100, 100, rgb(255, 0, 0))) << "the ink starts at x";
    EXPECT_TRUE(pixel_near(102, 100, rgb(0, 0, 50)));
    EXPECT_TRUE(pixel_near(103, 100, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(106, 100, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(107, 100, rgb(0, 0, 50)));
}

// Only whole cells make the font: a remainder of columns and rows is cut off,
// and every cell keeps its own pixels.
TEST_F(Text, AFontImageWithColumnsAndRowsBeyondItsCellsKeepsTheWholeCells) {
    load_keyed_font(font_image(3, 5), 4);
    plat_set_clear_colour(rgb(0, 0, 50));
    const char codes[] = {'A', 'B', 15, static_cast<char>(255), 0};
    plat_print_text(PlatStr(codes), 100, 100, 0);
    EXPECT_TRUE(pixel_near(101, 101, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(107, 103, rgb(0, 255, 0)));
    for (int x = 108; x < 116; ++x) {
        for (int y = 100; y < 104; ++y) EXPECT_TRUE(pixel_near(x, y, rgb(0, 0, 255))) << x << ", " << y;
    }
    EXPECT_TRUE(pixel_near(116, 100, rgb(0, 0, 50)));
    EXPECT_TRUE(pixel_near(100, 104, rgb(0, 0, 50))) << "a row below the cells";
}

TEST_F(Text, FontSlotsOutsideZeroToThirtyOneAreErrorSevenAndTheFontStays) {
    write_host_file(root + "/font.bmp", font_image());
    ASSERT_EQ(plat_load_font(PlatStr("/font.bmp"), 31), 1);
    struct Case {
        int slot;
        int error;
        float cell_width;  // of the current font afterwards
    };
    const Case cases[] = {
        {31, 0, 4}, {-1, 7, 4}, {32, 7, 4}, {1000, 7, 4}, {0, 0, 7}, {-2147483647, 7, 7}, {5, 0, 0} /* empty slot */,
    };
    for (const Case& c : cases) {
        plat_error_code = 0;
        plat_set_font(c.slot);
        EXPECT_EQ(plat_error_code, c.error) << "slot " << c.slot;
        float w = -1, h = -1;
        plat_font_size(w, h);
        EXPECT_EQ(w, c.cell_width) << "slot " << c.slot;
    }
    plat_set_clear_colour(0);
    plat_print_text(PlatStr("BBBB"), 0, 0, 0);
    EXPECT_EQ(ink_in(0, 0, 40, 20, 0), 0) << "an empty slot draws nothing";
    EXPECT_EQ(plat_text_width(PlatStr("BBBB"), 0), 0);
}

TEST_F(Text, LoadingAFontThatCannotBeReadIsErrorThreeAndABadSlotErrorSeven) {
    write_host_file(root + "/tiny.bmp", bmp_bytes(TestImage{8, 8, std::vector<unsigned char>(8 * 8 * 4, 255)}));
    struct Case {
        const char* file;
        int slot;
        int error;
    };
    const Case cases[] = {{"/missing.bmp", 2, 3}, {"/tiny.bmp", 2, 3}, {"/font.bmp", 32, 7}, {"/font.bmp", -1, 7}};
    write_host_file(root + "/font.bmp", font_image());
    for (const Case& c : cases) {
        plat_error_code = 0;
        EXPECT_EQ(plat_load_font(PlatStr(c.file), c.slot), 0) << c.file;
        EXPECT_EQ(plat_error_code, c.error) << c.file << " into " << c.slot;
    }
    plat_set_font(2);
    float w = -1, h = -1;
    plat_font_size(w, h);
    EXPECT_EQ(w, 0) << "nothing was loaded";
}

TEST_F(Text, TextBlendsLikeEverythingElse) {
    write_host_file(root + "/font.bmp", font_image());
    ASSERT_EQ(plat_load_font(PlatStr("/font.bmp"), 1), 1);
    plat_set_font(1);
    plat_set_clear_colour(rgb(0, 0, 200));
    plat_set_alpha(-0.5f);
    plat_print_text(PlatStr("B"), 0, 0, 0);
    EXPECT_TRUE(pixel_near(1, 1, rgb(0, 127, 100), 2));
    plat_set_alpha(0);
}

}  // namespace
