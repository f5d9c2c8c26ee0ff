// The toolbar's quit and regenerate buttons, and the swing trigger.
#include "app/toolbar.h"

#include "app/globals.h"
#include "app/board_sounds.h"

float button_touch_state(float pointer, const struct rect_button& r) {
    const struct touch_state& t = touch_state.at(plat_trunc(pointer), 0);
    if (!(r.x < t.x && t.x < r.x + r.width && r.y < t.y && t.y < r.y + r.height)) return touch_idle;
    if (t.button1 != 0) return t.prev_button1 == 1 ? touch_held : touch_pressed;
    return t.prev_button1 == 1 ? touch_released : touch_idle;
}

float draw_toolbar() {
    float quit = 0;
    for (int i = 0; i < toolbar_list.size_of_dim(0); ++i) {
        const struct rect_button r = toolbar_list.at(i, 0);
        const float s = button_touch_state(0, r);
        if (s == touch_held || s == touch_pressed) {
            plat_set_alpha(-0.7f);
        } else if (s == touch_released) {
            plat_set_alpha(-0.8f);
            if (r.kind == 0) {
                quit = 1;
            } else if (r.kind == 1) {
                generate_board_sounds();
                load_slot_sounds();
            }
        } else if (s == touch_idle) {
            plat_set_alpha(-0.8f);
        }
        plat_draw_sprite_stretched(plat_trunc(button_sprite), plat_trunc(r.x), plat_trunc(r.y), plat_trunc(r.width),
                                   plat_trunc(r.height));
    }
    plat_set_alpha(0);
    if (quit == 1) app_running = 0;
    return 0;
}

namespace {

// The scan code of the space bar, which counts as a swing in every frame in
// which it is held.
constexpr int kSwingKey = 57;

// Counts swings of the x axis and frames with the swing key held; answers 1
// when six counted swings came close enough together to act.
bool count_swing() {
    const float a = touch_state.at(0, 0).axis_x;
    bool act = false;
    if (a < -0.25f) swing_side = -1;
    if ((a > 0.25f && swing_side != 1) || plat_key_down(kSwingKey) != 0) {
        swing_side = 1;
        swing_count = swing_count + 2;
        if (swing_count > 10) {
            swing_count = 0;
            act = true;
        }
    }
    return act;
}

void decay_swings() {
    // With milliseconds taken as degrees, the sine exceeds 0.99 for about 16 ms in every 360, so
    // the count drops only on some frames.
    if (swing_count > 0 && plat_sin_deg(plat_timer_ms()) > 0.99f) swing_count = swing_count - 1;
}

}  // namespace

float swing_to_regenerate() {
    if (count_swing()) {
        generate_board_sounds();
        load_slot_sounds();
    }
    decay_swings();
    return 0;
}

float swing_counter_only() {
    count_swing();
    decay_swings();
    return 0;
}
