// The records that the shell, the board and the library share.
#pragma once

#include "platform/plat.h"

// The one environment record: folders, device, screen and a few settings.
struct app_state {
    PlatStr title;
    PlatStr platform_name;
    float screen_width = 0;
    float screen_height = 0;
    float half_width = 0;
    float half_height = 0;
    float start_width = 0;
    float start_height = 0;
    float zero_setting = 0;
    PlatStr media_folder;
    float spare_11 = 0, spare_12 = 0, spare_13 = 0;
    float widget_page = 0;
    float frame_rate = 0;
    float spare_16 = 0;
    float elapsed_ms = 0;
    float media_count = 0;
    float spare_19 = 0, spare_20 = 0, spare_21 = 0;
    float pointer_count = 0;
    float spare_23 = 0, spare_24 = 0;
    float frame_time = 0;
    PlatStr documents_folder;
    PlatStr device_kind;
    float progress = 0;
    float orientation_angle = 0;
    float spare_30 = 0;
    PlatStr spare_text_31;
    float spinner_angle = 0;
    float indicator_kind = 0;
    float spare_34 = 0;
    float turn_direction = 0;
    float spare_36 = 0, spare_37 = 0;
    PlatStr resource_archive;
    float tilt = 0;
    float spare_40 = 0, spare_41 = 0, spare_42 = 0, spare_43 = 0;
    float x_move_offset = 0;
    float spare_45 = 0, spare_46 = 0;
    float font_height = 0;

    app_state() = default;
    app_state& assign(const app_state& other) { return *this = other; }
};
template <> struct plat_capacity_block<app_state> { static constexpr int value = 8; };

// One touch point with the values of the previous frame beside the new ones.
struct touch_state {
    float x = 0, y = 0;
    float button1 = 0, button2 = 0;
    float prev_button1 = 0, prev_button2 = 0;
    float move_x = 0, move_y = 0;
    float prev_x = 0, prev_y = 0;
    float prev_move_x = 0, prev_move_y = 0;
    float axis_x = 0, axis_y = 0;
    float axis_y_unrotated = 0;
    float spare[7] = {};
};

// One board button.
struct sound_slot {
    float kind = 0;      // sound kind 1..15, 0 while a new set is drawn
    float sound = 0;     // platform sound number
    float channel = 0;   // channel of the last play, -1 for none
    float wave_level = 0;
    float sound_assigned = 0;  // 1 once the slot holds a platform sound number
};

// One toolbar button.
struct rect_button {
    float kind = 0;  // 0 quit, 1 regenerate
    float x = 0, y = 0;
    float width = 0, height = 0;
    float spare = 0;
};

struct spare_record {
    float number[20] = {};
};

struct text_array_record {
    PlatArr<PlatStr> texts;
    float number_1 = 0, number_2 = 0;
};

struct nested_array_record {
    float leading[26] = {};
    PlatArr<float> numbers;
    float trailing[14] = {};
};

// Records of the arrays that nothing uses.
struct plain_record {
    float number = 0;
};
