// The message list: lines appended and drawn (read back from the back
// buffer), the restart after thirteen lines and the time-stamped history.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/platform_info.h"
#include "library/message_list.h"
#include "support/display_fixture.h"

namespace {

// Checks a global list of messages through two ways of adding to it: appending, which grows the
// list from empty, and pushing, which shifts the records of an already filled list. Drawing tests
// fill the list, set the clear colour, draw, and then read single pixels back, so text and
// separators are judged by position and colour. The other tests look at the records directly.
// Since the list and the app state are global, the fixture empties the list around each test.
constexpr int kClear = 0x102030, kGrey = 0x7D7D7D;

class MessageList : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The list outlives a single test, so leftover lines would shift every index and row
        // expected below.
        message_list.redim(0);
        app_state.at(0).screen_width = 240;
        plat_set_alpha(0);
        plat_set_font(0);
    }
    void TearDown() override {
        message_list.redim(0);
        // Done here rather than in the push test, so that the fixed time is also withdrawn when
        // that test ends early.
        plat_test_set_local_time(nullptr);
        DisplayTest::TearDown();
    }
    static std::string text_of(int i) { return message_list.at(i).text.c_str(); }
    // Pixels in the rectangle that are neither the clear colour nor the grey.
    static int ink_in(int x0, int y0, int x1, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const int p = plat_test_read_pixel(x, y);
                ink += (p != kClear && p != kGrey) ? 1 : 0;
            }
        }
        return ink;
    }
};

TEST_F(MessageList, LinesAreDrawnFifteenPixelsApartWithAGreyLineUnderEach) {
    append_message_line(PlatStr("a"));
    append_message_line(PlatStr("b"));
    append_message_line(PlatStr("c"));
    plat_set_clear_colour(kClear);
    EXPECT_EQ(draw_message_lines(10, 20), 0);
    float cell_w = 0, cell_h = 0;
    plat_font_size(cell_w, cell_h);
    const int w = static_cast<int>(cell_w);
    const int text_rows[] = {20, 35, 50};
    for (int top : text_rows) {
        // Rows top + 1 to top + 13 keep clear of the separators: the letter at 35 shares its first
        // row with the line under the letter at 20.
        EXPECT_GT(ink_in(10, top + 1, 10 + w, top + 14), 0) << "a letter at y " << top;
        EXPECT_EQ(ink_in(0, top + 1, 10, top + 14), 0) << "nothing left of x 10 at y " << top;
        EXPECT_EQ(ink_in(10 + w, top + 1, 240, top + 14), 0) << "one letter only at y " << top;
    }
    const int separators[] = {35, 50, 65};
    for (int y : separators) {
        for (int x = 0; x < 240; ++x) {
            // The separators at 35 and 50 are also the top rows of the second and third letters,
            // so the letter's cell is skipped there. Nothing is drawn below 65, so that line is
            // checked across its full width.
            if (x >= 10 && x < 10 + w && y < 65) continue;  // the next letter may stand on it
            ASSERT_TRUE(pixel_near(x, y, kGrey)) << "separator at y " << y;
        }
        EXPECT_TRUE(pixel_near(5, y - 1, kClear));
        EXPECT_TRUE(pixel_near(5, y + 1, kClear));
    }
    // A fourth line would have put its separator at 65 + 15 = 80.
    for (int x = 0; x < 240; x += 7) EXPECT_TRUE(pixel_near(x, 80, kClear)) << "no fourth separator";
}

TEST_F(MessageList, TheSeparatorSpansTheScreenWidthOfTheEnvironment) {
    app_state.at(0).screen_width = 100;
    append_message_line(PlatStr("x"));
    plat_set_clear_colour(kClear);
    draw_message_lines(0, 0);
    // With a width of 100 the last grey column is 99.
    EXPECT_TRUE(pixel_near(99, 15, kGrey));
    EXPECT_TRUE(pixel_near(100, 15, kClear));
}

TEST_F(MessageList, TheFourteenthLineStartsTheListAgain) {
    for (int i = 1; i <= 13; ++i) {
        append_message_line(PlatStr(("line " + std::to_string(i)).c_str()));
        EXPECT_EQ(message_list.size_of_dim(0), i);
    }
    EXPECT_EQ(text_of(0), "line 1");
    EXPECT_EQ(text_of(12), "line 13");
    append_message_line(PlatStr("line 14"));
    ASSERT_EQ(message_list.size_of_dim(0), 1);
    EXPECT_EQ(text_of(0), "line 14");
    plat_set_clear_colour(kClear);
    draw_message_lines(10, 20);
    // The one remaining line starts at y 20, so its separator is at 35; a second line would add
    // one at 50.
    EXPECT_TRUE(pixel_near(0, 35, kGrey));
    for (int x = 0; x < 240; x += 7) EXPECT_TRUE(pixel_near(x, 50, kClear)) << "one line only";
}

TEST_F(MessageList, AnAppendKeepsTheOtherFieldsOfItsRecord) {
    append_message_line(PlatStr("first"));
    // Set between the two appends, so the value is lost if growing the list rebuilds the existing
    // records.
    message_list.at(0).fade = 42;
    append_message_line(PlatStr("second"));
    EXPECT_EQ(message_list.at(0).fade, 42);
    EXPECT_EQ(text_of(0), "first");
    EXPECT_EQ(text_of(1), "second");
}

TEST_F(MessageList, APushMovesMessagesUpAndStampsTheNewOneAtTen) {
    // Eleven lines give indices 0 to 10, and the push writes to record 10.
    for (int i = 0; i <= 10; ++i) append_message_line(PlatStr(("m" + std::to_string(i)).c_str()));
    for (int i = 0; i <= 10; ++i) {
        message_entry& m = message_list.at(i);
        // Each field gets its own range of values, so a field that is not moved, or is mixed up
        // with another, shows in the checks below.
        m.fade = static_cast<float>(i);
        m.message_number = static_cast<float>(100 + i);
        m.time_stamp = PlatStr(("t" + std::to_string(i)).c_str());
        m.duration = static_cast<float>(200 + i);
    }
    // Years count from 1900 and months from 0, so 126 and 11 mean December 2026.
    const os_calendar_time noon{126, 11, 27, 12, 0, 5};
    plat_test_set_local_time(&noon);
    EXPECT_EQ(push_message(PlatStr("new")), 0);
    EXPECT_EQ(text_of(0), "m0") << "record 0 is untouched";
    EXPECT_EQ(message_list.at(0).fade, 0);
    // Each record takes over its successor: record 1 now holds "m2" with number 102, and the old
    // "m1" is gone.
    for (int i = 1; i <= 9; ++i) {
        const message_entry& m = message_list.at(i);
        EXPECT_EQ(text_of(i), "m" + std::to_string(i + 1));
        EXPECT_EQ(m.fade, static_cast<float>(i + 1));
        EXPECT_EQ(m.message_number, static_cast<float>(101 + i));
        EXPECT_STREQ(m.time_stamp.c_str(), ("t" + std::to_string(i + 1)).c_str());
        EXPECT_EQ(m.duration, static_cast<float>(201 + i));
    }
    const message_entry& newest = message_list.at(10);
    EXPECT_EQ(text_of(10), "new");
    EXPECT_STREQ(newest.time_stamp.c_str(), "2026-12-27 12:00:05");
    EXPECT_STREQ(newest.time_stamp.c_str(), plat_platform_info(PlatStr("TIME")).c_str());
    EXPECT_EQ(newest.fade, 100);
    EXPECT_EQ(newest.duration, 1000);
    // Record 10 had 100 + 10 before the push, and record 9 now carries the same 110.
    EXPECT_EQ(newest.message_number, 110) << "the number stays that of the message before";
}

TEST_F(MessageList, APushOnAShortListEndsTheProgram) {
    // Ten lines end at index 9, one record short of what a push needs.
    for (int i = 0; i < 10; ++i) append_message_line(PlatStr("x"));
    EXPECT_THROW(push_message(PlatStr("new")), ProgramEnded);
    EXPECT_NE(error_log().find("end of program: 0009 out of bounds"), std::string::npos);
}

TEST_F(MessageList, AnEmptyListDrawsNothing) {
    plat_set_clear_colour(kClear);
    EXPECT_EQ(draw_message_lines(10, 20), 0);
    for (int y = 0; y < 320; y += 5) {
        for (int x = 0; x < 240; x += 5) ASSERT_TRUE(pixel_near(x, y, kClear));
    }
}

}  // namespace
