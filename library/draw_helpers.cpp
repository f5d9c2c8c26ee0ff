/*
 * Draws small composite shapes from the platform's rectangles, sprites, polygons and lines.
 * Positions are worked out in floats; the rectangle, sprite and line calls get them truncated to
 * whole pixels at the last moment, while polygon vertices keep their fractions. The routines keep
 * no state between calls, so the order of drawing alone decides what ends up on top.
 */
#include "library/draw_helpers.h"

#include "library/angle_loop.h"
#include "library/maths.h"
#include "platform/plat.h"

namespace {

constexpr int kUntinted = 0xFFFFFF;
constexpr int kPointMarkColour = 0xFF0000;  // blue in 0x00BBGGRR

}  // namespace

float fill_rect_from_numbers(float x, float y, float width, float height, float colour) {
    plat_fill_rect(plat_trunc(x), plat_trunc(y), plat_trunc(width), plat_trunc(height), plat_trunc(colour));
    return 0.0f;
}

float draw_framed_rect(float x, float y, float width, float height, float fill_colour, float frame_colour,
                       float frame_thickness) {
    const float t = frame_thickness;
    const float half = t * 0.5f;
    const float twice = 2.0f * t;
    // The frame is a full rectangle, so it has to go first; the fill painted over it leaves just
    // the border showing.
    fill_rect_from_numbers(x - half, y - half, width + half, height + half, frame_colour);
    fill_rect_from_numbers(x + half, y + half, width - twice, height - twice, fill_colour);
    return 0.0f;
}

float draw_sprite_about_pivot(float sprite, float x, float y, float pivot_x, float pivot_y, float angle) {
    const float c = fast_cos_deg(angle);
    const float s = fast_sin_deg(angle);
    float w = 0.0f, h = 0.0f;
    plat_sprite_size(plat_trunc(sprite), w, h);
    const float hw = w * 0.5f;
    const float hh = h * 0.5f;
    // The pivot from the sprite's centre, and where the turn takes it.
    const float dx = pivot_x - hw;
    // With y running downwards, the formulas below turn counter-clockwise for a positive angle: an
    // offset of (10, 0) at 90 degrees becomes (0, -10), straight up.
    const float dy = pivot_y - hh;
    const float dxc = dx * c;
    const float dys = dy * s;
    const float rx = dxc + dys;
    const float dyc = dy * c;
    const float dxs = dx * s;
    const float ry = dyc - dxs;
    // Taking the turned offset from x puts the pivot on (x, y). For a 40 by 40 sprite with pivot
    // (30, 20) at 90 degrees, left is x - 20 and top is y - 10, so the centre lies 10 below the
    // pivot.
    const float left = x - (rx + hw);
    const float top = y - (ry + hh);
    // The placement is worked out for the full size, but the sprite is drawn
    // at a tenth of it about the centre that placement gives.
    plat_draw_sprite_rotozoom(plat_trunc(sprite), plat_trunc(left), plat_trunc(top), angle, 0.1f);
    return 0.0f;
}

float draw_sprite_part_quad(float sprite, float x, float y, float width, float height, float texture_width,
                            float texture_height) {
    const float right = x + width;
    const float bottom = y + height;
    // The corners go round the rim, not in a zigzag, and stretch the texture area from (0, 0) to
    // (texture_width, texture_height) over the quad.
    plat_poly_begin(plat_trunc(sprite), 0);
    plat_poly_vertex(x, y, 0.0f, 0.0f, kUntinted);
    plat_poly_vertex(x, bottom, 0.0f, texture_height, kUntinted);
    plat_poly_vertex(right, bottom, texture_width, texture_height, kUntinted);
    plat_poly_vertex(right, y, texture_width, 0.0f, kUntinted);
    plat_poly_end();
    return 0.0f;
}

float draw_filled_ellipse(float x, float y, float radius_x, float radius_y, float hub_angle, float colour,
                          float texture_sprite) {
    const int c = plat_trunc(colour);
    // The fan's hub lies on the ellipse about (x, y), and the rim is laid out
    // about the hub, so the ellipse is centred on the hub.
    const float hub_rc = radius_x * fast_cos_deg(hub_angle);
    // With x 100, radius_x 50 and hub_angle 0 the hub lands at 150, and the ellipse spans 100 to
    // 200.
    const float hub_rs = radius_y * fast_sin_deg(hub_angle);
    const float hx = x + hub_rc;
    const float hy = y + hub_rs;
    plat_poly_begin(plat_trunc(texture_sprite), 0);
    plat_poly_vertex(hx, hy, hx, hy, c);
    // 37 rim points, the last on the first, running counter-clockwise.
    for_each_angle(0.0f, 360.0f, 10.0f, [&](float a) {
        const float rc = radius_x * fast_cos_deg(a);
        const float rs = radius_y * fast_sin_deg(a);
        const float px = hx + rc;
        // Subtracting puts angle 90 above the hub, since y grows downwards.
        const float py = hy - rs;
        plat_poly_vertex(px, py, 0.0f, 0.0f, c);
    });
    plat_poly_end();
    return 0.0f;
}

float show_point_array(PlatArr<float>& points, float offset_x, float offset_y) {
    // A size of 0 makes last -1, so the loop makes no pass.
    const float last = static_cast<float>(points.size_of_dim(0)) - 1.0f;
    float previous_x = 0.0f, previous_y = 0.0f;
    for (float i = 0.0f; i <= last; i = i + 1.0f) {
        const int row = plat_trunc(i);
        const float px = offset_x + points.at(row, 0);
        const float py = offset_y + points.at(row, 1);
        plat_fill_rect(plat_trunc(px), plat_trunc(py), 5, 5, kPointMarkColour);
        const PlatStr index(i);
        plat_print_text(index, plat_trunc(px), plat_trunc(py), 0);
        // The first point has no predecessor, and no line joins the last point to the first, so
        // the path is shown open.
        if (i > 0.0f) {
            plat_draw_line(plat_trunc(px), plat_trunc(py), plat_trunc(previous_x), plat_trunc(previous_y),
                           kPointMarkColour);
        }
        previous_x = px;
        previous_y = py;
    }
    return 0.0f;
}

float empty_library_routine() { return 0.0f; }
