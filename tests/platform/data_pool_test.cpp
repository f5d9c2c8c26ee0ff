/*
 * Checks that reads walk a data block from the position plat_data_restore sets, convert each item
 * to the type asked for, and end the program once the block's count is used up.
 */
#include <gtest/gtest.h>

#include "platform/plat.h"
#include "support/device_fixture.h"

class DataPoolTest : public DeviceTest {
  protected:
    // Declared before block, which is built from it. An item with a text is a text item, one with
    // nullptr a number item. The fifth lies beyond the count of 4.
    const data_item items[5] = {{68, nullptr}, {0, "60"}, {0, "*0044FF000000"}, {2.75f, nullptr}, {0, nullptr}};
    data_block block{items, 4, 0};
};

TEST_F(DataPoolTest, ReadsConvertBetweenNumbersAndTexts) {
    plat_data_restore(block);
    EXPECT_EQ(plat_data_read_int(), 68);
    EXPECT_EQ(plat_data_read_int(), 60) << "a text item is parsed";
    EXPECT_STREQ(plat_data_read_text().c_str(), "*0044FF000000");
    EXPECT_EQ(block.read_position, 3);
    EXPECT_STREQ(plat_data_read_text().c_str(), "2.75") << "a number item reads as its text";
    plat_data_restore(block);
    EXPECT_EQ(plat_data_read_float(), 68.0f);
    EXPECT_EQ(plat_data_read_float(), 60.0f);
    EXPECT_EQ(plat_data_read_float(), 0.0f) << "a text that is no number";
    EXPECT_EQ(plat_data_read_int(), 2) << "a number item is truncated";
}

TEST_F(DataPoolTest, ReadingPastTheCountEndsWithOutOfData) {
    plat_data_restore(block);
    for (int i = 0; i < 4; ++i) plat_data_read_text();
    EXPECT_THROW(plat_data_read_text(), ProgramEnded) << "the end item is never delivered";
    EXPECT_NE(error_log().find("0020 out of data"), std::string::npos);
}
