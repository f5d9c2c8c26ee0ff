/*
 * Draws with single platform line calls on whole pixels and keeps no state between calls; the
 * splash function alone also presents the frame and waits.
 */
#include "library/line_drawings.h"

float draw_grid_lines(float width, float height, float x_step, float y_step) {
    const int grey = 0x3D3D3D;
    if (y_step > 0) {
        for (float y = 0; y <= height; y = y + y_step) {
            plat_draw_line(0, plat_trunc(y), plat_trunc(width), plat_trunc(y), grey);
        }
    }
    if (x_step > 0) {
        for (float x = 0; x <= width; x = x + x_step) {
            plat_draw_line(plat_trunc(x), 0, plat_trunc(x), plat_trunc(height), grey);
        }
    }
    return 0;
}

float draw_sine_curve(float x, float y, float length, float height, float frequency, float colour) {
    float previous_i = 0, previous_offset = 0;
    for (float i = 0; i <= length; i = i + 1) {
        // With length 183 and frequency 1 the step is (183 - 3) / 180 = 1 degree per pixel. A
        // longer curve gets a larger step, so it holds more waves, not wider ones.
        float step = length - 3;
        step = step / 180;
        step = step * frequency;
        const float angle = i * step;
        float swing = plat_sin_deg(angle) * height;
        swing = swing * 0.5f;
        const float offset = static_cast<float>(plat_trunc(swing));
        plat_draw_line(plat_trunc(x + previous_i), plat_trunc(y + previous_offset), plat_trunc(x + i),
                       plat_trunc(y + offset), plat_trunc(colour));
        // Each line starts where the last one ended; the first is a single point at x, y.
        previous_i = i;
        previous_offset = offset;
    }
    return 0;
}

float show_splash_wait(float sprite) {
    plat_set_clear_colour(0);
    plat_draw_sprite(plat_trunc(sprite), 0, 0);
    plat_show_frame();
    plat_wait_tap_or_enter();
    return 0;
}
