#include "library/rotation_mesh.h"

#include "app/globals.h"
#include "library/maths.h"
#include "library/mesh_build.h"
#include "platform/plat.h"

namespace {

struct Point {
    float x, y, z;
};

enum class Body { tube, tube_b, capped };

// Where a body stands: its base point, its kind and its mode.
struct Axis {
    Body body;
    float mode;
    float x, y, z;
};

// A texture rectangle as its corner and its extent.
struct Rect {
    float u_min, v_min, du, dv;
};

Rect rect_of(int row) {
    const face_uv& f = face_uv_table.at(row);
    return Rect{f.u_min, f.v_min, f.u_max - f.u_min, f.v_max - f.v_min};
}

bool is_mode(float mode, int value) { return mode == static_cast<float>(value); }

// The point at angle a, distance r from the axis and t along it.
Point place(const Axis& axis, float a, float r, float t) {
    const float c = fast_cos_deg(a);
    const float s = fast_sin_deg(a);
    const float cr = c * r;
    const float sr = s * r;
    const float x = axis.x, y = axis.y, z = axis.z;
    const float mode = axis.mode;
    if (axis.body == Body::capped) {
        if (is_mode(mode, 1)) return Point{x + cr, y + t, z + sr};
        if (is_mode(mode, 2)) return Point{x + t, y + sr, z + cr};
        return Point{x + cr, y + sr, z + t};
    }
    if (is_mode(mode, 0) || is_mode(mode, 6)) return Point{x + cr, y + sr, z + t};
    if (is_mode(mode, 1)) return Point{x + cr, y + t, z + sr};
    if (is_mode(mode, 2)) return Point{x + t, y + sr, z + cr};
    if (is_mode(mode, 3)) return Point{x - t, y + sr, z + cr};
    if (is_mode(mode, 4)) return Point{x - cr, y + sr, z - t};
    if (is_mode(mode, 5)) return Point{x + t, y - sr, z + cr};
    // The second form knows modes 0..6 only and falls back on mode 0's
    // placement (for one vertex of each pair, see emit_pair).
    if (axis.body == Body::tube_b) return Point{x + cr, y + sr, z + t};
    if (is_mode(mode, 7)) return Point{x + cr * 0.5f, y + sr * 0.5f, z + t};
    if (is_mode(mode, 8)) return Point{x + cr, y + t, z - sr};
    return Point{x, y, z};
}

bool collapses_pairs(const Axis& axis) {
    if (axis.body != Body::tube_b) return false;
    for (int mode = 0; mode <= 6; ++mode) {
        if (is_mode(axis.mode, mode)) return false;
    }
    return true;
}

void emit(const Point& p, float u, float v, float colour) { plat_obj_vertex(p.x, p.y, p.z, u, v, colour); }

// The side of segment i of n: a pair of vertices per ring, at a1 then a0, the
// rings from radius1 at the start; k counts the rings up from 0 to m or down
// from m to 0 and sets v. Answers the radius of the last ring emitted.
float emit_side(const Axis& axis, const Rect& side, float i, float n, float a0, float a1, float radius1, float dr,
                float dt, float m, bool k_down, float colour) {
    const float next = i + 1.0f;
    const float u1 = side.u_min + side.du * (next / n);
    const float u0 = side.u_min + side.du * (i / n);
    float r = radius1;
    float t = 0.0f;
    float last_radius = radius1;
    const float step = k_down ? -1.0f : 1.0f;
    for (float k = k_down ? m : 0.0f; k_down ? k >= 0.0f : k <= m; k = k + step) {
        const float v = side.v_min + side.dv * (k / m);
        const Point p1 = place(axis, a1, r, t);
        const Point p0 = collapses_pairs(axis) ? p1 : place(axis, a0, r, t);
        emit(p1, u1, v, colour);
        emit(p0, u0, v, colour);
        last_radius = r;
        r = r + dr;
        t = t + dt;
    }
    plat_obj_new_strip();
    return last_radius;
}

struct BodyShape {
    float x, y, z, radius1, radius2, length, segments, rings, mode, colour;
};

// The open side of either tube form.
float build_tube(Body body, float object, const BodyShape& b, float build) {
    const float colour = mesh_vertex_colour(b.colour);
    mesh_begin(object, build);
    const Axis axis{body, b.mode, b.x, b.y, b.z};
    const float n = b.segments, m = b.rings;
    const float angle_step = 360.0f / n;
    const float dr = (b.radius2 - b.radius1) / m;
    const float dt = b.length / m;
    const float last = n - 1.0f;
    for (float i = 0.0f; i <= last; i = i + 1.0f) {
        const float a0 = (i + 0.0f) * angle_step;
        const float a1 = (i + 1.0f) * angle_step;
        emit_side(axis, rect_of(1), i, n, a0, a1, b.radius1, dr, dt, m, false, colour);
    }
    mesh_end(build);
    return 0;
}

// A rim point's place on a cap's texture, in single precision.
float cap_coordinate(float low, float extent, float cos_or_sin) {
    const float half = cos_or_sin * 0.5f;
    const float unit = half + 0.5f;
    return low + extent * unit;
}

// The same in double precision, rounded once: the end cap's rim.
float cap_coordinate_wide(float low, float extent, float cos_or_sin) {
    const double half = static_cast<double>(cos_or_sin * 0.5f);
    return static_cast<float>(static_cast<double>(low) + static_cast<double>(extent) * (half + 0.5));
}

}  // namespace

float make_tube_mesh(float object, float x, float y, float z, float radius1, float radius2, float length,
                     float segments, float rings, float mode, float colour, float build) {
    return build_tube(Body::tube, object, BodyShape{x, y, z, radius1, radius2, length, segments, rings, mode, colour},
                      build);
}

float make_tube_mesh_b(float object, float x, float y, float z, float radius1, float radius2, float length,
                       float segments, float rings, float mode, float colour, float build) {
    return build_tube(Body::tube_b, object,
                      BodyShape{x, y, z, radius1, radius2, length, segments, rings, mode, colour}, build);
}

float make_capped_tube_mesh(float object, float x, float y, float z, float radius1, float radius2, float length,
                            float segments, float rings, float mode, float colour, float build) {
    const float c = mesh_vertex_colour(colour);
    mesh_begin(object, build);
    const Axis axis{Body::capped, mode, x, y, z};
    const float n = segments, m = rings;
    const float angle_step = 360.0f / n;
    const float dr = (radius2 - radius1) / m;
    const float dt = length / m;
    const Point base{x, y, z};
    const Point tip = is_mode(mode, 1) ? Point{x, y + length, z}
                      : is_mode(mode, 2) ? Point{x + length, y, z}
                                         : Point{x, y, z + length};
    const float last = n - 1.0f;
    for (float i = 0.0f; i <= last; i = i + 1.0f) {
        const float a0 = (i + 0.0f) * angle_step;
        const float a1 = (i + 1.0f) * angle_step;
        const float c0 = fast_cos_deg(a0), s0 = fast_sin_deg(a0);
        const float c1 = fast_cos_deg(a1), s1 = fast_sin_deg(a1);

        // Each row is read where it is first used, so that a table too short
        // for a row ends the program only when the body reaches that row.
        // The start cap: centre, rim at a0, rim at a1, centre.
        const Rect start = rect_of(3);
        const float start_u = start.u_min + start.du * 0.5f;
        const float start_v = start.v_min + start.dv * 0.5f;
        emit(base, start_u, start_v, c);
        emit(place(axis, a0, radius1, 0.0f), cap_coordinate(start.u_min, start.du, c0),
             cap_coordinate(start.v_min, start.dv, s0), c);
        emit(place(axis, a1, radius1, 0.0f), cap_coordinate(start.u_min, start.du, c1),
             cap_coordinate(start.v_min, start.dv, s1), c);
        emit(base, start_u, start_v, c);
        plat_obj_new_strip();

        const float end_radius = emit_side(axis, rect_of(1), i, n, a0, a1, radius1, dr, dt, m, true, c);

        // The end cap: rim at a1, rim at a0, the end point on the axis.
        const Rect end = rect_of(4);
        const float end_u = end.u_min + end.du * 0.5f;
        const float end_v = end.v_min + end.dv * 0.5f;
        emit(place(axis, a1, end_radius, length), cap_coordinate_wide(end.u_min, end.du, c1),
             cap_coordinate_wide(end.v_min, end.dv, s1), c);
        emit(place(axis, a0, end_radius, length), cap_coordinate_wide(end.u_min, end.du, c0),
             cap_coordinate_wide(end.v_min, end.dv, s0), c);
        emit(tip, end_u, end_v, c);
        plat_obj_new_strip();
    }
    mesh_end(build);
    return 0;
}
