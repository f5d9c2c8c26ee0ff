// The registries: which argument lands in which field of which record, the
// counters, and the end of the program when a record lies beyond its array.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "library/counters.h"
#include "library/library_fixture.h"
#include "library/registries.h"

namespace {

// The tests expect the counters to start at 0: the first media entry, for example, has to land in
// record 1.
class Registries : public LibraryTest {};

// The counter goes up before the record is written, so the entries land in 1 and 2 and the counter
// is also the index of the last one.
TEST_F(Registries, MediaEntriesFillRecordsFromOneOn) {
    EXPECT_EQ(add_media_entry(PlatStr("a.png"), 7, 1, 0xFF00FF, 16, 24), 0);
    EXPECT_EQ(add_media_entry(PlatStr("b.wav"), 3, 2, 4, 0, 0), 0);
    EXPECT_EQ(app_state.at(0).media_count, 2);
    const media_entry& first = media_list.at(1);
    EXPECT_STREQ(first.file_name.c_str(), "a.png");
    EXPECT_EQ(first.number, 7);
    EXPECT_EQ(first.media_kind, 1);
    // The options are floats. 0xFF00FF is below 2 to the power of 24, so the colour survives the
    // conversion exactly.
    EXPECT_EQ(first.option_1, static_cast<float>(0xFF00FF));
    EXPECT_EQ(first.option_2, 16);
    EXPECT_EQ(first.option_3, 24);
    EXPECT_STREQ(media_list.at(2).file_name.c_str(), "b.wav");
    EXPECT_EQ(media_list.at(2).option_1, 4);
    EXPECT_TRUE(media_list.at(0).file_name.empty()) << "record 0 is never used";
    EXPECT_EQ(media_list.at(0).number, 0);
}

// The last usable record is 98. The calls store their own number, so record 98 holding 98 shows
// that the loop filled the array to its end before the next call fails.
TEST_F(Registries, TheNinetyNinthMediaEntryEndsTheProgram) {
    for (int i = 1; i <= 98; ++i) add_media_entry(PlatStr("f"), static_cast<float>(i), 0, -1, 0, 0);
    EXPECT_EQ(media_list.at(98).number, 98);
    EXPECT_THROW(add_media_entry(PlatStr("f"), 99, 0, -1, 0, 0), ProgramEnded);
    EXPECT_TRUE(ended_out_of_bounds());
}

// Unlike media entries, a widget is not appended: its number is the index, and the count is simply
// set to that number, with gaps allowed.
TEST_F(Registries, AWidgetIsStoredUnderItsNumberWhichBecomesTheCount) {
    add_widget(PlatStr("two"), 0, 2, 0, 0, 0, 10, 10, 20, 20, 1, 0, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0);
    // Records 3 and 4 lie between the stored widgets 2 and 5. Values put in by hand reveal a call
    // that would clear or fill the gap.
    widget_list.at(3).x = 33;
    widget_list.at(4).caption = "kept";
    // The reference is taken before the call and read after it, which works because the call fills
    // the record in place and does not move the array.
    widget& five = widget_list.at(5);
    // State, latched value and held get values other than 0 first, so that a call which resets
    // them would be noticed.
    five.state = 1;
    five.latched_value = 6;
    five.held = 1;
    EXPECT_EQ(add_widget(PlatStr("Go"), 0.25f, 5, 2, 3, 11, 100, 50, 60, 21, 2, 0x112233, 0x445566, 3, 0x778899, 4, 12,
                         13, 1, 9, 8, -0.5f, 2),
              0);
    EXPECT_EQ(widget_count, 5);
    EXPECT_EQ(widget_list.at(3).x, 33) << "records between keep what they held";
    EXPECT_STREQ(widget_list.at(4).caption.c_str(), "kept");
    EXPECT_STREQ(five.caption.c_str(), "Go");
    EXPECT_EQ(five.slider_value, 0.25f);
    EXPECT_EQ(five.widget_id, 5);
    EXPECT_EQ(five.page, 2);
    EXPECT_EQ(five.caption_font, 3);
    EXPECT_EQ(five.text_style_1, 11);
    EXPECT_EQ(five.x, 100);
    EXPECT_EQ(five.y, 50);
    EXPECT_EQ(five.width, 60);
    EXPECT_EQ(five.height, 21);
    EXPECT_EQ(five.half_w, 30);
    // Half of 21 is kept as 10.5; the halves are not cut to whole pixels.
    EXPECT_EQ(five.half_h, 10.5f);
    EXPECT_EQ(five.mode, 2);
    EXPECT_EQ(five.fill_colour, static_cast<float>(0x112233));
    EXPECT_EQ(five.shadow_colour, static_cast<float>(0x445566));
    EXPECT_EQ(five.shadow_offset, 3);
    EXPECT_EQ(five.border_colour, static_cast<float>(0x778899));
    EXPECT_EQ(five.border_width, 4);
    EXPECT_EQ(five.text_style_2, 12);
    EXPECT_EQ(five.text_style_3, 13);
    EXPECT_EQ(five.look, 1);
    EXPECT_EQ(five.sprite, 9);
    EXPECT_EQ(five.release_value, 8);
    EXPECT_EQ(five.alpha, -0.5f);
    EXPECT_EQ(five.margin, 2);
    EXPECT_EQ(five.state, 1) << "state, latched value and held are not written";
    EXPECT_EQ(five.latched_value, 6);
    EXPECT_EQ(five.held, 1);
    // A lower number stored later lowers the count again.
    add_widget(PlatStr(""), 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0);
    // The count is the number stored last, not the highest one: record 5 is still filled while the
    // count says 1.
    EXPECT_EQ(widget_count, 1);
}

// Widget 198 fills the last record of the array. The number is used as an index directly, so 199
// fails even though only one widget has been stored.
TEST_F(Registries, AWidgetNumberOf199EndsTheProgram) {
    add_widget(PlatStr(""), 0, 198, 0, 0, 0, 0, 0, 0, 0, 1, 0, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(widget_list.at(198).widget_id, 198);
    EXPECT_THROW(add_widget(PlatStr(""), 0, 199, 0, 0, 0, 0, 0, 0, 0, 1, 0, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0),
                 ProgramEnded);
    EXPECT_TRUE(ended_out_of_bounds());
}

// Image records start at 0 and the list grows by one per entry, unlike the media and widget
// records. An object number is taken even without an object file, while the missing texture is
// marked with -1 and takes no sprite number.
TEST_F(Registries, AnImageEntryWithoutFilesDrawsAnObjectNumberAndRegistersNoMedia) {
    EXPECT_EQ(add_image_entry(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, PlatStr(""), PlatStr("")), 0);
    ASSERT_EQ(image_list.size_of_dim(0), 1);
    const image_entry& r = image_list.at(0);
    EXPECT_EQ(r.texture_sprite, -1);
    EXPECT_EQ(r.object_number, 1);
    EXPECT_EQ(number_counter_b, 1);
    EXPECT_EQ(sprite_number_counter, 0) << "no sprite number is used up";
    EXPECT_EQ(app_state.at(0).media_count, 0);
    // The numbers are separate fields, so they are gathered here for one loop. The call passes 1
    // to 11 in order, and field k must hold k + 1, which exposes two swapped arguments.
    const float numbers[] = {r.number_1, r.number_2, r.number_3, r.number_4,  r.number_5, r.number_6,
                             r.number_7, r.number_8, r.number_9, r.number_10, r.number_11};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(numbers[k], static_cast<float>(k + 1)) << "number " << k + 1;
    for (float spare : r.spare_a) EXPECT_EQ(spare, 0);
    EXPECT_EQ(r.spare_b, 0);
    EXPECT_EQ(r.spare_c, 0);
    for (float spare : r.spare_d) EXPECT_EQ(spare, 0);
}

// Both counters are raised before use: object numbers go from 2 to 3 and 4, sprite numbers from 6
// to 7 and 8. The same numbers go into the media records, which ties a file to its image entry.
TEST_F(Registries, AnImageEntryRegistersItsObjectAndItsTextureForLoading) {
    // Takes media record 1, so the image entries must append after what is already there.
    add_media_entry(PlatStr("first.png"), 40, 0, 0, 0, 0);
    sprite_number_counter = 6;
    number_counter_b = 2;
    add_image_entry(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, PlatStr("ship.obj"), PlatStr("ship.png"));
    add_image_entry(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, PlatStr(""), PlatStr("rock.png"));
    ASSERT_EQ(image_list.size_of_dim(0), 2);
    // Taken after both calls, because growing the list for the second entry may move the records.
    const image_entry& ship = image_list.at(0);
    EXPECT_STREQ(ship.object_file.c_str(), "ship.obj") << "the first record survives the growth";
    EXPECT_STREQ(ship.texture_file.c_str(), "ship.png");
    EXPECT_EQ(ship.object_number, 3);
    EXPECT_EQ(ship.texture_sprite, 7);
    const image_entry& rock = image_list.at(1);
    EXPECT_EQ(rock.object_number, 4);
    EXPECT_EQ(rock.texture_sprite, 8);
    EXPECT_TRUE(rock.object_file.empty());

    // One entry from before, two for the ship and one for the rock. The rock has no object file,
    // so its object number 4 brings no media entry.
    ASSERT_EQ(app_state.at(0).media_count, 4);
    struct Expected {
        const char* file;
        float number, kind;
    };
    // Object files are registered with kind 5 and textures with kind 0, the object before its
    // texture.
    const Expected expected[] = {{"ship.obj", 3, 5}, {"ship.png", 7, 0}, {"rock.png", 8, 0}};
    for (int k = 0; k < 3; ++k) {
        // The records from 2 on belong to the image entries, hence the offset of 2.
        const media_entry& e = media_list.at(k + 2);
        EXPECT_STREQ(e.file_name.c_str(), expected[k].file);
        EXPECT_EQ(e.number, expected[k].number) << expected[k].file;
        EXPECT_EQ(e.media_kind, expected[k].kind) << expected[k].file;
        EXPECT_EQ(e.option_1, -1);
        EXPECT_EQ(e.option_2, -1);
        EXPECT_EQ(e.option_3, -1);
    }
}

// Sprite 0 keeps the width and height passed in. With another number the measured size replaces
// them: 70 x 80 becomes 32 x 16 for sprite 12.
TEST_F(Registries, ADragItemTakesItsSpritesSizeWhenItHasOne) {
    solid_sprite(12, 32, 16, 0xFF0000FFu);
    // The call writes the index of the new record back into this variable. Starting at -1 shows
    // that the first 0 really comes from the call.
    float index = -1;
    EXPECT_EQ(add_drag_item(index, 5, 6, 70, 80, 0, -0.25f, 3, 1, -2, PlatStr("plain")), 0);
    EXPECT_EQ(index, 0);
    add_drag_item(index, 15, 16, 70, 80, 12, 0.5f, 4, 0, 0, PlatStr("sprite"));
    EXPECT_EQ(index, 1);
    ASSERT_EQ(drag_item_list.size_of_dim(0), 2);
    const drag_item& plain = drag_item_list.at(0);
    EXPECT_STREQ(plain.caption.c_str(), "plain");
    EXPECT_EQ(plain.x, 5);
    EXPECT_EQ(plain.y, 6);
    EXPECT_EQ(plain.width, 70);
    EXPECT_EQ(plain.height, 80);
    EXPECT_EQ(plain.sprite, 0);
    EXPECT_EQ(plain.alpha, -0.25f);
    EXPECT_EQ(plain.page, 3);
    EXPECT_EQ(plain.orientation_mode, 1);
    EXPECT_EQ(plain.style, -2);
    const drag_item& sprite = drag_item_list.at(1);
    EXPECT_EQ(sprite.width, 32);
    EXPECT_EQ(sprite.height, 16);
    EXPECT_EQ(sprite.sprite, 12);
    EXPECT_EQ(sprite.style, 0);
    // An empty sprite number measures 0 x 0.
    add_drag_item(index, 0, 0, 70, 80, 40, 0, 0, 0, 0, PlatStr(""));
    // The sprite number decides, not whether the sprite exists: 40 is not 0, so the 70 x 80 passed
    // in is lost and 0 x 0 is stored.
    EXPECT_EQ(drag_item_list.at(2).width, 0);
    EXPECT_EQ(drag_item_list.at(2).height, 0);
}

// One registration writes to two records. The raised count picks the record for the cell size, and
// the font number picks the one for the number and the copies. Font 3 registered first puts 8 x 12
// into record 1 and its copies into record 3.
TEST_F(Registries, AFontsCellSizeLandsInTheRecordOfTheCountAndItsCopiesInTheFontsRecord) {
    load_cell_font(3, 8, 12);
    load_cell_font(2, 5, 7);
    EXPECT_EQ(register_font(3), 0);
    EXPECT_EQ(font_count, 1);
    EXPECT_EQ(font_list.at(1).cell_width, 8);
    EXPECT_EQ(font_list.at(1).cell_height, 12);
    // Record 1 has a cell size but no font number, since font 1 was not registered.
    EXPECT_EQ(font_list.at(1).font_number, 0);
    EXPECT_EQ(font_list.at(3).font_number, 3);
    EXPECT_EQ(font_list.at(3).copy_width, 8);
    EXPECT_EQ(font_list.at(3).copy_height, 12);
    EXPECT_EQ(font_list.at(3).cell_width, 0);
    // The second registration of font 2 puts both halves into record 2.
    register_font(2);
    // The count reaches 2 just as font 2 is registered, so both indexes agree and record 2 is
    // complete. Registering fonts in the order 1, 2, 3 has this effect throughout.
    EXPECT_EQ(font_count, 2);
    const font_entry& two = font_list.at(2);
    EXPECT_EQ(two.font_number, 2);
    EXPECT_EQ(two.cell_width, 5);
    EXPECT_EQ(two.cell_height, 7);
    EXPECT_EQ(two.copy_width, 5);
    EXPECT_EQ(two.copy_height, 7);
    float w = 0, h = 0;
    plat_font_size(w, h);
    // Registering selects the font in order to measure it and does not put the former one back, so
    // a width of 5 is font 2.
    EXPECT_EQ(w, 5) << "the font stays current";
}

// The font number is itself an index into the list, so 9 fails on the first registration, however
// low the count is.
TEST_F(Registries, AFontAboveEightEndsTheProgram) {
    EXPECT_THROW(register_font(9), ProgramEnded);
    EXPECT_TRUE(ended_out_of_bounds());
}

// Three characters in cells of 8 x 12 give 24 x 12. The label goes into the record of the raised
// count, so the first one is record 1.
TEST_F(Registries, ATextLabelIsMeasuredInItsFontsCells) {
    load_cell_font(4, 8, 12);
    EXPECT_EQ(add_text_label(2, 3, 77, 4, PlatStr("abc"), 30, 40), 0);
    EXPECT_EQ(text_label_count, 1);
    const text_label& label = text_label_list.at(1);
    EXPECT_EQ(label.width, 24);
    EXPECT_EQ(label.height, 12);
    EXPECT_EQ(label.x, 30);
    EXPECT_EQ(label.y, 40);
    EXPECT_STREQ(label.text.c_str(), "abc");
    EXPECT_EQ(label.page, 2);
    EXPECT_EQ(label.section, 3);
    EXPECT_EQ(label.extra, 77);
    EXPECT_EQ(label.font, 4);
    EXPECT_EQ(label.spare, 0);
    float w = 0, h = 0;
    plat_font_size(w, h);
    EXPECT_EQ(h, 12) << "the font stays current";
    add_text_label(0, 0, 0, 4, PlatStr(""), 0, 0);
    EXPECT_EQ(text_label_count, 2);
    // An empty text is still stored and counted; it just has no width.
    EXPECT_EQ(text_label_list.at(2).width, 0);
}

TEST_F(Registries, TextWidthIsCharacterCountTimesCellWidth) {
    load_cell_font(5, 8, 12);
    EXPECT_EQ(text_width_in_font(PlatStr(""), 5), 0);
    EXPECT_EQ(text_width_in_font(PlatStr("abcd"), 5), 32);
    EXPECT_EQ(text_width_in_font(PlatStr("ab"), 6), 0) << "an empty font slot has cells of 0 x 0";
    float default_w = 0, default_h = 0;
    // The size of font 0 is asked from the platform and not written down, so the test does not
    // depend on the built-in font's cells.
    plat_set_font(0);
    plat_font_size(default_w, default_h);
    // With a width of 0 the next comparison would hold for an unmeasured text as well.
    ASSERT_GT(default_w, 0);
    EXPECT_EQ(text_width_in_font(PlatStr("xyz"), 0), 3 * default_w);
    // A slot outside 0..31 is error 7 and the current font measures.
    plat_set_font(5);
    // Selecting slot 40 fails and leaves font 5 current, so three characters of 8 give 24. The
    // result looks like a normal width; the error code is what tells the difference.
    EXPECT_EQ(text_width_in_font(PlatStr("xyz"), 40), 24);
    EXPECT_EQ(plat_error_code, 7);
}

TEST_F(Registries, ListRowsNeedTheirArraySizedAndSpreadTheirTexts) {
    // The list has no size yet, so the first row, record 1, already lies outside it.
    EXPECT_THROW(add_list_item(PlatStr("t"), 0, PlatStr("b"), PlatStr("c"), 1, 2, 3, 4, 5), ProgramEnded);
    EXPECT_TRUE(ended_out_of_bounds());
    plat_test_reset_end();
    // Puts the count back after the failed call, so that the next row lands in record 1.
    list_item_count = 0;
    list_item.dim(10);
    EXPECT_EQ(add_list_item(PlatStr("Title"), 99, PlatStr("B"), PlatStr("C"), 1, 2, 3, 4, 5), 0);
    EXPECT_EQ(list_item_count, 1);
    // The struct keyword picks the type, since the global array has the same name.
    const struct list_item& row = list_item.at(1);
    EXPECT_STREQ(row.title.c_str(), "Title");
    // The texts do not land in argument order: "B" goes to the fourth text, "C" to both the third
    // and the fifth, and the second line stays empty.
    EXPECT_TRUE(row.second_line.empty());
    EXPECT_STREQ(row.third_text.c_str(), "C");
    EXPECT_STREQ(row.fourth_text.c_str(), "B");
    EXPECT_STREQ(row.fifth_text.c_str(), "C");
    EXPECT_EQ(row.number_1, 1);
    EXPECT_EQ(row.number_2, 2);
    EXPECT_EQ(row.number_3, 3);
    EXPECT_EQ(row.number_4, 4);
    EXPECT_EQ(row.item_number, 5);
}

// The cell width is the notice's width divided by the item count: 220 by 4 gives 55 and 90 by 3
// gives 30. The cell height is the full height. The notice starts in state 5 with slide 0, so it
// is shown without arriving first.
TEST_F(Registries, ANoticeIsShownWithItsCellsAndItsFontsSize) {
    popup_list.dim(4);
    load_cell_font(6, 9, 14);
    sprite_number_counter = 20;
    EXPECT_EQ(add_popup_notice(10, 200, 220, 40, 6, 4), 0);
    EXPECT_EQ(popup_index, 1);
    const popup_notice& r = popup_list.at(1);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 200);
    EXPECT_EQ(r.width, 220);
    EXPECT_EQ(r.height, 40);
    EXPECT_EQ(r.font, 6);
    EXPECT_EQ(r.state, 5);
    EXPECT_EQ(r.cell_width, 55);
    EXPECT_EQ(r.cell_height, 40);
    EXPECT_EQ(r.item_count, 4);
    // The record had no sprite, so the counter goes from 20 to 21 and the new value is stored.
    EXPECT_EQ(r.sprite, 21);
    EXPECT_EQ(r.font_width, 9);
    EXPECT_EQ(r.font_height, 14);
    EXPECT_EQ(r.slide, 0);
    EXPECT_EQ(r.hold, 0);
    // A notice record that already has a sprite keeps it.
    popup_list.at(2).sprite = 3;
    popup_list.at(2).slide = 7;
    add_popup_notice(0, 0, 90, 10, 6, 3);
    // Record 2 came with sprite 3, so no number is taken and the counter is still 21 at the end.
    EXPECT_EQ(popup_list.at(2).sprite, 3);
    EXPECT_EQ(popup_list.at(2).slide, 7) << "slide is not written";
    EXPECT_EQ(popup_list.at(2).cell_width, 30);
    EXPECT_EQ(sprite_number_counter, 21);
}

TEST_F(Registries, ANoticeItemStartsIdle) {
    EXPECT_THROW(add_popup_text(PlatStr("x"), 0, 0, 0, 0, 0), ProgramEnded) << "the array is not sized";
    plat_test_reset_end();
    // As with the list rows, the count is put back after the failure, so the next item is number
    // 1.
    popup_text_count = 0;
    popup_text_list.dim(5);
    // A leftover state of 3 shows that the call itself sets the item to 0 and does not rely on a
    // new record.
    popup_text_list.at(1).state = 3;
    EXPECT_EQ(add_popup_text(PlatStr("Save"), 1.5f, 2.5f, 8, 48, 20), 0);
    EXPECT_EQ(popup_text_count, 1);
    const popup_text& item = popup_text_list.at(1);
    EXPECT_STREQ(item.text.c_str(), "Save");
    EXPECT_EQ(item.state, 0);
    EXPECT_EQ(item.value_1, 1.5f);
    EXPECT_EQ(item.value_2, 2.5f);
    EXPECT_EQ(item.sprite, 8);
    EXPECT_EQ(item.width, 48);
    EXPECT_EQ(item.height, 20);
}

}  // namespace
