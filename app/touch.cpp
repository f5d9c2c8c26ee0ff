// The reading of the pointers into the touch records, once a frame.
#include "app/touch.h"

#include "app/globals.h"

float read_touch_points() {
    struct app_state& s = app_state.at(0, 0);
    const float mx = static_cast<float>(plat_pointer_axis(0)) + s.x_move_offset;
    const float my = static_cast<float>(plat_pointer_axis(1));
    // The key axes stay 0 until the pass for pointer 0 fills them, so the higher pointers store
    // zero axes.
    float rx = 0, ry = 0, ax = 0, ay = 0, ay2 = 0;
    // Read from the highest pointer down, so that pointer 0, which carries the
    // movement and the key axes, comes last.
    for (float p = app_state.at(0, 0).pointer_count - 1; p >= 0; p = p - 1) {
        const int i = plat_trunc(p);
        struct touch_state& t = touch_state.at(i, 0);
        // The old values are saved before plat_pointer_state overwrites both buttons in place; the
        // toolbar tells a press from a hold by this pair.
        t.prev_button1 = t.button1;
        t.prev_button2 = t.button2;
        t.prev_move_x = t.move_x;
        t.prev_move_y = t.move_y;
        t.prev_x = t.x;
        t.prev_y = t.y;
        plat_select_pointer(i);
        plat_pointer_state(rx, ry, t.button1, t.button2);
        const struct app_state& e = app_state.at(0, 0);
        // At these two heights raw positions are doubled before rotation: a raw x of 100 becomes
        // 200.
        const float scale = (e.screen_height == 720 || e.screen_height == 960) ? 2.0f : 1.0f;
        const float sx = rx * scale;
        const float sy = ry * scale;
        if (p == 0) {
            ax = static_cast<float>(plat_key_axis_x());
            ay = static_cast<float>(plat_key_axis_y());
            ay2 = static_cast<float>(plat_key_axis_y());
            t.move_x = mx;
            t.move_y = my;
        }
        const float angle = e.orientation_angle;
        if (angle == 0) {
            t.x = sx; t.y = sy; t.axis_x = ax; t.axis_y = ay;
        } else if (angle == 90) {
            // On a screen 240 wide at scale 1, a raw point (10, 50) becomes x = 240 - 50 = 190, y
            // = 10. The key axes swap as well.
            t.x = e.screen_width - sy; t.y = sx; t.axis_x = ay; t.axis_y = ax;
        } else if (angle == 180) {
            t.x = e.screen_width - sx; t.y = e.screen_height - sy; t.axis_x = ax; t.axis_y = ay;
        } else if (angle == 270) {
            t.x = sy; t.y = e.screen_height - sx; t.axis_x = ay; t.axis_y = ax;
        }
        // Keeps the key y axis as read, even where a quarter turn puts it in axis_x. At an angle
        // other than these four, position and axes keep their last values while the buttons are
        // still updated.
        if (angle == 0 || angle == 90 || angle == 180 || angle == 270) t.axis_y_unrotated = ay2;
    }
    return 0;
}
