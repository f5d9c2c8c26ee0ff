/*
 * Moves the notice at popup_index one step through its states and draws the result. State 10
 * slides in and becomes 5 on arrival, state 11 becomes 0 once its slide has run out, and 0 shows
 * only the idle sprite. In the other states update_popup_notice hands over to draw_popup_items,
 * which reads the slide just updated, so both must work on the same popup_index.
 */
#include "library/popup_notices.h"

#include "app/globals.h"

float popup_idle_sprite = 0.0f;

namespace {

// Update steps a notice stays up once it has arrived.
float hold_steps() { return app_state.at(0, 0).platform_name.equals_cstr("IPHONE") ? 15.0f : 35.0f; }

}  // namespace

float update_popup_notice() {
    popup_notice& notice = popup_list.at(plat_trunc(popup_index), 0);
    if (notice.hold > 0.0f) notice.hold = notice.hold - 1.0f;
    // From 100 the slide runs 67, 34, 1; the last is below 10 and snaps to 0 in that same step.
    if (notice.slide > 0.0f) notice.slide = notice.slide - 33.0f;
    if (notice.slide < 10.0f) {
        notice.slide = 0.0f;
        if (notice.state == 10.0f) {
            notice.state = 5.0f;
            // Set after the countdown above, so the new hold loses nothing until the next step.
            notice.hold = hold_steps();
        }
        if (notice.state == 11.0f) notice.state = 0.0f;
    }
    if (notice.state == 0.0f) {
        const struct app_state& screen = app_state.at(0, 0);
        const float x = screen.half_width - 15.0f;
        const float y = screen.screen_height - 35.0f;
        plat_set_alpha(-0.15f);
        plat_draw_sprite(plat_trunc(popup_idle_sprite), plat_trunc(x), plat_trunc(y));
    } else {
        draw_popup_items();
    }
    return 0.0f;
}

float draw_popup_items() {
    const popup_notice& notice = popup_list.at(plat_trunc(popup_index), 0);
    const struct touch_state& pointer = touch_state.at(0, 0);
    for (float i = 1.0f; i <= popup_text_count; i = i + 1.0f) {
        popup_text& item = popup_text_list.at(plat_trunc(i), 0);
        const float cell = i - 1.0f;
        const float offset = cell * notice.cell_width;
        const float left = notice.x + offset;
        const float right = left + notice.cell_width;
        const float top = notice.y + notice.slide;
        const float bottom = top + notice.cell_height;

        // The edges themselves do not count as inside. The previous y must lie in the strip too,
        // while the previous x is not tested.
        const bool inside = left < pointer.x && pointer.x < right && top < pointer.y && pointer.y < bottom &&
                            top < pointer.prev_y && pointer.prev_y < bottom;
        // Items react only once the notice has arrived (state 5), and an item in state 9 keeps
        // that state. An item the pointer is not over keeps its last state.
        if (inside && notice.state == 5.0f && item.state != 9.0f) {
            if (pointer.button1 == 1.0f) {
                // 1 is a new press, 2 a held one; below, 3 is the step of release and 0 a pointer
                // without a press.
                item.state = pointer.prev_button1 == 0.0f ? 1.0f : 2.0f;
            } else {
                item.state = pointer.prev_button1 == 0.0f ? 0.0f : 3.0f;
            }
        }

        plat_set_alpha(item.state == 9.0f ? -0.4f : -0.9f);
        // The items are drawn from the screen's left edge; only the hit test
        // takes the strip's x into account.
        const float spare_width = notice.cell_width - item.width;
        // An item 60 wide in a cell of 100 gets 20 on each side; a wider item overhangs both sides
        // equally.
        const float centre_x = spare_width * 0.5f;
        const float draw_x = offset + centre_x;
        const float spare_height = notice.cell_height - item.height;
        const float centre_y = spare_height * 0.5f;
        const float draw_y = top + centre_y;
        plat_draw_sprite(plat_trunc(item.sprite), plat_trunc(draw_x), plat_trunc(draw_y));
    }
    return 0.0f;
}
