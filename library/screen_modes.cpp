/*
 * Keeps the virtual screen size and turns the picture step by step, with all state in one shared
 * app_state element. update_orientation starts and advances a turn and, on arrival, has
 * apply_orientation_size store the new size; draw_rotated_screen reads the size and angle left
 * there. A quarter turn takes nine calls of update_orientation, the first of which also starts it.
 */
#include "library/screen_modes.h"

#include "app/globals.h"

float orientation_resize = 0;

float set_screen_mode_size(float mode) {
    static const float sizes[6][2] = {{240, 320}, {320, 240}, {320, 480}, {480, 320}, {600, 800}, {800, 600}};
    struct app_state& s = app_state.at(0, 0);
    for (int m = 1; m <= 6; ++m) {
        // Only whole modes match, and mode m sits in row m - 1: 3 takes row 2, 320 x 480, while
        // 2.5 matches nothing.
        if (mode == static_cast<float>(m)) {
            s.screen_width = sizes[m - 1][0];
            s.screen_height = sizes[m - 1][1];
            return 0;
        }
    }
    return 0;
}

float apply_orientation_size() {
    struct app_state& s = app_state.at(0, 0);
    const float angle = s.orientation_angle;
    // An angle between the quarter positions leaves both at 0, so this needs a turn that has
    // arrived.
    float width = 0, height = 0;
    if (angle == 90 || angle == 270) {
        width = 320;
        height = 480;
    } else if (angle == 0 || angle == 180) {
        width = 480;
        height = 320;
    }
    s.screen_width = width;
    s.screen_height = height;
    s.half_width = width * 0.5f;
    s.half_height = height * 0.5f;
    return 0;
}

float update_orientation() {
    struct app_state& s = app_state.at(0, 0);
    if (s.turn_direction == 0) {
        float started = 0;
        // Both start angles lead to the same side: 0 counts up to 90 and 180 counts down to 90,
        // while a tilt below -0.9 leads to 270 from either. At 90 or 270 a tilt starts nothing.
        if (s.tilt > 0.9f) {
            if (s.orientation_angle == 0) {
                s.turn_direction = 1;
                started = 1;
            } else if (s.orientation_angle == 180) {
                s.turn_direction = -1;
                started = 1;
            }
        }
        if (s.tilt < -0.9f) {
            if (s.orientation_angle == 180) {
                s.turn_direction = 1;
                started = 1;
            } else if (s.orientation_angle == 0) {
                s.turn_direction = -1;
                started = 1;
            }
        }
        // Tested last, the key overrides a direction the tilt has just set, and it starts a turn
        // from any resting angle.
        if (plat_key_down(57) != 0) {
            s.turn_direction = -1;
            started = 1;
        }
        if (started == 1) orientation_resize = 1;
    }
    if (s.turn_direction == 0) return 0;
    float angle = s.orientation_angle + s.turn_direction * 10;
    // Folds the angle into 0 up to but not including 360, so 0 - 10 becomes 350 and 350 + 10
    // becomes 0, which the exact comparisons with 0 and 270 rely on.
    if (angle < 0) angle = angle + 360;
    if (angle >= 360) angle = angle - 360;
    s.orientation_angle = angle;
    // Steps of 10 meet a multiple of 90 only from an angle that is itself a multiple of 10; from 5
    // the turn would not end.
    if (plat_int_mod(plat_trunc(angle), 90) == 0) {
        s.turn_direction = 0;
        // The screen keeps the size it had while the picture turns; the size
        // of the new orientation takes over once the turn has arrived, since
        // the angles in between have no size of their own.
        if (orientation_resize == 1) apply_orientation_size();
    }
    return 0;
}

float check_orientation_angle() {
    const struct app_state& s = app_state.at(0, 0);
    (void)s.turn_direction;
    (void)s.orientation_angle;
    return 0;
}

float draw_rotated_screen(float sprite) {
    const struct app_state& s = app_state.at(0, 0);
    const float w = s.screen_width;
    const float h = s.screen_height;
    const float angle = s.orientation_angle;
    if (angle == 0) {
        plat_poly_begin(plat_trunc(sprite), 0);
        plat_poly_vertex(0, 0, 0, 0, 0xFFFFFF);
        plat_poly_vertex(0, h, 0, h, 0xFFFFFF);
        plat_poly_vertex(w, h, w, h, 0xFFFFFF);
        plat_poly_vertex(w, 0, w, 0, 0xFFFFFF);
        plat_poly_end();
    } else if (angle == 270) {
        plat_poly_begin(plat_trunc(sprite), 0);
        // The sprite's bottom left corner lands at the screen's top left and its top left at (h,
        // 0), a quarter turn clockwise, so w and h change places.
        plat_poly_vertex(0, 0, 0, h, 0xFFFFFF);
        plat_poly_vertex(0, w, w, h, 0xFFFFFF);
        plat_poly_vertex(h, w, w, 0, 0xFFFFFF);
        plat_poly_vertex(h, 0, 0, 0, 0xFFFFFF);
        plat_poly_end();
    }
    return 0;
}
