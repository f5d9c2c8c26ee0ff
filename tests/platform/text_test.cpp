/*
 * Pins the exact results of the platform's text type and text functions, so a change in rounding,
 * clipping or buffer handling shows up as a failed comparison. Most tests build a PlatStr from a
 * literal, call one operation and compare characters; tables of cases carry the expected text
 * beside the input. Where a zero byte or a shared buffer matters, the tests look at the buffer and
 * length directly, since a C string comparison cannot see past the first zero byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/plat.h"
#include "support/scoped_environment.h"

TEST(NumberText, FloatsUseUpToTenSignificantDigitsAndNoPointWhenWhole) {
    struct Case {
        float value;
        const char* text;
    };
    // 0.3f is really 0.30000001192..., which ten digits cut to 0.3000000119. 0.4f rounds to
    // 0.4000000060 and loses its trailing zero. Digits count from the first that is not zero, so
    // -0.05f shows eleven decimals.
    const Case cases[] = {
        {0.3f, "0.3000000119"}, {0.4f, "0.400000006"},     {12.0f, "12"},       {1.0f, "1"},
        {0.0f, "0"},            {-0.05f, "-0.05000000075"}, {25088.0f, "25088"}, {0.125f, "0.125"},
        {-3.0f, "-3"},          {1e20f, "1.00000002e+20"},
    };
    for (const Case& c : cases) EXPECT_STREQ(PlatStr(c.value).c_str(), c.text) << c.value;
    EXPECT_STREQ(PlatStr(-17).c_str(), "-17");
    // Kept as a double, 0.3 would print as "0.3" at ten digits; the longer text shows the value
    // was narrowed first.
    EXPECT_STREQ(PlatStr(0.3).c_str(), "0.3000000119") << "a double is taken as a 32-bit number";
}

TEST(TextToNumber, ConvertsTheLeadingCharactersAndGivesZeroForNoNumber) {
    struct Case {
        const char* text;
        float as_float;
        int as_int;
    };
    // Integers drop the fraction toward zero (-12.9 gives -12) and stop at the ends of the 32-bit
    // range instead of wrapping. The lowest value is written as a subtraction because 2147483648
    // does not fit an int literal.
    const Case cases[] = {
        {"1.5", 1.5f, 1},     {"-0.400", -0.4f, 0},  {"  42abc", 42.0f, 42}, {"abc", 0.0f, 0},
        {"", 0.0f, 0},        {"+7", 7.0f, 7},       {"-12.9", -12.9f, -12}, {"99999999999", 99999999999.0f, 2147483647},
        {"-99999999999", -99999999999.0f, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PlatStr(c.text).to_float(), c.as_float) << c.text;
        EXPECT_EQ(PlatStr(c.text).to_int(), c.as_int) << c.text;
    }
}

TEST(PlatStrValue, EmptyTextsShareOneBufferAndCopiesAreDeep) {
    PlatStr a;
    PlatStr b("");
    // The same address, with capacity 0, means an empty text owns no buffer of its own, so nothing
    // may write through it or free it.
    EXPECT_EQ(a.buf, b.buf);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.length, 0);
    EXPECT_STREQ(a.c_str(), "");

    PlatStr x("hello");
    PlatStr y = x;
    EXPECT_NE(x.buf, y.buf);
    y.buf[0] = 'j';
    EXPECT_STREQ(x.c_str(), "hello");
    EXPECT_STREQ(y.c_str(), "jello");

    // An assignment that released the old buffer before copying would read freed memory here; the
    // append below has the same hazard when the buffer grows.
    x = x;  // self-assignment keeps the text
    EXPECT_STREQ(x.c_str(), "hello");
    x += x;  // appending a text to itself
    EXPECT_STREQ(x.c_str(), "hellohello");
    EXPECT_EQ(x.length, 10);

    const PlatStr joined = "[" + PlatStr(5) + "]" + PlatStr("x");
    EXPECT_STREQ(joined.c_str(), "[5]x");
    EXPECT_TRUE(joined.equals_cstr("[5]x"));
    EXPECT_FALSE(joined.equals_cstr("[5]X"));
    // "[5]" is a prefix of the joined text, so a comparison that stops at the shorter length would
    // wrongly find them equal.
    EXPECT_TRUE(joined.differs_cstr("[5]"));
}

TEST(PlatStrValue, KeepsEmbeddedBytesAndLength) {
    const char bytes[] = {'a', '\0', 'b'};
    // The length is passed because a search for the terminator would stop after 'a'.
    PlatStr s(bytes, 3);
    EXPECT_EQ(s.length, 3);
    PlatStr t = s + "c";
    EXPECT_EQ(t.length, 4);
    EXPECT_EQ(t.buf[1], '\0');
    EXPECT_EQ(t.buf[3], 'c');
}

TEST(TextOperations, SubstringClipsToTheText) {
    // The text has 19 characters, so a start of 19 is just past the end and gives nothing. A count
    // of -1 takes the rest, while a negative start gives an empty text and is not moved to 0.
    const PlatStr t("2011-03-04 09:05:03");
    EXPECT_STREQ(plat_substring(t, 11, 8).c_str(), "09:05:03");
    EXPECT_STREQ(plat_substring(t, 11, 100).c_str(), "09:05:03");
    EXPECT_STREQ(plat_substring(t, 11, -1).c_str(), "09:05:03");
    EXPECT_STREQ(plat_substring(t, 0, 0).c_str(), "");
    EXPECT_STREQ(plat_substring(t, -1, 3).c_str(), "");
    EXPECT_STREQ(plat_substring(t, 19, 3).c_str(), "");
    EXPECT_STREQ(plat_substring(PlatStr("short"), 11, 8).c_str(), "");
}

TEST(TextOperations, ReplaceAllFillsWholeRunsOfCommas) {
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        const char* result;
    };
    // In "3,,,0.5" the comma that closes the first replacement pairs with the third comma, giving
    // two zeros. Yet "a" replaced by "aa" must not match its own result, or the text would grow
    // without end. An empty search text changes nothing.
    const Case cases[] = {
        {"3,,0.5", ",,", ",0,", "3,0,0.5"},
        {"3,,,0.5", ",,", ",0,", "3,0,0,0.5"},
        {",,,,", ",,", ",0,", ",0,0,0,"},
        {"a,b", ",,", ",0,", "a,b"},
        {"aaa", "a", "b", "bbb"},
        {"xax", "a", "aa", "xaax"},
        {",,,", ",,", ",", ","},
        {"abc", "", "z", "abc"},
        {"abcabc", "abc", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(plat_replace_all(PlatStr(c.text), PlatStr(c.find), PlatStr(c.with)).c_str(), c.result)
            << c.text << " " << c.find << " -> " << c.with;
    }
}

TEST(TextOperations, SplitDropsEmptyPiecesWhenAsked) {
    PlatArr<PlatStr> pieces;
    EXPECT_EQ(plat_split_text(PlatStr("1,,2,3,"), pieces, PlatStr(","), 1), 3);
    ASSERT_EQ(pieces.size_of_dim(0), 3);
    EXPECT_STREQ(pieces.at(0).c_str(), "1");
    EXPECT_STREQ(pieces.at(2).c_str(), "3");

    EXPECT_EQ(plat_split_text(PlatStr("a;b c"), pieces, PlatStr("; "), 0), 3) << "each character separates";
    EXPECT_STREQ(pieces.at(1).c_str(), "b");
    EXPECT_EQ(plat_split_text(PlatStr("1,,2"), pieces, PlatStr(","), 0), 3);
    EXPECT_STREQ(pieces.at(1).c_str(), "");
    // The array still holds three pieces from the call before, so the size of 0 checked next
    // proves they were removed.
    EXPECT_EQ(plat_split_text(PlatStr(",,,"), pieces, PlatStr(","), 1), 0);
    EXPECT_EQ(pieces.size_of_dim(0), 0) << "the array is emptied first";
}

TEST(TextOperations, FormatsFixedPointLikePrintf) {
    EXPECT_STREQ(plat_format_fixed(1, 3, 0.05f).c_str(), "0.050");
    EXPECT_STREQ(plat_format_fixed(1, 3, -0.3f).c_str(), "-0.300");
    EXPECT_STREQ(plat_format_fixed(1, 3, 1.4f).c_str(), "1.400");
    // The first argument is a least width, filled with spaces on the left: a longer number such as
    // 12345 is written whole.
    EXPECT_STREQ(plat_format_fixed(4, 0, 5.0f).c_str(), "   5");
    EXPECT_STREQ(plat_format_fixed(4, 0, -1.0f).c_str(), "  -1");
    EXPECT_STREQ(plat_format_fixed(4, 0, 12345.0f).c_str(), "12345");
    EXPECT_EQ(plat_format_fixed(100000, 2, 1.0f).length, 4096) << "absurd widths are bounded";
}

TEST(TextOperations, CharactersCaseAndHex) {
    EXPECT_EQ(plat_char_code(PlatStr("*0A")), '*');
    EXPECT_EQ(plat_char_code(PlatStr("")), 0);
    // The code comes back as 0 to 255; read through a signed char this byte would be negative.
    EXPECT_EQ(plat_char_code(PlatStr("\xe9")), 0xE9);
    EXPECT_STREQ(plat_char_text(0x141).c_str(), "A") << "only the low byte counts";
    EXPECT_STREQ(plat_upper_case(PlatStr("time 9:00 \xe9")).c_str(), "TIME 9:00 \xe9");
    EXPECT_STREQ(plat_lower_case(PlatStr("ENGLISH-UK")).c_str(), "english-uk");
    const unsigned char bytes[] = {0x00, 0xFA, 0x17, 0xED};
    EXPECT_STREQ(plat_bytes_to_hex(bytes, 4, 1).c_str(), "00FA17ED");
    EXPECT_STREQ(plat_bytes_to_hex(bytes, 4, 0).c_str(), "00fa17ed");
    EXPECT_EQ(PlatStr("a b c").find(" "), 1);
    EXPECT_EQ(PlatStr("a b c").find(" ", 2), 3);
    EXPECT_EQ(PlatStr("abc").find(" "), -1);
    PlatStr narrow;
    narrow.assign_wide(u"Smart\u0150phone");
    // U+0150 keeps its low byte 0x50, the letter P, so distinct wide characters can become the
    // same narrow one.
    EXPECT_STREQ(narrow.c_str(), "Smart\x50phone") << "the low byte of each unit";
}

TEST(TextOperations, EnvironmentValues) {
    ScopedEnvironment environment;
    environment.set("TEMBREL_TEST_VALUE", "C:\\Temp");
    EXPECT_STREQ(plat_get_env(PlatStr("TEMBREL_TEST_VALUE")).c_str(), "C:\\Temp");
    environment.unset("TEMBREL_TEST_VALUE");
    // An unset variable reads as an empty text, not as a null pointer.
    EXPECT_STREQ(plat_get_env(PlatStr("TEMBREL_TEST_VALUE")).c_str(), "");
}
