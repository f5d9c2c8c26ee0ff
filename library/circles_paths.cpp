#include "library/circles_paths.h"

#include "app/globals.h"
#include "library/angle_loop.h"
#include "library/maths.h"
#include "platform/plat.h"

namespace {

// The point at angle a on the circle of radius r about (x, y).
void circle_point(float x, float y, float r, float a, float& px, float& py) {
    const float rc = r * fast_cos_deg(a);
    const float rs = r * fast_sin_deg(a);
    px = x + rc;
    py = y + rs;
}

// A rim point of the stepped circle, scaled about the screen origin, as a
// vertex whose texture coordinates are its position.
void scaled_rim_vertex(float x, float y, float radius, float a, float scale, int colour) {
    float px = 0.0f, py = 0.0f;
    circle_point(x, y, radius, a, px, py);
    const float sx = px * scale;
    const float sy = py * scale;
    plat_poly_vertex(sx, sy, sx, sy, colour);
}

// The chord from the point at a back to the point at a - 10.
void chord_back_ten(float x, float y, float radius, int colour, float a) {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    circle_point(x, y, radius, a, x1, y1);
    const float back = a - 10.0f;
    circle_point(x, y, radius, back, x2, y2);
    plat_draw_line(plat_trunc(x1), plat_trunc(y1), plat_trunc(x2), plat_trunc(y2), colour);
}

// Gives shape_points room for extra rows after the count: a fresh array when
// the path starts (count 0), else the rows kept and the new ones added.
void make_room(long long extra) {
    const long long rows = static_cast<long long>(plat_trunc(shape_point_count)) + extra;
    const int capped = rows > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(rows);
    if (shape_point_count == 0.0f) {
        shape_points.dim(capped, 5);
    } else {
        shape_points.redim(capped, 5);
    }
}

// Writes the next path point and counts it.
void put_point(float x, float y, float u, float v, float colour) {
    const int row = plat_trunc(shape_point_count);
    shape_points.at(row, 0) = x;
    shape_points.at(row, 1) = y;
    shape_points.at(row, 2) = u;
    shape_points.at(row, 3) = v;
    shape_points.at(row, 4) = colour;
    shape_point_count = shape_point_count + 1.0f;
}

}  // namespace

float draw_gradient_circle(float x, float y, float radius, float colour, float, float texture_sprite, float, float,
                           float, float, float scale) {
    draw_gradient_circle_stepped(x, y, radius, colour, colour, texture_sprite, 10.0f, scale);
    return 0.0f;
}

float draw_gradient_circle_stepped(float x, float y, float radius, float rim_colour, float centre_colour,
                                   float texture_sprite, float step, float scale) {
    const int sprite = plat_trunc(texture_sprite);
    const int rim = plat_trunc(rim_colour);
    const int centre = plat_trunc(centre_colour);
    for_each_angle(0.0f, 359.0f, step, [&](float a) {
        plat_poly_begin(sprite, 0);
        scaled_rim_vertex(x, y, radius, a, scale, rim);
        const float back = a - step;
        scaled_rim_vertex(x, y, radius, back, scale, rim);
        const float cx = x * scale;
        const float cy = y * scale;
        plat_poly_vertex(cx, cy, cx, cy, centre);
        plat_poly_end();
    });
    return 0.0f;
}

float draw_circle_outline(float x, float y, float radius, float colour) {
    const int c = plat_trunc(colour);
    for_each_angle(0.0f, 359.0f, 10.0f, [&](float a) { chord_back_ten(x, y, radius, c, a); });
    return 0.0f;
}

float draw_arc_outline(float x, float y, float radius, float colour, float from_angle, float to_angle, float step) {
    const int c = plat_trunc(colour);
    for_each_angle(0.0f, 359.0f, step, [&](float a) {
        if (from_angle <= a && a <= to_angle) chord_back_ten(x, y, radius, c, a);
    });
    return 0.0f;
}

float append_shape_arc(float x, float y, float radius, float colour, float start_angle, float end_angle, float step,
                       float u_offset, float v_offset) {
    if (step == 0.0f) return 0.0f;
    // The room comes from a division while the loop below accumulates its
    // angle; with whole-number angles and steps the two agree.
    const float range = plat_abs_float(end_angle - start_angle);
    const float steps = range / plat_abs_float(step);
    make_room(1LL + plat_trunc(steps));
    for_each_angle(start_angle, end_angle, step, [&](float a) {
        const float rc = radius * fast_cos_deg(a);
        const float rs = radius * fast_sin_deg(a);
        const float px = x + rc;
        const float py = y + rs;
        const float u = rc + u_offset;
        const float v = rs + v_offset;
        put_point(px, py, u, v, colour);
    });
    return 0.0f;
}

float append_shape_edge(float xa, float ya, float xb, float yb, float ua, float va, float ub, float vb,
                        float colour_a, float colour_b) {
    make_room(2);
    put_point(xa, ya, ua, va, colour_a);
    put_point(xb, yb, ub, vb, colour_b);
    return 0.0f;
}

float build_rounded_rect_path(float centre_x, float centre_y, float width, float height, float colour,
                              float second_colour, float corner_radius, float step) {
    const float r = corner_radius;
    shape_point_count = 0.0f;
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    const float left = centre_x - hw;
    const float right = centre_x + hw;
    const float top = centre_y - hh;
    const float bottom = centre_y + hh;
    // The corners' centres and the box's far sides less the radius.
    const float inner_left = left + r;
    const float inner_right = right - r;
    const float inner_top = top + r;
    const float inner_bottom = bottom - r;
    const float far_u = width - r;
    const float far_v = height - r;
    // Every arc walks backwards, so the path runs counter-clockwise on the screen.
    const float back = -step;

    append_shape_arc(inner_left, inner_top, r, colour, 270.0f, 180.0f, back, r, r);
    append_shape_edge(left, inner_top, left, inner_bottom, 0.0f, r, 0.0f, far_v, colour, second_colour);
    append_shape_arc(inner_left, inner_bottom, r, colour, 180.0f, 90.0f, back, r, far_v);
    append_shape_edge(inner_left, bottom, inner_right, bottom, r, height, far_u, height, colour, second_colour);
    append_shape_arc(inner_right, inner_bottom, r, colour, 90.0f, 0.0f, back, far_u, far_v);
    append_shape_edge(right, inner_bottom, right, inner_top, width, far_v, width, r, colour, second_colour);
    append_shape_arc(inner_right, inner_top, r, colour, 360.0f, 270.0f, back, far_u, r);
    append_shape_edge(inner_right, top, inner_left, top, far_u, 0.0f, r, 0.0f, colour, second_colour);
    return 0.0f;
}
