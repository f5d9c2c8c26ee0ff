/*
 * Handles touch and drawing for on-screen widgets and menu entries, together with the boxes,
 * captions and labels they are made of. process_widgets lets each touch point change a widget's
 * state and then draws it, while process_menu_entries does both in one pass and answers the entry
 * released. The lists are shared globals filled from index 1, and entries for other pages are
 * passed over. Drawing goes back to front, so the order of calls decides what stays visible.
 */
#include "library/widgets.h"

#include "app/globals.h"
#include "library/circles_paths.h"
#include "library/draw_helpers.h"

// Goes to 1 when a slider is pressed, a mode-1 widget accepts a release or a mode-2 widget is
// held. Nothing here puts it back to 0, so whoever reads it must clear it to notice the next
// touch.
float widget_touched = 0;

namespace {

constexpr float kPressedColour = 0x3D3D3D;
constexpr float kLabelBoxColour = 0xFF0000;
constexpr float kMenuBoxColour = 0x00FF00;
// This font number doubles as a marker: labels that use it get a filled box behind them.
constexpr float kLabelBoxFont = 7;
constexpr float kMenuFont = 8;
constexpr float kReleasedMenuFont = 9;
// Widget captions are drawn on this page alone; the slider's number appears on every page.
constexpr float kCaptionPage = 6;

// A point exactly on an edge counts as outside, so a box without width or height cannot be hit.
bool strictly_inside(float px, float py, float left, float top, float right, float bottom) {
    return left < px && px < right && top < py && py < bottom;
}

// What one touch point does to the widget; answers true when a held mode-2
// widget ends the look at lower-numbered points.
bool react_to_point(struct widget& w, const struct touch_state& p, float& colour) {
    // The hit area comes from half_w and half_h, while drawing and the slider use mostly width and
    // height, so the two pairs must be kept in step.
    const bool inside = strictly_inside(p.x, p.y, w.x - w.half_w, w.y - w.half_h, w.x + w.half_w, w.y + w.half_h);
    if (!inside) {
        // A point outside clears the state whatever the mode, even if a higher-numbered point has
        // just set it; that is why a held mode-2 widget has to end the look.
        w.held = 0;
        w.state = 0;
        return false;
    }
    if (p.button1 != 0) {
        colour = kPressedColour;
        if (w.mode == 1) {
            w.state = 0;
            if (w.look == 1) {
                // The value follows touch point 0, whichever point is inside.
                const float offset = touch_state.at(0, 0).x - w.x;
                const float right = w.x + w.width;
                const float span = right - w.x;
                const float fraction = offset / span;
                w.slider_value = fraction + 0.5f;
                widget_touched = 1;
            }
        } else if (w.mode == 2) {
            w.state = 1;
            w.held = 1;
            widget_touched = 1;
            return true;
        }
        return false;
    }
    if (w.mode == 1) {
        // Mode 1 acts on release, when the button is up now but was down before. state is then 1
        // for that look and falls back to 0 at the next one with the button still up.
        if (p.prev_button1 == 1) {
            // Once a value is latched, further releases do nothing until it is set back to 0
            // elsewhere.
            if (w.latched_value != 0) {
                w.state = 0;
            } else if (w.look == 1) {
                w.state = 0;
            } else if (w.release_value != 0) {
                w.latched_value = w.release_value;
                widget_touched = 1;
            } else {
                w.state = 1;
                widget_touched = 1;
            }
        } else {
            w.state = 0;
        }
    } else if (w.mode == 2) {
        w.state = 0;
    }
    return false;
}

// "+25", "+0", "-12": the slider's distance from its centre in hundredths.
PlatStr slider_label(float slider_value) {
    const float offset = slider_value - 0.5f;
    const float hundredths = offset * 100.0f;
    const PlatStr number(plat_trunc(hundredths));
    // A negative number brings its own minus, so only the plus is added. Truncation goes towards
    // 0, so 0.497 gives a plain 0 without a sign.
    return slider_value >= 0.5f ? PlatStr("+") + number : number;
}

void draw_widget(const struct widget& w, float colour) {
    const float knob_border = w.held != 0 ? w.border_width * 2.0f : w.border_width;
    float caption_y = w.y;
    if (w.look == 1) {
        // The track is 34 wider than the range the knob's centre travels. At value 1 the centre is
        // half the width from the middle and the knob reaches 12.5 further, still inside the
        // track's extra 17.
        draw_framed_box(w.x, w.y, w.width + 34.0f, w.height, colour, w.shadow_colour, w.shadow_offset,
                        w.border_colour, w.border_width, w.sprite, w.alpha, 0, w.margin);
        const float below = w.height * 0.75f;
        // The track ends half its height below the centre, so three quarters puts the caption's
        // centre beneath it and clear of the number on the knob.
        caption_y = w.y + below;
        const float offset = w.slider_value - 0.5f;
        // Turns the value back into a position, the reverse of react_to_point: 0.75 with a width
        // of 200 puts the knob 50 right of the centre.
        const float shift = offset * w.width;
        const float knob_x = w.x + shift;
        // The knob is filled with the shadow colour to stand out from the track, and only its
        // border doubles while the widget is held.
        draw_framed_box(knob_x, w.y, 25.0f, w.height - 8.0f, w.shadow_colour, w.shadow_colour, w.shadow_offset,
                        w.border_colour, knob_border, w.sprite, w.alpha, 0, w.margin);
        draw_centred_caption(slider_label(w.slider_value), knob_x, w.y, w.caption_font, w.text_style_1,
                             w.shadow_colour, w.text_style_2, w.text_style_3, 0);
    } else if (w.look == 2) {
        plat_draw_sprite_stretched(plat_trunc(w.sprite), plat_trunc(w.x - w.half_w), plat_trunc(w.y - w.half_h),
                                   plat_trunc(w.width), plat_trunc(w.height));
    } else if (w.look == 3) {
        draw_gradient_circle(w.x, w.y, w.half_w, colour, w.border_colour, -1, -1, w.alpha, 0, w.margin, 1);
    }
    if (app_state.at(0, 0).widget_page == kCaptionPage) {
        draw_centred_caption(w.caption, w.x, caption_y, w.caption_font, w.text_style_1, w.shadow_colour,
                             w.text_style_2, w.text_style_3, 0);
    }
}

void fill_rect_truncated(float x, float y, float width, float height, float colour) {
    plat_fill_rect(plat_trunc(x), plat_trunc(y), plat_trunc(width), plat_trunc(height), plat_trunc(colour));
}

void draw_segment(float left, float top, float width, float height, float colour, float round) {
    if (round == 0) {
        fill_rect_truncated(left, top, width, height, colour);
    } else {
        draw_filled_ellipse(left, top, width, height, 0, colour, -1);
    }
}

}  // namespace

float process_widgets() {
    // The counter is read again on every pass.
    for (float i = 1; i <= widget_count; i = i + 1) {
        struct widget& w = widget_list.at(plat_trunc(i), 0);
        if (w.page != app_state.at(0, 0).widget_page) continue;
        // A copy, so the pressed colour lasts for this pass only and fill_colour is kept.
        float colour = w.fill_colour;
        const float first_point = app_state.at(0, 0).pointer_count - 1.0f;
        // Counts down so that point 0 has the last word on the state. With no pointers the loop
        // does not run and the widget is drawn with the state it had.
        for (float t = first_point; t >= 0; t = t - 1) {
            if (react_to_point(w, touch_state.at(plat_trunc(t), 0), colour)) break;
        }
        draw_widget(w, colour);
    }
    return 0;
}

float draw_segment_bar(float centre_x, float centre_y, float segment_width, float segment_height, float colour_a,
                       float colour_b, float selected, float count, float round) {
    const float last = count - 1.0f;
    const float row = count * segment_width;
    const float half_segment = segment_width * 0.5f;
    // The row is 2 x count - 1 segments wide, since gaps as wide as a segment lie between them.
    // Three segments of 10 around 100 reach 25 to either side and start at 75, 95 and 115.
    const float row_half = row - half_segment;
    const float first_left = centre_x - row_half;
    const float half_height = segment_height * 0.5f;
    const float top = centre_y - half_height;
    for (float k = 0; k <= last; k = k + 1) {
        const float pitch = 2.0f * k;
        const float step = pitch * segment_width;
        const float left = first_left + step;
        draw_segment(left, top, segment_width, segment_height, colour_a, round);
        // selected counts from 1 and k from 0. The chosen segment stays solid in colour_a; the
        // others are covered with colour_b except for a frame one pixel wide. A selected of 0
        // leaves none solid.
        if (k != selected - 1.0f) {
            draw_segment(left + 1.0f, top + 1.0f, segment_width - 2.0f, segment_height - 2.0f, colour_b, round);
        }
    }
    return 0;
}

// The alpha stays in force for later drawing, but only until draw_centred_caption or
// draw_framed_box runs, as both end by setting default_alpha.
float set_blend_alpha(float a) {
    plat_set_alpha(a);
    return 0;
}

float draw_centred_caption(const PlatStr& text, float centre_x, float centre_y, float font, float, float, float,
                           float, float alpha) {
    // The font has to be set before the cell is measured, or the text would be centred by the size
    // of the previous font. It stays selected afterwards.
    plat_set_font(plat_trunc(font));
    float cell_width = 0, cell_height = 0;
    plat_font_size(cell_width, cell_height);
    // Half the count is kept as a fraction: five characters of 8 move the start 20 to the left.
    const float half_count = static_cast<float>(text.length) * 0.5f;
    const float half_text = cell_width * half_count;
    const float x = centre_x - half_text;
    const float half_cell = cell_height * 0.5f;
    const float y = centre_y - half_cell;
    plat_set_alpha(alpha);
    plat_print_text(text, plat_trunc(x), plat_trunc(y), 0);
    plat_set_alpha(default_alpha);
    return 0;
}

float draw_text_labels() {
    const float last = text_label_count;
    for (float i = 1; i <= last; i = i + 1) {
        const struct text_label& label = text_label_list.at(plat_trunc(i), 0);
        // A label shows only when both its page and its section are the current ones.
        if (label.page != current_page || label.section != current_section) continue;
        if (label.font == kLabelBoxFont) {
            // Drawn before the text, which it would otherwise cover.
            fill_centred_rect(label.x, label.y, label.width, label.height, kLabelBoxColour);
        }
        plat_set_font(plat_trunc(label.font));
        plat_print_text(label.text, plat_trunc(label.x), plat_trunc(label.y), 0);
    }
    return 0;
}

float fill_centred_rect(float centre_x, float centre_y, float width, float height, float colour) {
    const float half_width = width * 0.5f;
    const float left = centre_x - half_width;
    const float half_height = height * 0.5f;
    const float top = centre_y - half_height;
    const float right = left + width;
    const float bottom = top + height;
    const int c = plat_trunc(colour);
    // The polygon is untextured, so the texture coordinates below have no effect. The corners must
    // follow the outline in turn, or the shape would cross itself.
    plat_poly_begin(-1, 0);
    plat_poly_vertex(left, top, 1, 1, c);
    plat_poly_vertex(left, bottom, 1, 5, c);
    plat_poly_vertex(right, bottom, 5, 5, c);
    plat_poly_vertex(right, top, 5, 1, c);
    plat_poly_end();
    return 0;
}

float draw_rect_outline(float x, float y, float width, float height, float colour) {
    const int left = plat_trunc(x), top = plat_trunc(y);
    // The far edges are truncated after adding: x 0.6 and width 10.6 end at 11, where truncating
    // each first would give 10. All four lines share these corners and so meet.
    const int right = plat_trunc(x + width), bottom = plat_trunc(y + height);
    const int c = plat_trunc(colour);
    plat_draw_line(left, top, left, bottom, c);
    plat_draw_line(left, bottom, right, bottom, c);
    plat_draw_line(right, bottom, right, top, c);
    plat_draw_line(right, top, left, top, c);
    return 0;
}

float draw_framed_box(float centre_x, float centre_y, float width, float height, float fill_colour,
                      float shadow_colour, float shadow_offset, float border_colour, float border_width, float sprite,
                      float alpha, float sprite_alpha, float margin) {
    const float half_width = width * 0.5f;
    const float left = centre_x - half_width;
    const float half_height = height * 0.5f;
    const float top = centre_y - half_height;
    plat_set_alpha(alpha);
    const float inner_left = left + margin;
    const float inner_top = top + margin;
    const float margins = 2.0f * margin;
    // The margin is taken off both sides: a width of 100 with margin 5 leaves 90, and a border of
    // 2 then leaves 86 for the fill.
    const float inner_width = width - margins;
    const float inner_height = height - margins;
    if (shadow_offset > 0 && shadow_colour > -1) {
        fill_rect_truncated(inner_left + shadow_offset, inner_top + shadow_offset, inner_width, inner_height,
                            shadow_colour);
    }
    // The border is a full rectangle that shows as a frame only because the fill covers its
    // middle; with a fill colour of -1 the whole area keeps the border colour.
    if (border_width > 0 && border_colour > -1) {
        fill_rect_truncated(inner_left, inner_top, inner_width, inner_height, border_colour);
    }
    if (fill_colour > -1) {
        // The border width insets the fill also when no border is drawn.
        const float borders = 2.0f * border_width;
        fill_rect_truncated(inner_left + border_width, inner_top + border_width, inner_width - borders,
                            inner_height - borders, fill_colour);
    }
    // The sprite has its own alpha, so this must come after the rectangles. It is placed at the
    // outer corner, without the margin, and a sprite of 0 or less means none.
    plat_set_alpha(sprite_alpha);
    if (sprite > 0) plat_draw_sprite(plat_trunc(sprite), plat_trunc(left), plat_trunc(top));
    plat_set_alpha(default_alpha);
    return 0;
}

float add_menu_entry(float page, float value, const PlatStr& caption, float x, float y) {
    float cell_width = 0, cell_height = 0;
    // The size is measured in the font current at this moment, while process_menu_entries draws in
    // its own font. The stored width fits the caption only if a font with the same cell size is
    // selected before the call.
    plat_font_size(cell_width, cell_height);
    // Raised before use, so the first entry takes index 1 when the count starts at 0.
    menu_entry_count = menu_entry_count + 1.0f;
    struct menu_entry& e = menu_entry_list.at(plat_trunc(menu_entry_count), 0);
    e.value = value;
    e.x = x;
    e.y = y;
    e.width = cell_width * static_cast<float>(caption.length);
    e.height = cell_height;
    e.page = page;
    e.caption = caption;
    return 0;
}

float process_menu_entries() {
    const float last = menu_entry_count;
    float column = 0;
    for (float i = 1; i <= last; i = i + 1) {
        const struct menu_entry& e = menu_entry_list.at(plat_trunc(i), 0);
        // The widest entry of the page sets the column, including one that the second pass leaves
        // out.
        if (e.page == current_page && e.width > column) column = e.width;
    }
    float result = 0;
    for (float i = 1; i <= last; i = i + 1) {
        struct menu_entry& e = menu_entry_list.at(plat_trunc(i), 0);
        if (e.page != current_page) continue;
        // On page 1 these two entries are neither drawn nor tested in their sections, and their
        // state keeps its earlier value.
        if (current_page == 1 && ((e.value == 1 && current_section == 1) || (e.value == 2 && current_section == 4))) {
            continue;
        }
        const float spare_width = column - e.width;
        // Centres the entry within the column: 80 wide in a column of 120 starts 20 right of its
        // x.
        const float indent = spare_width * 0.5f;
        const float left = e.x + indent;
        const float top = e.y;
        const struct touch_state& p = touch_state.at(0, 0);
        float font = kMenuFont;
        // An entry counts as chosen on release over it, not on press, so state is 1 only for the
        // call that sees the button go up.
        if (strictly_inside(p.x, p.y, left, top, left + e.width, top + e.height) && p.button1 == 0 &&
            p.prev_button1 == 1) {
            e.state = 1;
            // If entries overlap, the last one hit gives the answer. An entry with value 0 cannot
            // be told from no choice by the result; its state shows the difference.
            result = e.value;
            font = kReleasedMenuFont;
        } else {
            e.state = 0;
        }
        fill_centred_rect(left, top, e.width, e.height, kMenuBoxColour);
        plat_set_font(plat_trunc(font));
        plat_print_text(e.caption, plat_trunc(left), plat_trunc(top), 0);
    }
    return result;
}

float find_menu_entry_value_zero() {
    const float last = menu_entry_count;
    float found = 0;
    for (float i = 1; i <= last; i = i + 1) {
        // The search runs on after a match, so the last such entry wins. An answer of 0 means
        // none, which is unambiguous because entries start at 1.
        if (menu_entry_list.at(plat_trunc(i), 0).value == 0) found = i;
    }
    return found;
}
