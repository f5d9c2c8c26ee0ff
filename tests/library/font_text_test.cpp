// Bitmap-font lines (styles, advances, centring, the highlighted "Q:" and
// "A:") and word wrap (break points, hyphens, long words, line counts), read
// back from the headless renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/font_text.h"
#include "library/font_text_support.h"

namespace {

// Strips 1..6 are the style strips, 7 and 8 the highlights of styles 1 and 5.
constexpr int kStripSprite = 100;  // strip s is sprite 100 + s

class FontText : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (HasFatalFailure()) return;
        for (int s = 1; s <= 8; ++s) ASSERT_TRUE(load_coded_strip(root, s, kStripSprite + s));
        // Font slots 1..7 have cells of 8 x 10; slot 0 is the default font.
        for (int slot = 1; slot <= 7; ++slot) ASSERT_TRUE(load_cells_8x10_font(root, slot));
        set_styles(1, 2, 3, 4, 5, 6);
        font_sprite_1 = kStripSprite + 1;
        font_sprite_2 = kStripSprite + 2;
        font_sprite_3 = kStripSprite + 3;
        font_sprite_4 = kStripSprite + 4;
        font_sprite_5 = kStripSprite + 5;
        font_sprite_6 = kStripSprite + 6;
        font_highlight_sprite_1 = kStripSprite + 7;
        font_highlight_sprite_5 = kStripSprite + 8;
        plat_set_clear_colour(0);
    }
    void TearDown() override {
        set_styles(0, 0, 0, 0, 0, 0);
        font_sprite_1 = font_sprite_2 = font_sprite_3 = font_sprite_4 = font_sprite_5 = font_sprite_6 = 0;
        font_highlight_sprite_1 = font_highlight_sprite_5 = 0;
        DisplayTest::TearDown();
    }
    static void set_styles(float a, float b, float c, float d, float e, float f) {
        font_style_1 = a;
        font_style_2 = b;
        font_style_3 = c;
        font_style_4 = d;
        font_style_5 = e;
        font_style_6 = f;
    }
    static std::vector<int> xs(int y) {
        std::vector<int> out;
        for (const DrawnChar& c : drawn_chars(y)) out.push_back(c.x);
        return out;
    }
};

TEST_F(FontText, EachStyleHasItsStripAndAdvance) {
    struct Case {
        float style;
        const char* strips;
        std::vector<int> x;  // of "ABC" drawn from x 10, cells 8 wide
    };
    const Case cases[] = {
        {1, "111", {10, 14, 18}},  // 0.5 of the cell
        {2, "222", {10, 16, 22}},  // 0.75
        {3, "333", {10, 17, 24}},  // 0.9: 17.2, 24.4
        {4, "444", {10, 17, 25}},  // 0.95: 17.6, 25.2
        {5, "555", {10, 16, 22}},  // 0.75
        {6, "666", {10, 14, 19}},  // 0.6: 14.8, 19.6
        {7, "111", {10, 18, 26}},  // no style: the first strip, whole cells
    };
    for (const Case& c : cases) {
        plat_set_clear_colour(0);
        EXPECT_EQ(draw_font_text_line(PlatStr("ABC"), 10, 20.9f, 200, 0, c.style, 1), 0.0f);
        EXPECT_EQ(drawn_text(20), "ABC") << "style " << c.style;
        EXPECT_EQ(drawn_strips(20), c.strips) << "style " << c.style;
        EXPECT_EQ(xs(20), c.x) << "style " << c.style;
        EXPECT_EQ(drawn_text(22), "") << "frames are drawn at the truncated y";
    }
}

TEST_F(FontText, AnyAlignOtherThanOneCentresTheLineInTheWidth) {
    // Four characters of 6 pixels each centred on 10 + 100 / 2: from 48 on.
    for (float align : {2.0f, 0.0f, -1.0f}) {
        plat_set_clear_colour(0);
        draw_font_text_line(PlatStr("ABCD"), 10, 30, 100, 0, 2, align);
        EXPECT_EQ(xs(30), (std::vector<int>{48, 54, 60, 66})) << "align " << align;
    }
    // An odd half: three characters of 7.2 centred on 50 start at 39.2.
    plat_set_clear_colour(0);
    draw_font_text_line(PlatStr("xyz"), 0, 30, 100, 0, 3, 2);
    EXPECT_EQ(xs(30), (std::vector<int>{39, 46, 53}));
    EXPECT_EQ(drawn_text(30), "xyz");
}

TEST_F(FontText, QuestionAndAnswerLinesStartHighlightedInStylesOneAndFive) {
    struct Case {
        const char* text;
        float style;
        const char* strips;
    };
    const Case cases[] = {
        {"Q:why", 1, "77111"}, {"A:so", 1, "7711"},   {"Q:why", 5, "88555"}, {"Q:why", 2, "22222"},
        {"q:why", 1, "11111"}, {"Q;why", 1, "11111"}, {"Q", 1, "1"},         {"Q:", 1, "77"},
        {"xA:", 1, "111"},
    };
    for (const Case& c : cases) {
        plat_set_clear_colour(0);
        draw_font_text_line(PlatStr(c.text), 10, 40, 0, 0, c.style, 1);
        EXPECT_EQ(drawn_text(40), c.text);
        EXPECT_EQ(drawn_strips(40), c.strips) << c.text << " in style " << c.style;
    }
}

TEST_F(FontText, WithEveryStyleAtZeroTheFirstRowSpacesAndTheFifthRowDraws) {
    set_styles(0, 0, 0, 0, 0, 0);
    draw_font_text_line(PlatStr("Q:ab"), 10, 50, 0, 0, 0, 1);
    // Slot 0 is the default font, 7 wide: half a cell is 3.5.
    EXPECT_EQ(xs(50), (std::vector<int>{10, 13, 17, 20}));
    EXPECT_EQ(drawn_strips(50), "8855");
}

TEST_F(FontText, AnEmptyLineDrawsNothing) {
    EXPECT_EQ(draw_font_text_line(PlatStr(""), 10, 60, 100, 0, 1, 2), 0.0f);
    EXPECT_EQ(drawn_chars(60).size(), 0u);
}

// --- word wrap --------------------------------------------------------------

// Lines are drawn in style 2 (6 pixels a character) centred on x 120 and
// 8.25 pixels apart (cells 10 high times 0.825), the first at y 20.
class WordWrap : public FontText {
  protected:
    static int row_of(int line, float spacing) {
        float y = 20.0f;
        for (int k = 0; k < line; ++k) y = y + 8.25f / spacing;
        return static_cast<int>(y);
    }
    // The lines read back from the screen, one per row, up to an empty row.
    static std::vector<std::string> lines_drawn(float spacing) {
        std::vector<std::string> lines;
        for (int k = 0; k < 30; ++k) {
            const std::string text = drawn_text(row_of(k, spacing));
            if (text.empty()) break;
            lines.push_back(text);
        }
        return lines;
    }
};

TEST_F(WordWrap, BreaksAtTheLastBlankThatFitsAndCountsTheLines) {
    struct Case {
        const char* text;
        float line_chars;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 5, {}},
        {"abcde", 5, {"abcde"}},                                 // exactly a line
        {"abcde fg", 5, {"abcde", "fg"}},                        // the blank just past the line
        {"abc d", 4, {"abc", "d"}},                              // the last blank that fits
        {"the quick brown fox", 10, {"the quick", "brown fox"}},
        {"well-known fact", 6, {"well-", "known", "fact"}},     // a break after the hyphen
        {"a-b", 10, {"a- b"}},                                   // a blank follows a hyphen
        {"abcde  fg", 5, {"abcde", " fg"}},                      // the second blank goes on
        {"abcde ", 5, {"abcde"}},                                // the blank at the end is dropped
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},               // a word longer than a line
        {"ab abcdefghij", 4, {"ab", "abcd", "efgh", "ij"}},
        {" abcdefg", 3, {" ab", "cde", "fg"}},                   // a blank at 0 is no break
        {"a b c", 1, {"a", "b", "c"}},
        {"abc", 0, {"a", "b", "c"}},                             // fewer than one counts as one
        {"abcdef", 2.7f, {"ab", "cd", "ef"}},                    // whole characters
    };
    for (const Case& c : cases) {
        plat_set_clear_colour(0);
        const PlatStr text(c.text);
        const float count = draw_wrapped_text(text, 0, 20, c.line_chars, 240, 0, 1, 1, 2);
        EXPECT_EQ(count, static_cast<float>(c.lines.size())) << c.text;
        EXPECT_EQ(lines_drawn(1), c.lines) << c.text << " in lines of " << c.line_chars;
        EXPECT_STREQ(text.c_str(), c.text) << "the caller's text is not changed";
    }
}

TEST_F(WordWrap, EachLineIsCentredAndTheSpacingDividesTheLineHeight) {
    struct Case {
        float spacing;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {1, {20, 28, 36}},       // 20, 28.25, 36.5
        {2, {20, 24, 28}},       // steps of 4.125
        {0.5f, {20, 36, 53}},    // steps of 16.5
    };
    for (const Case& c : cases) {
        plat_set_clear_colour(0);
        EXPECT_EQ(draw_wrapped_text(PlatStr("one two three"), 0, 20, 5, 240, 0, c.spacing, 1, 2), 3.0f);
        const char* want[] = {"one", "two", "three"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(drawn_text(c.rows[k]), want[k]) << "spacing " << c.spacing << " line " << k;
        }
        // Three characters of 6 centred on 120 start at 111, five at 105.
        EXPECT_EQ(drawn_chars(c.rows[0]).front().x, 111);
        EXPECT_EQ(drawn_chars(c.rows[2]).front().x, 105);
    }
}

TEST_F(WordWrap, WithoutDrawingOnlyTheLinesAreCounted) {
    const char* texts[] = {"the quick brown fox jumps", "well-known fact", "abcdefghij", ""};
    for (const char* text : texts) {
        plat_set_clear_colour(0);
        const float drawn = draw_wrapped_text(PlatStr(text), 0, 20, 6, 240, 0, 1, 1, 2);
        plat_set_clear_colour(0);
        for (float draw : {0.0f, -1.0f}) {
            EXPECT_EQ(draw_wrapped_text(PlatStr(text), 0, 20, 6, 240, 0, 1, draw, 2), drawn) << text;
        }
        EXPECT_EQ(lines_drawn(1).size(), 0u) << text;
    }
}

}  // namespace
