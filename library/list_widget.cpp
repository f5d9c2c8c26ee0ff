/*
 * Turns the records of list_item into page sprites and composes the list on screen from them. The
 * settings go into record 0 first, then list_widget_render measures the font, stores the row
 * height and fills the pages, and the drawing functions only read the result. The pages are tied
 * together by icon_list, whose slots are counted from 1 in the order the pages were opened.
 * Position, selection and scroll state are read from the record here and changed elsewhere.
 * Functions that blend set the alpha back to 0 before they finish drawing.
 */
#include "library/list_widget.h"

#include "app/globals.h"
#include "library/counters.h"
#include "library/font_text.h"

float list_render_target = 0;
float list_show_values = 0;
float list_top_indicator_sprite = 0;
float toggle_knob_sprite = 0, toggle_cap_sprite = 0, toggle_on_sprite = 0;

namespace {

constexpr int kGrey = 0x7D7D7D;

// The next icon slot; a slot keeps its sprite number from one rendering to
// the next.
icon_entry& next_icon_slot() {
    // The count goes up before the lookup, so slot 0 is not handed out. After list_widget_render
    // sets the count to 0, the same slots come round again with their old sprite numbers, and no
    // new numbers are used up.
    icon_count = icon_count + 1.0f;
    icon_entry& slot = icon_list.at(plat_trunc(icon_count));
    if (slot.sprite == 0.0f) slot.sprite = next_sprite_number();
    return slot;
}

// Starts drawing into the next page sprite.
void begin_page(const struct list_widget& w) {
    const icon_entry& slot = next_icon_slot();
    const int target = plat_trunc(list_render_target);
    plat_create_render_target(target, plat_trunc(slot.sprite), plat_trunc(w.page_width), plat_trunc(w.page_height));
    plat_use_render_target(target);
}

// A fresh page: black, with the grey background of twice the list's height.
void clear_page(const struct list_widget& w) {
    plat_set_clear_colour(0);
    const float background_height = w.height + w.height;
    plat_fill_rect(0, 0, plat_trunc(w.width), plat_trunc(background_height), kGrey);
}

void draw_row(struct list_widget& w, const struct list_item& row, float top, float font) {
    // The white bar leaves one pixel free above and below, so the grey background shows as a
    // two-pixel line between rows: at row height 30 the bar is 28 high.
    const float bar_top = top + 1.0f;
    const float bar_height = w.row_height - 2.0f;
    plat_fill_rect(0, plat_trunc(bar_top), plat_trunc(w.clip_right), plat_trunc(bar_height), 0xFFFFFF);

    // The text sits in the middle of the row's share of the line factor.
    const float scaled = w.row_height * w.line_factor;
    // row_height already contains the line factor. With a cell height of 20 and a factor of 1.5 it
    // is 30, scaled is 45, half the spare is 7.5, and 7.5 / 1.5 = 5, which is (30 - 20) / 2. A
    // line factor of 0 would break the division.
    const float spare_height = scaled - w.row_height;
    const float half_spare = 0.5f * spare_height;
    const float offset = half_spare / w.line_factor;
    const float text_y = top + offset;
    draw_font_text_line(row.title, w.char_width, text_y, w.clip_right, w.row_height, font, 1);
    if (list_show_values != 1.0f) return;

    const float three_chars = 3.0f * w.char_width;
    const float value_x = w.clip_right - three_chars;
    draw_font_text_line(row.second_line, value_x, text_y, w.clip_right, w.row_height, font, 1);
    // The second line is read as tenths: "7" gives 0.7 of the bar and "10" fills it. Nothing
    // limits the number here, so text above 10 makes the green part longer than the grey one.
    const float value = row.second_line.length == 0 ? 0.0f : static_cast<float>(row.second_line.to_int()) / 10.0f;
    const int bar_x = plat_trunc(w.char_width);
    const float half_row = 0.5f * w.row_height;
    const int value_bar_y = plat_trunc(text_y + half_row);
    const float two_chars = 2.0f * w.char_width;
    const float full = w.clip_right - two_chars;
    // An empty second line and a number 0 look the same: one blue bar of full length.
    if (value == 0.0f) {
        plat_fill_rect(bar_x, value_bar_y, plat_trunc(full), 6, 0x0000FF);
    } else {
        plat_fill_rect(bar_x, value_bar_y, plat_trunc(full), 6, kGrey);
        const float part = full * value;
        plat_fill_rect(bar_x, value_bar_y, plat_trunc(part), 6, 0x00FF00);
    }
}

// Moves the fade level of the thumb and the end indicators one step and sets
// the blend value that goes with it.
void fade_step(struct list_widget& w) {
    // The level rises by 20 in scroll state 2 and falls by 10 in any other state, so fading in is
    // twice as fast as fading out. Both the scroll bar and the indicators call this on the same
    // level, so a frame that draws both moves it two steps.
    if (w.scroll_state == 2.0f) {
        if (w.thumb_fade < 100.0f) w.thumb_fade = w.thumb_fade + 20.0f;
    } else if (w.thumb_fade > 0.0f) {
        w.thumb_fade = w.thumb_fade - 10.0f;
    }
    // Level 0 gives alpha -0.2 and level 100 gives -0.7. The alpha stays set on return, and the
    // caller has to reset it.
    const float level = w.thumb_fade / 200.0f;
    plat_set_alpha(-0.2f - level);
}

}  // namespace

// The char_width and row_height given here last only until list_widget_render, which replaces them
// with values from the font. Selection, highlight, scroll state and fade level are not touched.
float list_widget_setup(float x, float y, float width, float height, float clip_right, float clip_bottom,
                        float char_width, float row_height, float page_columns, float page_rows, float page_width,
                        float page_height, float setup_13, float setup_14, float setup_15, float setup_16,
                        float setup_17, float thumb_y, float setup_19, float setup_20, float thumb_colour,
                        float setup_22, float setup_23, float line_factor) {
    struct list_widget& w = list_widget.at(0);
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    w.clip_right = clip_right;
    w.clip_bottom = clip_bottom;
    w.char_width = char_width;
    w.row_height = row_height;
    w.page_columns = page_columns;
    w.page_rows = page_rows;
    w.page_width = page_width;
    w.page_height = page_height;
    w.setup_13 = setup_13;
    w.setup_14 = setup_14;
    w.setup_15 = setup_15;
    w.setup_16 = setup_16;
    w.setup_17 = setup_17;
    w.thumb_y = thumb_y;
    w.setup_19 = setup_19;
    w.setup_20 = setup_20;
    w.thumb_colour = thumb_colour;
    w.setup_22 = setup_22;
    w.setup_23 = setup_23;
    w.line_factor = line_factor;
    return 0.0f;
}

float list_widget_update() { return 0.0f; }

float list_widget_render(float /*spare*/, float font) {
    struct list_widget& w = list_widget.at(0);
    icon_count = 0;
    plat_set_font(plat_trunc(font));
    float cell_width = 0, cell_height = 0;
    plat_font_size(cell_width, cell_height);
    w.char_width = cell_width;
    w.row_height = cell_height * w.line_factor;

    begin_page(w);
    plat_set_transparent_colour(0xFF007D);
    clear_page(w);

    // Only whole rows count: a page height of 512 with rows of 30 gives 17. The remaining 2 pixels
    // stay grey, and since pages are placed page_height apart, rows run on evenly across pages
    // only when page_height is a multiple of row_height.
    const float rows_per_page = static_cast<float>(plat_trunc(w.page_height / w.row_height));
    float on_page = 0.0f;
    const float last = list_item_count;
    for (float i = 1.0f; i <= last; i = i + 1.0f) {
        const struct list_item& row = list_item.at(plat_trunc(i));
        if (row.title.length == 0) continue;  // left out, with no gap
        w.char_width = cell_width;
        w.row_height = cell_height * w.line_factor;
        on_page = on_page + 1.0f;
        const float top = (on_page - 1.0f) * w.row_height;
        draw_row(w, row, top, font);
        // The next page is opened as soon as one is full, not when another row arrives. With 17
        // rows per page, 34 titled rows therefore open three pages, the last one with background
        // only.
        if (on_page == rows_per_page) {
            // The finished page is left before begin_page creates the same target number again for
            // the next sprite.
            plat_use_render_target(-1);
            begin_page(w);
            on_page = 0.0f;
            clear_page(w);
        }
    }
    plat_use_render_target(-1);
    return 0.0f;
}

float draw_list_pages() {
    const struct list_widget& w = list_widget.at(0);
    float n = 0.0f;
    const float last_row = w.page_rows - 1.0f;
    const float last_column = w.page_columns - 1.0f;
    for (float r = 0.0f; r <= last_row; r = r + 1.0f) {
        for (float c = 0.0f; c <= last_column; c = c + 1.0f) {
            const float px = w.x + c * w.page_width;
            const float py = w.y + r * w.page_height;
            // Pages run left to right, then down: with two columns, row 1, column 0 is slot 3. The
            // count must also rise for pages that are not drawn, or later positions would show the
            // wrong sprite.
            n = n + 1.0f;
            // The left and top limits of the visible box are taken as 0. A page that only touches
            // an edge is skipped.
            if (px > -w.page_width && py > -w.page_height && px < w.clip_right && py < w.clip_bottom) {
                plat_draw_sprite(plat_trunc(icon_list.at(plat_trunc(n)).sprite), plat_trunc(px), plat_trunc(py));
            }
        }
    }
    return 0.0f;
}

float draw_list_selection() {
    const struct list_widget& w = list_widget.at(0);
    if (!(w.selected_row > 0.0f)) return 0.0f;
    int colour = 0;
    if (w.highlight_state == 1.0f) {
        colour = 0x3D3D3D;
    } else if (w.highlight_state == 2.0f) {
        colour = 0x5D5D5D;
    } else if (w.highlight_state == 3.0f) {
        colour = 0x1D1D1D;
    }
    plat_set_alpha(-0.35f);
    // selected_row counts drawn rows from 1, not list_item records, because untitled records take
    // no space. With y 115 and rows of 30, row 3 gives 115 + 60 + 1 = 176, the same inset as the
    // white bar in draw_row.
    const float rows_above = (w.selected_row - 1.0f) * w.row_height;
    const float bar_y = w.y + rows_above + 1.0f;
    const float bar_height = w.row_height - 2.0f;
    plat_fill_rect(plat_trunc(w.x), plat_trunc(bar_y), plat_trunc(w.width), plat_trunc(bar_height), colour);
    plat_set_alpha(0);
    return 0.0f;
}

float draw_list_scroll_bar() {
    struct list_widget& w = list_widget.at(0);
    // With two items or fewer the fade level does not move here either.
    if (!(list_item_count > 2.0f)) return 0.0f;
    plat_set_alpha(-0.5f);
    plat_fill_rect(465, 100, 1, 120, kGrey);
    fade_step(w);
    plat_fill_rect(460, plat_trunc(w.thumb_y), 11, 20, plat_trunc(w.thumb_colour));
    plat_set_alpha(0);
    return 0.0f;
}

float draw_list_scroll_indicators() {
    struct list_widget& w = list_widget.at(0);
    if (w.scroll_state == 0.0f) return 0.0f;
    fade_step(w);
    const struct app_state& env = app_state.at(0);
    const int indicator_x = plat_trunc(env.half_width - 15.0f);
    if (w.y == 115.0f) plat_draw_sprite(plat_trunc(list_top_indicator_sprite), indicator_x, 90);
    // The list is at its end when its bottom lies 10 pixels below the clip edge: clip_bottom 400
    // and height 900 give y = -490. Both end tests compare exactly, so the scrolling code must
    // stop on these very values.
    const float bottom_y = w.clip_bottom - w.height + 10.0f;
    if (w.y == bottom_y) {
        plat_draw_sprite(plat_trunc(pressed_button_sprite), indicator_x, plat_trunc(env.screen_height - 120.0f));
    }
    plat_set_alpha(0);
    return 0.0f;
}

float reserve_list_icon() {
    next_icon_slot();
    return 0.0f;
}

float draw_toggle_row(float x, float /*spare1*/, float y, float on, float /*spare2*/, float colour) {
    const struct list_widget& w = list_widget.at(0);
    const int row_y = plat_trunc(y);
    const int paint = plat_trunc(colour);
    const float left = x - 170.0f;
    // For x = 300 the left edge is 130, and the knob sits at 130 when off and 180 when on; a
    // fraction in between places it part of the way. The knob is drawn first, so the pieces after
    // it cover it where they overlap.
    const float knob_x = left + on * 50.0f;
    plat_draw_sprite(plat_trunc(toggle_knob_sprite), plat_trunc(knob_x), row_y);
    plat_fill_rect(plat_trunc(left), row_y, 51, 27, paint);
    plat_draw_sprite(plat_trunc(toggle_cap_sprite), plat_trunc(x - 15.0f), row_y);
    // The width is chosen so that this strip, which starts at x - 12, ends exactly at clip_right.
    const float rest = w.clip_right - x + 12.0f;
    plat_fill_rect(plat_trunc(x - 12.0f), row_y, plat_trunc(rest), 27, paint);
    // This is where the 51-pixel strip ends: x - 170 + 51.
    const int end_x = plat_trunc(x - 119.0f);
    if (on == 0.0f) {
        plat_draw_sprite_rotated(plat_trunc(toggle_cap_sprite), end_x, row_y, 180.0f);
    } else {
        plat_draw_sprite(plat_trunc(toggle_on_sprite), end_x, row_y);
    }
    return 0.0f;
}
