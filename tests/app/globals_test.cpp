/*
 * Checks the built-in data blocks and the growable record arrays that the program keeps as
 * globals. plat_data_restore selects a block and rewinds it, after which the read calls take its
 * items in order and advance that block's own position. The array tests follow size, capacity and
 * storage through dim and redim, partly on the globals and partly on local arrays. Bad reads and
 * bad indexes end the program, which appears here as a ProgramEnded exception plus text in the
 * error log. The last test releases all globals and sets them up again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/globals.h"
#include "app/program_main.h"
#include "support/device_fixture.h"

class GlobalsTest : public DeviceTest {};

TEST_F(GlobalsTest, TheButtonImageBlockYieldsItsSeventyEightItemsThenRunsOut) {
    plat_data_restore(button_image_data);
    EXPECT_EQ(plat_data_read_int(), 68);
    EXPECT_EQ(plat_data_read_int(), 60);
    // The block has 78 items: width, height, 75 picture lines and the end line. No picture line
    // may equal the end line, or a reader that stops at that text would stop early.
    for (int line = 0; line < 75; ++line) {
        const PlatStr text = plat_data_read_text();
        EXPECT_GE(text.length, 8) << line;
        EXPECT_TRUE(text.differs_cstr("--------")) << line;
    }
    EXPECT_STREQ(plat_data_read_text().c_str(), "--------");
    EXPECT_THROW(plat_data_read_text(), ProgramEnded) << "the 79th read ends the program";
    EXPECT_NE(error_log().find("0020 out of data"), std::string::npos);
}

TEST_F(GlobalsTest, BlocksHaveTheirCountsAndKeepTheirOwnReadPositions) {
    // The order matters, because the loop below expects each block to begin right after the end
    // item of the one before it.
    const data_block* blocks[] = {&uv_table_data_32,   &uv_table_data_64,      &uv_table_data_128,
                                  &uv_table_data_256,  &uv_table_data_512,     &uv_table_data_1024,
                                  &uv_table_data_2048, &button_image_data,     &two_colour_image_data,
                                  &button_variant_data, &title_image_data};
    const int counts[] = {24, 24, 24, 24, 24, 24, 24, 78, 4, 74, 88};
    for (int b = 0; b < 11; ++b) {
        EXPECT_EQ(blocks[b]->item_count, counts[b]) << b;
        // item_count leaves out the end item, so indexing with the count lands on it rather than
        // past the storage.
        const data_item& end = blocks[b]->first_item[counts[b]];
        EXPECT_EQ(end.text, nullptr) << "an end item stands behind block " << b;
        EXPECT_EQ(end.value, 0.0f);
        if (b + 1 < 11) {
            EXPECT_EQ(&end + 1, blocks[b + 1]->first_item) << "the blocks lie one after the other";
        }
    }

    plat_data_restore(uv_table_data_512);
    plat_data_read_float();
    plat_data_restore(title_image_data);
    EXPECT_EQ(uv_table_data_512.read_position, 1) << "restoring one block leaves the other's position";
    // Restoring goes back to the first item. Had the position stayed at 1, the second read would
    // give 512 instead of 1. Six rows of four values use up all 24 items.
    plat_data_restore(uv_table_data_512);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(plat_data_read_float(), 1.0f);
        EXPECT_EQ(plat_data_read_float(), 1.0f);
        EXPECT_EQ(plat_data_read_float(), 512.0f);
        EXPECT_EQ(plat_data_read_float(), 512.0f);
    }
}

TEST_F(GlobalsTest, ImageBlocksHoldWidthHeightLinesAndTheEndLine) {
    struct Case {
        data_block* block;
        int width, height, lines;
    };
    // Two sizes, the lines and the end line add up to each block's item count: 2 + 85 + 1 = 88 for
    // title_image_data.
    const Case cases[] = {{&button_image_data, 68, 60, 75},
                          {&two_colour_image_data, 68, 60, 1},
                          {&button_variant_data, 68, 60, 71},
                          {&title_image_data, 320, 129, 85}};
    for (const Case& c : cases) {
        plat_data_restore(*c.block);
        EXPECT_EQ(plat_data_read_int(), c.width);
        EXPECT_EQ(plat_data_read_int(), c.height);
        for (int i = 0; i < c.lines; ++i) plat_data_read_text();
        EXPECT_STREQ(plat_data_read_text().c_str(), "--------");
    }
}

TEST_F(GlobalsTest, FrameworkArraysAreSizedAtStartUp) {
    EXPECT_EQ(app_state.size_of_dim(0), 1);
    // Capacity is the reserved room, not the size: a single record already reserves eight.
    EXPECT_EQ(app_state.capacity, 8);
    EXPECT_EQ(touch_state.size_of_dim(0), 5);
    EXPECT_EQ(widget_list.capacity, 200);
    EXPECT_EQ(key_state_table.capacity, 256);
    EXPECT_EQ(media_list.capacity, 128);
    EXPECT_EQ(&app_state.at(-1), &app_state.at(0)) << "record 0 is also record -1";
    const struct app_state& fresh = app_state.at(0);
    EXPECT_EQ(fresh.pointer_count, 0);
    EXPECT_TRUE(fresh.title.empty());
}

TEST_F(GlobalsTest, ArraysThatNothingSizesEndTheProgramOnAccess) {
    EXPECT_THROW(flash_card.at(0), ProgramEnded);
    // Each of the two lines is 15 characters long with its line break, so 32 characters reach just
    // two letters into the line that follows.
    EXPECT_EQ(error_log().substr(0, 32), "bounds: [   0]\naccess: [   0]\nen");
    // The ended state has to be cleared before the next access is expected to end the program
    // again.
    plat_test_reset_end();
    EXPECT_THROW(popup_list.at(1), ProgramEnded);
    plat_test_reset_end();
    EXPECT_THROW(grid_aux_list.at(0), ProgramEnded);
}

// The record array family: each record type grows in its own block.
TEST_F(GlobalsTest, RecordArraysFollowTheirCapacityBlocks) {
    PlatArr<struct sound_slot> slots;
    slots.dim(12, 0, 0, 0);
    // Twelve records reserve a block of 64, and the zero sizes after the first do not count as
    // dimensions.
    EXPECT_EQ(slots.capacity, 64);
    EXPECT_EQ(slots.dims, 1);
    slots.at(3).kind = 7;
    struct sound_slot* storage = slots.data;
    slots.dim(12, 0, 0, 0);
    // The new size fits the reserved room, so the storage stays where it is and only the contents
    // are reset.
    EXPECT_EQ(slots.data, storage);
    EXPECT_EQ(slots.at(3).kind, 0) << "sizing again resets the twelve records";

    PlatArr<key_state> keys;
    keys.dim(64);
    // A size that fills a block exactly moves on to the next, so 64 takes 128. Later smaller sizes
    // keep the larger capacity, and only size 0 gives it up.
    EXPECT_EQ(keys.capacity, 128);
    keys.dim(255);
    EXPECT_EQ(keys.capacity, 256);
    keys.dim(64);
    EXPECT_EQ(keys.capacity, 256);
    keys.dim(0);
    EXPECT_EQ(keys.capacity, 0);
    EXPECT_EQ(keys.dims, 0);

    PlatArr<struct app_state> states;
    states.dim(1);
    EXPECT_EQ(states.capacity, 8);
    PlatArr<widget> widgets;
    widgets.dim(199);
    EXPECT_EQ(widgets.capacity, 200);
}

TEST_F(GlobalsTest, GrowingTheObjectListOneRecordAtATimeKeepsEveryRecord) {
    PlatArr<object_record> objects;
    std::vector<int> capacities;
    for (int n = 0; n < 10; ++n) {
        object_record* before = objects.data;
        objects.redim(objects.size_of_dim(0) + 1, 0, 0, 0);
        // This holds even while the capacity stays 8, so a pointer or reference to a record must
        // not be kept across redim.
        EXPECT_NE(objects.data, before) << "each resize takes fresh storage";
        objects.at(n).number[0] = static_cast<float>(n + 1);
        capacities.push_back(objects.capacity);
    }
    for (int n = 0; n < 10; ++n) EXPECT_EQ(objects.at(n).number[0], static_cast<float>(n + 1));
    // Capacity stays strictly above the size: seven records fit in 8, but the eighth already
    // raises it to 16.
    EXPECT_EQ(capacities, (std::vector<int>{8, 8, 8, 8, 8, 8, 8, 16, 16, 16}));
}

TEST_F(GlobalsTest, MessagesResizedToNothingKeepStorageButRefuseAccess) {
    PlatArr<message_entry> messages;
    messages.redim(3);
    messages.at(2).text = "kept";
    // Unlike dim(0), which drops the capacity to 0, redim(0) only makes every index invalid.
    messages.redim(0);
    EXPECT_NE(messages.data, nullptr);
    EXPECT_THROW(messages.at(0), ProgramEnded);
}

TEST_F(GlobalsTest, ToolbarSizeOfDimension) {
    PlatArr<struct rect_button> buttons;
    buttons.dim(2);
    EXPECT_EQ(buttons.size_of_dim(0), 2);
    // A dimension that the array does not have reports size 0 instead of ending the program.
    EXPECT_EQ(buttons.size_of_dim(4), 0);
    EXPECT_EQ(buttons.size_of_dim(-1), 0);
    EXPECT_THROW(buttons.at(0, 1), ProgramEnded) << "a second index on a one-dimensional array";
    const std::string log = error_log();
    EXPECT_EQ(log.substr(0, log.find("end")), "bounds: [   2]\naccess: [   0]\n");
}

TEST_F(GlobalsTest, ReleaseEmptiesEveryArrayAndSetUpRestoresTheDescriptors) {
    // Giving slot_list storage first makes the null check after the release meaningful.
    slot_list.dim(12);
    text_label_list.at(50).text = "beyond";
    init_program_globals(globals_release);
    EXPECT_EQ(slot_list.data, nullptr);
    EXPECT_EQ(app_state.data, nullptr);
    EXPECT_EQ(text_label_list.capacity, 0);
    init_program_globals(globals_set_up);
    EXPECT_EQ(button_image_data.item_count, 78);
    EXPECT_EQ(toolbar_list.data, nullptr);
}
