// The sign test and the split of a text at its first blank.
#include <gtest/gtest.h>

#include <string>

#include "library/small_routines.h"
#include "support/device_fixture.h"

namespace {

// Runs small library routines over fixed tables of inputs: same_sign and zero_routine give
// numbers, while text_before_space and text_after_space each return one side of the same split.
TEST(SameSign, ZeroCountsAsPositiveForTheFirstNumberOnly) {
    struct Case {
        float a, b, result;
    };
    // A zero as the second number matches only a first zero: (0, 5) and (0, 0) give 1, but (5, 0)
    // and (-2, 0) give 0.
    const Case cases[] = {{-2, -7, 1}, {-2, 0, 0}, {3, 3, 1}, {0, 5, 1}, {5, 0, 0}, {0, 0, 1},
                          {-0.5f, 2, 0}, {4, -1, 0}, {2, 9, 1}, {0, -3, 0}, {-4, -4, 1}};
    for (const Case& c : cases) EXPECT_EQ(same_sign(c.a, c.b), c.result) << c.a << ", " << c.b;
}

TEST(TextSplit, TheFirstBlankDividesTheText) {
    struct Case {
        const char* text;
        const char* before;
        const char* after;
    };
    // Just one blank is dropped, so "a  b" keeps its second blank in the after part; a tab does
    // not divide.
    const Case cases[] = {
        {"hello world", "hello", "world"},
        {"one two three", "one", "two three"},
        {"single", "single", ""},
        {"ends ", "ends", ""},
        {" leading", "", "leading"},
        {"", "", ""},
        {"a  b", "a", " b"},
        {"tab\there", "tab\there", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(text_before_space(PlatStr(c.text)).c_str(), c.before) << '"' << c.text << '"';
        EXPECT_STREQ(text_after_space(PlatStr(c.text)).c_str(), c.after) << '"' << c.text << '"';
    }
}

TEST(ZeroRoutine, AnswersZero) { EXPECT_EQ(zero_routine(), 0); }

}  // namespace
