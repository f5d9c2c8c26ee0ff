// All of the program's state: global records, arrays, numbers and one text.
#pragma once

#include "app/app_records.h"
#include "app/library_records.h"
#include "platform/plat.h"

// Arrays, in the order the program sets them up.
extern PlatArr<plain_record> spare_records_a;
extern PlatArr<face_uv> face_uv_table;
// From here on the bare name means the array, so code that includes this header has to write
// struct app_state for the record.
extern PlatArr<app_state> app_state;
// Needs one record for each touch point counted by pointer_count in the environment record, which
// setup_environment sets to 1 or 5.
extern PlatArr<touch_state> touch_state;
extern PlatArr<media_entry> media_list;
extern PlatArr<font_entry> font_list;
extern PlatArr<spare_record> spare_list;
extern PlatArr<menu_entry> menu_entry_list;
extern PlatArr<text_label> text_label_list;
extern PlatArr<key_state> key_state_table;
extern PlatArr<grid_aux> grid_aux_list;
extern PlatArr<widget> widget_list;
extern PlatArr<plain_record> spare_records_b;
extern PlatArr<plain_record> spare_records_c;
extern PlatArr<object_record> object_list;
extern PlatArr<plain_record> spare_records_d;
extern PlatArr<struct list_widget> list_widget;
extern PlatArr<icon_entry> icon_list;
extern PlatArr<struct list_item> list_item;
extern PlatArr<popup_notice> popup_list;
extern PlatArr<popup_text> popup_text_list;
extern PlatArr<text_array_record> text_array_list;
extern PlatArr<struct flash_card> flash_card;
extern PlatArr<plain_record> spare_records_e;
extern PlatArr<message_entry> message_list;
extern PlatArr<image_entry> image_list;
extern PlatArr<float> spare_numbers_1, spare_numbers_2, spare_numbers_3, spare_numbers_4, spare_numbers_5,
    spare_numbers_6, spare_numbers_7, spare_numbers_8, spare_numbers_9;
extern PlatArr<float> shape_points;
extern PlatArr<nested_array_record> nested_list_a;
extern PlatArr<nested_array_record> nested_list_b;
extern PlatArr<nested_array_record> nested_list_c;
extern PlatArr<drag_item> drag_item_list;
extern PlatArr<plain_record> spare_records_f;
// Sized by make_board_sprites to two records, quit at index 0 and regenerate at index 1.
extern PlatArr<struct rect_button> toolbar_list;
// Needs at least twelve records before the board is drawn or its sounds are made, since those
// routines use indices 0 to 11.
extern PlatArr<struct sound_slot> slot_list;

// Global numbers.
extern float app_running;
// The height kept free above the board. The toolbar rectangles are computed from it once, while
// the board's cells follow it at each drawing, so a later change moves only the cells.
extern float toolbar_height;
extern float spare_setting;
// Sprite numbers, 0 until make_board_sprites has run and -1 for a picture that could not be made.
extern float title_sprite;
extern float button_sprite;
extern float pressed_button_sprite;
extern float swing_count;
extern float swing_side;
extern int32_t pop3_socket;
extern float menu_entry_count, text_label_count, widget_count, font_count;
extern float current_page, current_section;
extern float default_alpha;
extern float shape_point_count;
extern float icon_count, list_item_count;
extern float popup_index, popup_text_count;
extern float sprite_number_counter, sound_number_counter;
extern float flash_card_index, screen_number;
extern float drag_page;

// The global text.
extern PlatStr keyboard_text;

// The eleven blocks of the data pool.
extern data_block uv_table_data_32, uv_table_data_64, uv_table_data_128, uv_table_data_256,
    uv_table_data_512, uv_table_data_1024, uv_table_data_2048;
// Has to be restored before each picture read from it.
extern data_block button_image_data, two_colour_image_data, button_variant_data, title_image_data;

// Sets everything up before the platform's main entry (mode 0), or releases it
// at the process exit (mode 1).
enum { globals_set_up = 0, globals_release = 1 };
// A static object in globals.cpp calls this for both modes, so other code needs no call of its
// own.
float init_program_globals(int mode);
