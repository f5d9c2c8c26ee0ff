// The per-frame side of the registries: widgets hit-tested against every touch
// point and drawn, text labels and menu entries of the current page, and the
// drawing helpers they use, which a screen may also call directly. A screen
// calls the processing routines once per frame, after its own drawing and
// before plat_show_frame.
//
// Hit tests are strict on all four sides: a pointer exactly on an edge is
// outside. Coordinates, sizes and colours are truncated where they reach the
// platform; colours are packed 0x00BBGGRR. Every routine answers 0 unless it
// says otherwise.
#pragma once

#include "platform/plat.h"

// 1 once a widget has reacted to a pointer (a press of a mode-2 widget, a
// slider move, a release that fires or latches); only the application clears it.
extern float widget_touched;

// Hit tests, reaction states and drawing of the widgets 1..widget_count that
// belong to the widget page of app_state; captions only on widget page 6.
float process_widgets();
// A row of count segments centred on (centre_x, centre_y), each segment_width
// wide with gaps as wide: the selected one (counted from 1) solid colour A,
// the others colour B inside a rim of colour A; ellipses when round is not 0.
float draw_segment_bar(float centre_x, float centre_y, float segment_width, float segment_height, float colour_a,
                       float colour_b, float selected, float count, float round);
float set_blend_alpha(float a);
// The text centred on the point in the font, which stays current; the style
// numbers are accepted and not used.
float draw_centred_caption(const PlatStr& text, float centre_x, float centre_y, float font, float style_1,
                           float style_2, float style_3, float style_4, float alpha);
// The labels of current_page and current_section; font 7 gets a blue box
// centred on the label's top-left corner.
float draw_text_labels();
float fill_centred_rect(float centre_x, float centre_y, float width, float height, float colour);
float draw_rect_outline(float x, float y, float width, float height, float colour);
// Shadow, border and fill of the box inset by the margin (a colour of -1 or
// less draws no part), then the sprite at the outer corner when above 0.
float draw_framed_box(float centre_x, float centre_y, float width, float height, float fill_colour,
                      float shadow_colour, float shadow_offset, float border_colour, float border_width, float sprite,
                      float alpha, float sprite_alpha, float margin);
// A menu entry at menu_entry_count + 1, measured in the current font's cells.
float add_menu_entry(float page, float value, const PlatStr& caption, float x, float y);
// Draws the entries of current_page in one column as wide as the widest and
// answers the value of the entry that touch point 0 released in this frame
// (the last one when several), 0 when none.
float process_menu_entries();
// The index of the last menu entry whose value is 0, 0 when none.
float find_menu_entry_value_zero();
