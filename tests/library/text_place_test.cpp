// Place labels, texts placed centred or right-aligned with the current font,
// the blinking cursor and the message panel that waits for a tap, checked
// against the headless renderer and its input script.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/globals.h"
#include "library/text_place.h"
#include "support/display_fixture.h"
#include "support/png_reader.h"

namespace {

// Covers labels as plain strings, placed text as pixels, the cursor against a hand-moved clock and
// the message panel against scripted input. The placement tests first print the text at a
// worked-out position, keep that picture, clear the screen and let the routine under test draw;
// equal pictures mean equal positions. The cursor tests move the clock to a known point of the
// blink before they compare texts. The message tests must load their script before they show the
// panel, since the call returns only once the input ends its wait.
TEST(PlaceLabels, NameThePlacesOneToFourAndRightAlignAnyOther) {
    struct Case {
        float place;
        const char* ordinal;
        const char* placing;
    };
    // Other numbers are padded on the left to five characters, and a longer one such as 123456 is
    // kept whole.
    const Case cases[] = {
        {1, "1ST", "WINNER"},     {2, "2ND", "SECOND"}, {3, "3RD", "THIRD"},       {4, "4TH", "FOURTH"},
        {5, "    5", "    5"},    {0, "    0", "    0"}, {123456, "123456", "123456"}, {-7, "   -7", "   -7"},
        {2.5f, "    2", "    2"},  // printf rounds half to even
        {1.0001f, "    1", "    1"},  // only exactly 1 is the first place
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ordinal_label(c.place).c_str(), c.ordinal) << c.place;
        EXPECT_STREQ(placing_label(c.place).c_str(), c.placing) << c.place;
    }
}

TEST(DelayLoop, AnswersZero) { EXPECT_EQ(delay_loop(), 0.0f); }

class TextPlacement : public DisplayTest {
  protected:
    void TearDown() override {
        // The font height is global state that would otherwise shift the centred texts of a later
        // test.
        app_state.at(0).font_height = 0;
        DisplayTest::TearDown();
    }
    // The pixels of the top of the screen.
    static std::vector<int> picture() {
        std::vector<int> out;
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 240; ++x) out.push_back(plat_test_read_pixel(x, y));
        }
        return out;
    }
    // What the platform draws for the text printed at x, y.
    static std::vector<int> printed_at(const char* text, int x, int y, int kerning) {
        // Clearing first leaves only this text's pixels in the picture. Callers clear again before
        // they draw the text under test.
        plat_set_clear_colour(0);
        plat_print_text(PlatStr(text), x, y, kerning);
        return picture();
    }
    static int ink() {
        int n = 0;
        // Counts every pixel that is not 0, so it holds only after a clear to colour 0.
        for (int p : picture()) n += p != 0 ? 1 : 0;
        return n;
    }
};

TEST_F(TextPlacement, CentredTextMovesHalfItsWidthLeftAndHalfTheFontHeightUp) {
    // The default font's cells are 7 wide.
    struct Case {
        const char* text;
        float x, y, kerning, font_height;
        int print_x, print_y, print_kerning;
    };
    // "AB" is 2 * 7 = 14 wide and starts at 100 - 7 = 93; a font height of 16 lifts it from 50 to
    // 42.
    const Case cases[] = {
        {"A", 100, 50, 0, 0, 97, 50, 0},      // 7 wide: 3 to the left, the remainder dropped
        {"AB", 100, 50, 0, 0, 93, 50, 0},     // 14 wide
        {"A", 100.9f, 50.7f, 0, 0, 97, 50, 0},
        {"A", 100, 50, 0, 15, 97, 43, 0},     // half of 15, truncated
        {"A", 100, 50, 0, 16, 97, 42, 0},
        {"A", 100, 50, 0.8f, 0, 97, 50, 0},   // kerning 0.8 is fixed cells
        {"", 100, 50, 0, 0, 100, 50, 0},
    };
    for (const Case& c : cases) {
        const std::vector<int> want = printed_at(c.text, c.print_x, c.print_y, c.print_kerning);
        plat_set_clear_colour(0);
        app_state.at(0).font_height = c.font_height;
        EXPECT_EQ(print_text_centred(PlatStr(c.text), c.x, c.y, c.kerning), 0.0f);
        EXPECT_TRUE(picture() == want) << c.text << " at " << c.x << ", " << c.y << " font height " << c.font_height;
    }
    // With kerning the width is the characters' own: "Wi" is centred by it.
    const int width = plat_text_width(PlatStr("Wi"), 1);
    // With equal widths the case below could not tell which of the two the centring used.
    ASSERT_NE(width, plat_text_width(PlatStr("Wi"), 0));
    // The expected print uses kerning 1 while the call gets 1.5: the fraction is dropped, just as
    // 0.8 counts as 0 above.
    const std::vector<int> want = printed_at("Wi", 100 - width / 2, 30, 1);
    plat_set_clear_colour(0);
    app_state.at(0).font_height = 0;
    print_text_centred(PlatStr("Wi"), 100, 30, 1.5f);
    EXPECT_TRUE(picture() == want);
}

TEST_F(TextPlacement, FixedCellTextIsCentredInItsWidth) {
    struct Case {
        const char* text;
        float x, y, cell_width, width;
        int print_x;
    };
    // The start is x plus half the width less half the text's cells, with the fraction dropped at
    // the end. Ten cells of 7 in a width of 50 give 25 - 35 = -10, so a text that is too wide
    // sticks out on both sides.
    const Case cases[] = {
        {"ABC", 10, 30, 7, 100, 49},   // 10 + 50 - 10.5 = 49.5
        {"ABC", 10, 30, 10, 100, 45},  // the given cell width, not the font's
        {"ABCD", 0, 30, 7, 50, 11},    // 25 - 14
        {"ABCDEFGHIJ", 0, 30, 7, 50, -10},
    };
    for (const Case& c : cases) {
        const std::vector<int> want = printed_at(c.text, c.print_x, 30, 0);
        plat_set_clear_colour(0);
        // The argument 99 must not move the text: it is still expected at y 30.
        EXPECT_EQ(print_text_centred_fixed(PlatStr(c.text), c.x, c.y, c.cell_width, 99, c.width), 0.0f);
        EXPECT_TRUE(picture() == want) << c.text << " in " << c.width << " from " << c.x;
    }
}

TEST_F(TextPlacement, RightAlignedTextEndsAtX) {
    struct Case {
        const char* text;
        float x;
        int print_x;
    };
    // Three cells of 7 put the start at 100 - 21 = 79, and 100.5 - 7 = 93.5 is cut to 93. Eight
    // cells ending at 40 start off the screen at -16.
    const Case cases[] = {{"ABC", 100, 79}, {"A", 100.5f, 93}, {"ABCDEFGH", 40, -16}};
    for (const Case& c : cases) {
        const std::vector<int> want = printed_at(c.text, c.print_x, 40, 0);
        plat_set_clear_colour(0);
        EXPECT_EQ(print_text_right_aligned(PlatStr(c.text), c.x, 40), 0.0f);
        EXPECT_TRUE(picture() == want) << c.text << " ending at " << c.x;
    }
    plat_set_clear_colour(0);
    print_text_right_aligned(PlatStr(""), 100, 40);
    EXPECT_EQ(ink(), 0) << "an empty text prints nothing, at x itself";
}

TEST_F(TextPlacement, TheCursorBlinksEveryHalfCycleOfThePeriod) {
    plat_test_manual_clock(1);
    // Move the clock to the start of a cycle of 360 ms (period 1).
    const double now = plat_timer_ms();
    // Adding 1 before rounding up keeps the advance at one whole cycle or more, so it is never
    // zero or negative. From 500 ms, 500 / 360 + 1 = 2.39 becomes 3, and the clock goes on 580 ms
    // to 1080.
    plat_test_advance_clock(360.0 * std::ceil(now / 360.0 + 1.0) - now);
    const PlatStr on = plat_char_text(139), off = plat_char_text(171);
    struct Step {
        double advance;
        bool on;
    };
    // From the start of the cycle: 90 ms in, 270, 450, 630, 810.
    const Step steps[] = {{90, true}, {180, false}, {180, true}, {180, false}, {180, true}};
    for (const Step& s : steps) {
        // Each sample falls in the middle of a 180 ms half, well away from the moment the cursor
        // changes.
        plat_test_advance_clock(s.advance);
        EXPECT_TRUE(text_with_cursor(PlatStr("ab"), 2, 1) == PlatStr("ab") + (s.on ? on : off))
            << "at " << plat_timer_ms();
    }
    // A period of 10 makes the halves 1800 ms long.
    const double later = plat_timer_ms();
    // The cycle is now 360 * 10 = 3600 ms, and 900 is the middle of its first half.
    plat_test_advance_clock(3600.0 * std::ceil(later / 3600.0 + 1.0) - later + 900.0);  // 900 ms into a cycle
    EXPECT_TRUE(text_with_cursor(PlatStr(""), 0, 10) == on);
    plat_test_advance_clock(1800.0);
    EXPECT_TRUE(text_with_cursor(PlatStr(""), 0, 10) == off);
}

TEST_F(TextPlacement, TheCursorGoesInBeforeTheCharacterAtItsPositionAndHidesNone) {
    plat_test_manual_clock(1);
    const double now = plat_timer_ms();
    plat_test_advance_clock(360.0 * std::ceil(now / 360.0 + 1.0) - now + 90.0);  // blink phase on
    const std::string c = plat_char_text(139).c_str();
    struct Case {
        const char* text;
        float position;
        std::string shown;
    };
    // The position loses its fraction and is held between 0 and the text's length: 2.7 acts as 2,
    // -2 as 0 and 9 as 4.
    const Case cases[] = {
        {"abcd", 0, c + "abcd"}, {"abcd", 1, "a" + c + "bcd"}, {"abcd", 3, "abc" + c + "d"},
        {"abcd", 4, "abcd" + c}, {"abcd", 9, "abcd" + c},       {"abcd", -2, c + "abcd"},
        {"abcd", 2.7f, "ab" + c + "cd"}, {"", 0, c},
    };
    for (const Case& k : cases) {
        EXPECT_STREQ(text_with_cursor(PlatStr(k.text), k.position, 1).c_str(), k.shown.c_str())
            << k.text << " at " << k.position;
    }
}

class MessageScreen : public DisplayTest {
  protected:
    // The captured frames and the script both go under root, and the first frame is read back as
    // frame-1.png. Each script line begins with the number that sets when its input arrives.
    void run(const std::string& script) {
        start("--fixed-step --capture 1 --capture-to " + root + "/frame-%d.png --script " + write_script(script));
    }
    struct Buttons {
        float b1, b2;
    };
    static Buttons buttons() {
        float x = 0, y = 0;
        // The -1 values are no button state, so a call that failed to fill them in would show in
        // the checks.
        Buttons b{-1, -1};
        plat_pointer_state(x, y, b.b1, b.b2);
        return b;
    }
};

TEST_F(MessageScreen, ShowsAYellowPanelOnBlackWithTheTextAndWaitsForATap) {
    run("2 move 100 100\n3 press 1\n");
    // A blue clear colour beforehand proves that the black border is painted by the message screen
    // and not left over.
    plat_set_clear_colour(rgb(0, 0, 200));
    EXPECT_EQ(show_message_screen(PlatStr("Hello")), 0.0f);
    EXPECT_EQ(plat_test_frames_presented(), 1) << "one frame, then the wait";
    EXPECT_EQ(buttons().b1, 1) << "the wait ended on the tap";

    const RgbPicture frame = read_png_rgb(root + "/frame-1.png");
    ASSERT_TRUE(frame.ok()) << frame.error;
    const Rgb black{0, 0, 0}, yellow{255, 255, 0};
    EXPECT_EQ(frame.at(5, 5), black);
    EXPECT_EQ(frame.at(9, 100), black);
    // The panel covers x 10 to 229 and y 10 to 309; the points on either side of its edges pin
    // down all four.
    EXPECT_EQ(frame.at(10, 10), yellow);
    EXPECT_EQ(frame.at(229, 309), yellow);
    EXPECT_EQ(frame.at(230, 200), black);
    EXPECT_EQ(frame.at(100, 310), black);
    EXPECT_EQ(frame.at(120, 200), yellow);
    // The text is printed from 20, 20 in the default font's white.
    int white_in_text = 0, white_elsewhere = 0;
    for (int y = 10; y < 310; ++y) {
        for (int x = 10; x < 230; ++x) {
            const bool white = frame.at(x, y) == Rgb{255, 255, 255};
            // Five characters of 7 pixels reach from x 20 to 54. White elsewhere in the panel
            // would mean a shifted or larger text.
            const bool in_text = x >= 20 && x < 20 + 5 * 7 && y >= 20 && y < 40;
            (in_text ? white_in_text : white_elsewhere) += white ? 1 : 0;
        }
    }
    EXPECT_GT(white_in_text, 20);
    EXPECT_EQ(white_elsewhere, 0);
}

TEST_F(MessageScreen, AFingerStillDownMustLiftFirst) {
    // Button 1 goes down before the panel can see a fresh tap. Had the held button ended the wait,
    // b1 would still read 1 afterwards.
    run("1 press 1\n4 release 1\n6 press 2\n");
    show_message_screen(PlatStr("x"));
    const Buttons b = buttons();
    EXPECT_EQ(b.b1, 0);
    EXPECT_EQ(b.b2, 1) << "the second button's press after the release ended the wait";
    EXPECT_THROW(show_message_screen(PlatStr("x")), ProgramEnded) << "no input is left to end a second wait";
}

TEST_F(MessageScreen, TheEnterKeyEndsTheWaitToo) {
    run("2 keydown 28\n4 keyup 28\n6 keydown 28\n");
    show_message_screen(PlatStr("x"));
    // The key still being down rules out its release as the end of the wait, and b1 at 0 rules out
    // a tap.
    EXPECT_EQ(plat_key_down(28), 1);
    EXPECT_EQ(buttons().b1, 0);
}

}  // namespace
