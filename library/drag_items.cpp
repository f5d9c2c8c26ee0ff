/*
 * Runs a small press, hold and release machine for each item on the current page.
 * process_drag_items skips items of other pages or orientations, lets update_item compare the
 * touch point's present and previous button with the item's rectangle, and hands the result to
 * draw_item on the pass for point 0. The outcome stays in the shared drag_item_list: state 0 is
 * idle, 1 just pressed, 3 just released and 5 held.
 */
#include "library/drag_items.h"

#include "app/globals.h"
#include "library/text_place.h"

float orientation_flag(float mode) {
    const float angle = app_state.at(0).orientation_angle;
    if (mode == 0.0f && (angle == 0.0f || angle == 180.0f)) return 1.0f;
    if (mode == 1.0f && (angle == 90.0f || angle == 270.0f)) return 1.0f;
    return 0.0f;
}

namespace {

// Where across the item the pointer lies: 0 at its left edge, 1 at its right.
float fraction_across(const drag_item& d, float pointer_x) {
    const float offset = pointer_x - d.x;
    return offset / d.width;
}

void update_item(drag_item& d, const struct touch_state& p) {
    // The comparisons are strict, so a touch exactly on an edge is outside. An item of width 0 can
    // never be hit, which keeps fraction_across from dividing by zero.
    const bool inside_x = d.x < p.x && p.x < d.x + d.width;
    const bool inside_y = d.y < p.y && p.y < d.y + d.height;
    if (!(inside_x && inside_y)) {
        d.state = 0;
        return;
    }
    if (p.button1 == 1.0f) {
        if (p.prev_button1 == 0.0f) {
            d.state = 1;
            d.press_x = p.x;
            d.press_y = p.y;
        } else {
            d.state = 5;
            // The distance is measured from the press, not from the previous call: pressed at 100
            // and now at 130 gives 30.
            d.drag_dx = p.x - d.press_x;
            d.drag_dy = p.y - d.press_y;
        }
        d.touch_fraction = fraction_across(d, p.x);
        return;
    }
    if (p.prev_button1 == 0.0f) {
        d.state = 0;
    } else {
        d.state = 3;
        d.touch_fraction = fraction_across(d, p.x);
    }
    // A release clears the distance too, so code that reacts to state 3 can no longer read how far
    // the item was dragged.
    d.drag_dx = 0;
    d.drag_dy = 0;
}

void draw_item(const drag_item& d) {
    const int x = plat_trunc(d.x), y = plat_trunc(d.y);
    if (d.style == -2.0f) {
        // Red at rest; the green channel follows the state, so a press is yellow.
        plat_set_alpha(-0.35f);
        // State 1 gives 255, while 3 and 5 wrap to 253 and 251, so those look almost the same
        // yellow.
        const int green = plat_trunc(d.state * 255.0f) & 255;
        plat_fill_rect(x, y, plat_trunc(d.width), plat_trunc(d.height), 255 + 256 * green);
        plat_set_alpha(0);
        const float centre_x = d.x + d.width * 0.5f;
        const float centre_y = d.y + d.height * 0.5f;
        print_text_centred(d.caption, centre_x, centre_y, 1);
    } else if (d.style == 0.0f) {
        plat_set_alpha(d.state == 5.0f ? d.alpha - 0.5f : d.alpha);
        plat_draw_sprite(plat_trunc(d.sprite), x, y);
        const float bar_offset = d.width * d.touch_fraction;
        const float bar_x = d.x + bar_offset;
        plat_fill_rect(plat_trunc(bar_x), y, 2, plat_trunc(d.height), 0xFFFF);
        const float caption_y = d.y - 10.0f;
        plat_print_text(d.caption, x, plat_trunc(caption_y), 0);
    } else if (d.style == -1.0f) {
        // A held item looks pressed in, one pixel down and right.
        if (d.state == 5.0f) {
            const float pressed_x = d.x + 1.0f;
            const float pressed_y = d.y + 1.0f;
            plat_draw_anim_frame(plat_trunc(d.sprite), 0, plat_trunc(pressed_x), plat_trunc(pressed_y));
        } else {
            plat_draw_anim_frame(plat_trunc(d.sprite), 0, x, y);
        }
    }
}

}  // namespace

float process_drag_items(float t) {
    // Touch points are 0 to 4; an index below 0 is out of range like one
    // above, not counted from the end.
    const int point = plat_trunc(t);
    if (point < 0) {
        touch_state.report_bounds_error(point, 0, 0, 0);
        plat_set_error(9);
        plat_end_program();
        return 0.0f;
    }
    const struct touch_state& p = touch_state.at(point);
    for (int k = 0; k < drag_item_list.size0; ++k) {
        drag_item& d = drag_item_list.at(k);
        if (d.page != drag_page || orientation_flag(d.orientation_mode) == 0.0f) continue;
        update_item(d, p);
        // Drawing follows the update directly, so the picture shows the state this touch point has
        // just produced.
        if (t == 0.0f) draw_item(d);
    }
    plat_set_alpha(0);
    return 0.0f;
}
