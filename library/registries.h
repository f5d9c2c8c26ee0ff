// The registries of a screen's objects. A screen declares its widgets, labels,
// media files, list rows, notices and draggable items once, before it runs;
// the processing routines walk the records every frame.
//
// The counter-based registries raise their counter first and fill the record
// at the new count, so record 0 of those arrays is never written and the
// processing walks records 1 to the counter. Nothing is checked beforehand: an
// index beyond an array's size ends the program through the bounds report.
#pragma once

#include "platform/plat.h"

// One file to load later: into media_list at media_count + 1.
float add_media_entry(const PlatStr& file_name, float number, float kind, float option_1, float option_2,
                      float option_3);

// A new last record of drag_item_list; index receives the record's index.
// A sprite other than 0 gives the item its own size in place of width and height.
float add_drag_item(float& index, float x, float y, float width, float height, float sprite, float alpha,
                    float page, float orientation_mode, float style, const PlatStr& caption);

// The widget stored under the caller's widget number, which also becomes
// widget_count: the highest number stored last bounds the processing.
float add_widget(const PlatStr& caption, float slider_value, float widget_number, float page, float caption_font,
                 float text_style_1, float x, float y, float width, float height, float mode, float fill_colour,
                 float shadow_colour, float shadow_offset, float border_colour, float border_width,
                 float text_style_2, float text_style_3, float look, float sprite, float release_value, float alpha,
                 float margin);

// One row of the scrolling list at list_item_count + 1; the second argument is
// not used.
float add_list_item(const PlatStr& title, float unused, const PlatStr& text_b, const PlatStr& text_c, float n1,
                    float n2, float n3, float n4, float n5);

// A 3D object and its texture: a new last record of image_list, and a media
// entry for each of the two files that is named.
float add_image_entry(float n1, float n2, float n3, float n4, float n5, float n6, float n7, float n8, float n9,
                      float n10, float n11, const PlatStr& object_file, const PlatStr& texture_file);

// Makes the font current and records its cell size.
float register_font(float font);

// A text label at text_label_count + 1, measured in its font's cells.
float add_text_label(float page, float section, float extra, float font, const PlatStr& text, float x, float y);

// A notice at popup_index + 1, shown, its items width / item_count apart.
float add_popup_notice(float x, float y, float width, float height, float font, float item_count);

// One item of the notice at popup_text_count + 1.
float add_popup_text(const PlatStr& text, float value_1, float value_2, float sprite, float width, float height);

// Character count x cell width of the font, which stays current.
float text_width_in_font(const PlatStr& text, float font);
