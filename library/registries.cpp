/*
 * Appends or overwrites records in the global lists that the processing routines read. Most
 * routines take their index from next_record; drag items and images grow their array by one row
 * instead, and add_widget stores where the caller says. add_image_entry also queues its files
 * through add_media_entry, under the numbers it keeps in its own record. The routines that measure
 * text set the font first, because plat_font_size measures the current one, and they leave that
 * font current.
 */
#include "library/registries.h"

#include "app/globals.h"
#include "library/counters.h"

namespace {

// Raises a registry's counter and answers the new count as the record index.
int next_record(float& counter) {
    // Raised before use: a counter at 0 gives record 1 and then stands at 1, so it is also the
    // index of the newest record.
    counter = counter + 1.0f;
    return plat_trunc(counter);
}

}  // namespace

float add_media_entry(const PlatStr& file_name, float number, float kind, float option_1, float option_2,
                      float option_3) {
    struct app_state& s = app_state.at(0, 0);
    struct media_entry& e = media_list.at(next_record(s.media_count), 0);
    e.file_name = file_name;
    e.number = number;
    e.media_kind = kind;
    e.option_1 = option_1;
    e.option_2 = option_2;
    e.option_3 = option_3;
    return 0;
}

float add_drag_item(float& index, float x, float y, float width, float height, float sprite, float alpha,
                    float page, float orientation_mode, float style, const PlatStr& caption) {
    const int n = drag_item_list.size_of_dim(0);
    // The old size is the new record's index: with 3 rows the item becomes row 3 of 4. Row n
    // exists only after the redim, so the reference is taken below it.
    index = static_cast<float>(n);
    drag_item_list.redim(n + 1);
    struct drag_item& d = drag_item_list.at(n, 0);
    d.caption = caption;
    d.page = page;
    d.orientation_mode = orientation_mode;
    d.x = x;
    d.y = y;
    d.alpha = alpha;
    d.sprite = sprite;
    // Overwrites the local width and height, so it has to come before they are stored.
    if (sprite != 0) plat_sprite_size(plat_trunc(sprite), width, height);
    d.width = width;
    d.height = height;
    d.style = style;
    return 0;
}

float add_widget(const PlatStr& caption, float slider_value, float widget_number, float page, float caption_font,
                 float text_style_1, float x, float y, float width, float height, float mode, float fill_colour,
                 float shadow_colour, float shadow_offset, float border_colour, float border_width,
                 float text_style_2, float text_style_3, float look, float sprite, float release_value, float alpha,
                 float margin) {
    // Set, not raised: storing widget 3 after widget 7 puts widget_count back to 3. Register
    // widgets in rising order of number to keep them all within the count.
    widget_count = widget_number;
    struct widget& w = widget_list.at(plat_trunc(widget_number), 0);
    w.widget_id = widget_number;
    w.caption = caption;
    w.slider_value = slider_value;
    w.page = page;
    w.caption_font = caption_font;
    w.text_style_1 = text_style_1;
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    w.mode = mode;
    w.fill_colour = fill_colour;
    w.shadow_colour = shadow_colour;
    w.shadow_offset = shadow_offset;
    w.border_colour = border_colour;
    w.border_width = border_width;
    w.text_style_2 = text_style_2;
    w.text_style_3 = text_style_3;
    w.look = look;
    w.sprite = sprite;
    w.release_value = release_value;
    w.alpha = alpha;
    w.margin = margin;
    // Worked out once from the width and height given here; code that resizes a widget later has
    // to renew both halves as well.
    w.half_w = width * 0.5f;
    w.half_h = height * 0.5f;
    return 0;
}

float add_list_item(const PlatStr& title, float, const PlatStr& text_b, const PlatStr& text_c, float n1, float n2,
                    float n3, float n4, float n5) {
    struct list_item& row = list_item.at(next_record(list_item_count), 0);
    row.title = title;
    row.fourth_text = text_b;
    row.fifth_text = text_c;
    // text_c fills two fields, the third and the fifth text; text_b goes to the fourth alone.
    row.third_text = text_c;
    row.number_1 = n1;
    row.number_2 = n2;
    row.number_3 = n3;
    row.number_4 = n4;
    row.item_number = n5;
    return 0;
}

float add_image_entry(float n1, float n2, float n3, float n4, float n5, float n6, float n7, float n8, float n9,
                      float n10, float n11, const PlatStr& object_file, const PlatStr& texture_file) {
    const int n = image_list.size_of_dim(0);
    image_list.redim(n + 1);
    struct image_entry& r = image_list.at(n, 0);
    r.object_file = object_file;
    r.texture_file = texture_file;
    r.number_1 = n1;
    r.number_2 = n2;
    r.number_3 = n3;
    r.number_4 = n4;
    r.number_5 = n5;
    r.number_6 = n6;
    r.number_7 = n7;
    r.number_8 = n8;
    r.number_9 = n9;
    r.number_10 = n10;
    r.number_11 = n11;
    // A number is taken even when no object file is named. The media entry below carries the same
    // number, which ties the file to this record.
    r.object_number = next_free_number_b();
    if (!object_file.empty()) add_media_entry(object_file, r.object_number, 5, -1, -1, -1);
    // A sprite number is used up only when there is a texture file; otherwise the record holds -1.
    // The reference r stays usable across add_media_entry, which adds to media_list and not to
    // image_list.
    if (!texture_file.empty()) {
        r.texture_sprite = next_sprite_number();
        add_media_entry(texture_file, r.texture_sprite, 0, -1, -1, -1);  // -1: no transparent colour
    } else {
        r.texture_sprite = -1;
    }
    return 0;
}

float register_font(float font) {
    const int f = plat_trunc(font);
    plat_set_font(f);
    // Registering font 3 first gives count 1: the number and the copies go to record 3, the
    // measured size to record 1. The font number must therefore be a valid index into font_list as
    // well.
    const int count = next_record(font_count);
    font_list.at(f, 0).font_number = font;
    // The cell size lands in the record of the new count, the copies in the
    // font's own record: one record when the two numbers agree.
    struct font_entry& measured = font_list.at(count, 0);
    plat_font_size(measured.cell_width, measured.cell_height);
    struct font_entry& own = font_list.at(f, 0);
    own.copy_width = measured.cell_width;
    own.copy_height = measured.cell_height;
    return 0;
}

float add_text_label(float page, float section, float extra, float font, const PlatStr& text, float x, float y) {
    const float characters = static_cast<float>(text.length);
    plat_set_font(plat_trunc(font));
    float cell_width = 0, cell_height = 0;
    plat_font_size(cell_width, cell_height);
    struct text_label& label = text_label_list.at(next_record(text_label_count), 0);
    label.x = x;
    label.y = y;
    // Each character counts as one full cell: 12 characters in a font 8 wide make 96. An empty
    // text gives width 0 but keeps the cell height.
    label.width = cell_width * characters;
    label.height = cell_height;
    label.extra = extra;
    label.font = font;
    label.page = page;
    label.section = section;
    label.text = text;
    return 0;
}

float add_popup_notice(float x, float y, float width, float height, float font, float item_count) {
    // Raising popup_index also makes this the current notice, the one update_popup_notice and
    // draw_popup_items work on.
    struct popup_notice& r = popup_list.at(next_record(popup_index), 0);
    r.x = x;
    r.y = y;
    r.height = height;
    r.width = width;
    r.font = font;
    // State 5 is the arrived state, so the notice takes touches without sliding in first.
    r.state = 5;
    // A width of 300 with 4 items gives cells of 75. item_count is the divisor and has to be above
    // 0.
    r.cell_width = width / item_count;
    r.cell_height = height;
    r.item_count = item_count;
    // A record that already has a sprite number keeps it, so filling it again takes no new one.
    if (r.sprite == 0) r.sprite = next_sprite_number();
    plat_set_font(plat_trunc(font));
    plat_font_size(r.font_width, r.font_height);
    return 0;
}

float add_popup_text(const PlatStr& text, float value_1, float value_2, float sprite, float width, float height) {
    // The order of adding decides the place: draw_popup_items puts record 1 in the leftmost cell
    // and record 3 two cells further right.
    struct popup_text& item = popup_text_list.at(next_record(popup_text_count), 0);
    item.text = text;
    item.value_1 = value_1;
    item.value_2 = value_2;
    item.sprite = sprite;
    item.width = width;
    item.height = height;
    item.state = 0;
    return 0;
}

float text_width_in_font(const PlatStr& text, float font) {
    // The font is switched even for an empty text, whose width is 0; a caller drawing in another
    // font has to set that one again.
    plat_set_font(plat_trunc(font));
    float cell_width = 0, cell_height = 0;
    plat_font_size(cell_width, cell_height);
    return static_cast<float>(text.length) * cell_width;
}
