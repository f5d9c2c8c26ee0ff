#pragma once

// The scrolling list: its rows are drawn once into page sprites through a
// render target, and each frame draws only the pages at the scroll position,
// the bar of the selected row, a scroll bar whose thumb fades in and out and
// two end indicators. One list at a time, record 0 of list_widget.

#include "platform/plat.h"

// Set by the application.
extern float list_render_target;        // render target 0..31 for drawing pages
extern float list_show_values;          // 1: rows show their second line and a value bar
extern float list_top_indicator_sprite;  // drawn at the top end of the list
extern float toggle_knob_sprite, toggle_cap_sprite, toggle_on_sprite;

// Fills record 0 of list_widget from its 24 settings. Answers 0.
float list_widget_setup(float x, float y, float width, float height, float clip_right, float clip_bottom,
                        float char_width, float row_height, float page_columns, float page_rows, float page_width,
                        float page_height, float setup_13, float setup_14, float setup_15, float setup_16,
                        float setup_17, float thumb_y, float setup_19, float setup_20, float thumb_colour,
                        float setup_22, float setup_23, float line_factor);
// Touch handling of the list is the application's; answers 0.
float list_widget_update();
// Draws the rows 1 .. list_item_count with a title into page sprites
// icon_list[1] .. icon_list[icon_count] in the font style. Answers 0.
float list_widget_render(float spare, float font);
// Draws the pages that lie in the clip box at the scroll position. Answers 0.
float draw_list_pages();
// Draws the bar of the selected row. Answers 0.
float draw_list_selection();
// Draws the scroll track and its fading thumb. Answers 0.
float draw_list_scroll_bar();
// Draws the end indicators while the list scrolls. Answers 0.
float draw_list_scroll_indicators();
// Hands out the next icon_list slot, with a sprite number when it has none.
// Answers 0.
float reserve_list_icon();
// Draws a toggle-switch row at x, y, on when on is not 0. Answers 0.
float draw_toggle_row(float x, float spare1, float y, float on, float spare2, float colour);
