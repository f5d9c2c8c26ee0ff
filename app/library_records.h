// The records of the routine library. They stand beside the globals, whose
// arrays hold them; the library's routines fill and process them.
#pragma once

#include "platform/plat.h"

// One file to load into a sprite, sound, font or 3D-object number.
struct media_entry {
    float number = 0;
    PlatStr file_name;
    float media_kind = 0;  // 0 image, 1 animation strip, 2 sound, 3 font, 4 second image loader, 5 3D object
    float option_1 = 0;
    float option_2 = 0;
    float option_3 = 0;
};

// A 3D object and its texture image.
struct image_entry {
    float number_1 = 0, number_2 = 0, number_3 = 0;
    PlatStr object_file;
    PlatStr texture_file;
    float object_number = 0;
    float texture_sprite = 0;
    float number_4 = 0, number_5 = 0, number_6 = 0;
    float spare_a[6] = {};
    float number_7 = 0, number_10 = 0;
    float spare_b = 0;
    float number_11 = 0;
    float spare_c = 0;
    float number_8 = 0, number_9 = 0;
    float spare_d[3] = {};

    image_entry() = default;
    image_entry& assign(const image_entry& other) { return *this = other; }
};

struct font_entry {
    float cell_width = 0;
    float cell_height = 0;
    float copy_width = 0;
    float copy_height = 0;
    float font_number = 0;
};

struct widget {
    float x = 0, y = 0;
    float widget_id = 0;
    float width = 0, height = 0;
    float half_w = 0, half_h = 0;
    float state = 0;
    float latched_value = 0;
    float release_value = 0;
    float fill_colour = 0;
    float spare_a = 0, spare_b = 0;
    float shadow_colour = 0, shadow_offset = 0;
    float border_colour = 0, border_width = 0;
    PlatStr caption;
    float mode = 0;
    float page = 0;
    float caption_font = 0;
    float text_style_1 = 0, text_style_2 = 0, text_style_3 = 0;
    float look = 0;
    float held = 0;
    float sprite = 0;
    float slider_value = 0;
    float alpha = 0;
    float margin = 0;

    widget() = default;
    widget& assign(const widget& other) { return *this = other; }
};
template <> struct plat_capacity_block<widget> { static constexpr int value = 8; };

struct text_label {
    float x = 0, y = 0;
    float width = 0, height = 0;
    PlatStr text;
    float spare = 0;
    float page = 0;
    float extra = 0;
    float font = 0;
    float section = 0;
};

struct menu_entry {
    float x = 0, y = 0;
    float width = 0, height = 0;
    PlatStr caption;
    float state = 0;
    float page = 0;
    float value = 0;
};

// One key of the key-state table, indexed by scan code.
struct key_state {
    float code = 0;
    float down = 0;
    float state = 0;  // 0 idle, 1 held, 2 pressed now, 3 released now
    float previous = 0;
};

struct drag_item {
    float x = 0, y = 0;
    float width = 0, height = 0;
    float state = 0;
    float sprite = 0;
    float style = 0;
    float page = 0;
    float alpha = 0;
    float orientation_mode = 0;
    float press_x = 0, press_y = 0;
    float drag_dx = 0, drag_dy = 0;
    float touch_fraction = 0;
    float spare = 0;
    PlatStr caption;
};

struct message_entry {
    float fade = 0;
    float message_number = 0;
    PlatStr text;
    PlatStr time_stamp;
    float duration = 0;
};

// Carried by the grid map generator; nothing gives its numbers a meaning.
struct grid_aux {
    float number[28] = {};
};

struct list_widget {
    float x = 0, y = 0;
    float spare_1 = 0;
    float width = 0, height = 0;
    float clip_right = 0, clip_bottom = 0;
    float char_width = 0, row_height = 0;
    float setup_22 = 0, setup_23 = 0;
    float page_columns = 0, page_rows = 0;
    float page_width = 0, page_height = 0;
    float setup_13 = 0, setup_14 = 0, setup_15 = 0, setup_16 = 0;
    float selected_row = 0;
    PlatStr spare_text_1;
    float spare_2 = 0;
    PlatStr spare_text_2, spare_text_3;
    float spare_3 = 0;
    float highlight_state = 0;
    float setup_17 = 0;
    float thumb_y = 0;
    float setup_19 = 0, setup_20 = 0;
    float thumb_colour = 0;
    float scroll_state = 0;
    float thumb_fade = 0;
    float line_factor = 0;
    PlatStr spare_text_4, spare_text_5, spare_text_6;
    float spare_4 = 0, spare_5 = 0, spare_6 = 0;
    PlatStr spare_text_7, spare_text_8;
};

struct list_item {
    float item_number = 0;
    PlatStr title;
    PlatStr second_line;
    PlatStr third_text;
    float number_1 = 0, number_2 = 0, number_3 = 0, number_4 = 0;
    PlatStr fourth_text, fifth_text;
};

struct icon_entry {
    float sprite = 0;
};

struct popup_notice {
    float x = 0, y = 0;
    float height = 0, width = 0;
    float font = 0, font_width = 0, font_height = 0;
    float slide = 0;
    float state = 0;  // 0 hidden, 5 shown, 10 arriving, 11 leaving
    float sprite = 0;
    float cell_width = 0, cell_height = 0;
    float item_count = 0;
    float hold = 0;
    float spare = 0;
};

struct popup_text {
    PlatStr text;
    float state = 0;  // 0 idle, 1 pressed now, 2 held, 3 released now, 9 disabled
    float value_1 = 0, value_2 = 0;
    float sprite = 0;
    float width = 0, height = 0;
};

struct flash_card {
    float number[11] = {};
    PlatStr text_1, text_2, text_3;
    float more_numbers[4] = {};
    PlatStr text_4, text_5, text_6;
};

// The texture rectangle of one box face; row 0 carries the texture's size.
struct face_uv {
    float u_min = 0, v_min = 0, u_max = 0, v_max = 0;
    float texture_width = 0, texture_height = 0;
    float spare_1 = 0, spare_2 = 0;
};

// 72 numbers, counted from 1 by the routine that appends records.
struct object_record {
    float number[72] = {};

    object_record() = default;
    object_record& assign(const object_record& other) { return *this = other; }
};
template <> struct plat_capacity_block<object_record> { static constexpr int value = 8; };
