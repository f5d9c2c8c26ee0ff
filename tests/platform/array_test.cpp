/*
 * Exercises PlatArr: how it sizes its storage, what it keeps or resets on a new size, and how it
 * checks an index. dim sets the sizes and resets elements, redim carries the old ones over, and at
 * turns its indices into one offset into data. A bad index normally ends the program with
 * ProgramEnded and leaves a report in the error log, which the tests compare. While an end is
 * already under way, the same access returns a spare element instead.
 */
#include <gtest/gtest.h>

#include "platform/plat.h"
#include "support/device_fixture.h"

class ArrayTest : public DeviceTest {};

TEST_F(ArrayTest, NumberArraysGrowInBlocksOfEight) {
    struct Case {
        int count;
        int capacity;
    };
    // Capacity is (count / 8 + 1) * 8, so there is at least one slot to spare: 7 gives 8, but 8
    // already gives 16.
    const Case cases[] = {{1, 8}, {7, 8}, {8, 16}, {12, 16}, {1024, 1032}, {32, 40}};
    for (const Case& c : cases) {
        PlatArr<float> a;
        a.dim(c.count);
        EXPECT_EQ(a.capacity, c.capacity) << c.count;
        EXPECT_EQ(a.size0, c.count);
        EXPECT_EQ(a.dims, 1);
    }
}

TEST_F(ArrayTest, SizingWithinTheCapacityKeepsStorageAndResetsOnlyTheNewSize) {
    PlatArr<PlatStr> a;
    a.dim(6);
    for (int i = 0; i < 6; ++i) a.at(i) = PlatStr(i);
    PlatStr* storage = a.data;
    a.dim(3);
    EXPECT_EQ(a.data, storage);
    EXPECT_EQ(a.capacity, 8);
    EXPECT_STREQ(a.at(0).c_str(), "") << "records within the new size are reset";
    // Read through data, since at(4) would be out of range with a size of 3.
    EXPECT_STREQ(a.data[4].c_str(), "4") << "records beyond it keep what they hold";
    a.dim(5);
    EXPECT_STREQ(a.data[4].c_str(), "") << "until a later sizing covers them again";
    a.dim(0);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.dims, 0);
}

TEST_F(ArrayTest, HeaderOfTwoDimensions) {
    PlatArr<float> a;
    a.dim(5, 3);
    EXPECT_EQ(a.dims, 2);
    EXPECT_EQ(a.stride1, 5);
    EXPECT_EQ(a.stride2, 15);
    EXPECT_EQ(a.capacity, 16);
    a.at(4, 2) = 7.5f;
    // The first index runs fastest, so (4, 2) lies at 4 + 2 * 5 = 14.
    EXPECT_EQ(a.data[4 + 2 * 5], 7.5f);
    EXPECT_EQ(a.size_of_dim(1), 3);
    EXPECT_EQ(a.size_of_dim(4), 0);
    EXPECT_EQ(a.size_of_dim(-1), 0);
    a.dim(2, 0, 4);
    EXPECT_EQ(a.dims, 3) << "a third size counts even with a second size of 0";
}

TEST_F(ArrayTest, RedimKeepsTheElementsOfBothSizes) {
    PlatArr<float> a;
    a.dim(3, 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) a.at(i, j) = static_cast<float>(10 * j + i);
    // Elements are carried over by index and not by offset: the first stride grows from 3 to 4, so
    // (2, 1) moves from offset 5 to offset 6.
    a.redim(4, 3);
    EXPECT_EQ(a.size0, 4);
    EXPECT_EQ(a.at(2, 1), 12.0f);
    EXPECT_EQ(a.at(0, 1), 10.0f);
    EXPECT_EQ(a.at(3, 2), 0.0f);
    a.redim(2, 0);
    EXPECT_EQ(a.at(1), 1.0f) << "rows carried over at the second index 0";

    PlatArr<float> keep;
    keep.dim(4);
    float* storage = keep.data;
    keep.redim(0);
    EXPECT_EQ(keep.data, storage) << "a first size below 1 keeps the storage";
    EXPECT_EQ(keep.size0, 0);
    EXPECT_THROW(keep.at(0), ProgramEnded) << "but every access fails";
}

TEST_F(ArrayTest, NegativeFirstIndexCountsFromTheEndOnce) {
    PlatArr<int> a;
    a.dim(5);
    a.at(4) = 99;
    EXPECT_EQ(a.at(-1), 99);
    // The size is added once: -1 becomes 4, but -6 becomes -1 and fails, and the report shows that
    // adjusted index.
    EXPECT_THROW(a.at(-6), ProgramEnded);
    // The end's trace line carries the error; the shut-down clears the code afterwards.
    EXPECT_EQ(error_log().substr(error_log().find("bounds")),
              "bounds: [   5]\naccess: [  -1]\nend of program: 0009 out of bounds (line 0)\n");
}

TEST_F(ArrayTest, BoundsReportShowsTheSecondIndexOnlyForTwoDimensions) {
    struct Case {
        int s0, s1, i, j;
        const char* report;
    };
    const Case cases[] = {
        {5, 0, 5, 0, "bounds: [   5]\naccess: [   5]\n"},
        {5, 0, 0, 1, "bounds: [   5]\naccess: [   0]\n"},
        {5, 3, 1, 3, "bounds: [   5][   3]\naccess: [   1][   3]\n"},
        {0, 0, 0, 0, "bounds: [   0]\naccess: [   0]\n"},
    };
    for (const Case& c : cases) {
        // Each case ends the program, so the fixture is rebuilt to give the next one a running
        // platform and its own log.
        TearDown();
        SetUp();
        PlatArr<float> a;
        if (c.s0 > 0) a.dim(c.s0, c.s1);
        EXPECT_THROW(a.at(c.i, c.j), ProgramEnded);
        const std::string log = error_log();
        EXPECT_EQ(log.substr(0, log.find("end of program")), c.report);
    }
}

TEST_F(ArrayTest, AccessDuringTheEndGivesASpareElementInsideValidStorage) {
    PlatArr<PlatStr> a;
    a.dim(2);
    a.at(1) = PlatStr("kept");
    EXPECT_THROW(plat_end(), ProgramEnded);
    ASSERT_EQ(plat_ending(), 1) << "the end stays under way";
    PlatStr& spare = a.at(7);
    EXPECT_EQ(plat_error_code, 9);
    EXPECT_STREQ(spare.c_str(), "");
    spare = PlatStr("scribble");
    EXPECT_STREQ(a.at(1).c_str(), "kept");
    EXPECT_STREQ(a.at(5).c_str(), "") << "each failed access hands out a fresh default element";
}
