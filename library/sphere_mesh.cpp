/*
 * Builds whole and half spheres from one shared routine that differs only in how far it runs
 * around the axis. build_sphere walks the latitude bands from the lower pole upwards, sends each
 * as its own strip through ring_vertex, and brackets the work with mesh_begin and mesh_end, which
 * must get the same build value.
 */
#include "library/sphere_mesh.h"

#include "library/maths.h"
#include "library/mesh_build.h"
#include "platform/plat.h"

namespace {

// One vertex of a ring at latitude p and longitude q.
void ring_vertex(float x, float y, float z, float r, float p, float q, float u, float v, float colour) {
    // The ring shrinks with the cosine of the latitude, so at -90 and 90 its vertices all but meet
    // at the pole.
    const float ring = r * fast_cos_deg(p);
    const float vx = x + ring * fast_cos_deg(q);
    const float vy = y + r * fast_sin_deg(p);
    const float vz = z + ring * fast_sin_deg(q);
    plat_obj_vertex(vx, vy, vz, u, v, colour);
}

// The bands of both builders; the longitudes run while j <= last_step.
float build_sphere(float object, float x, float y, float z, float radius, float segments, float colour, float build,
                   bool half) {
    const float c = mesh_vertex_colour(colour);
    // Two right angles from the arc cosine of 0 make 180 degrees.
    const float h = plat_acos_deg(0.0f) + plat_acos_deg(0.0f);
    const float r = plat_abs_float(radius);
    const float n = segments < 3.0f ? 3.0f : segments;
    mesh_begin(object, build);
    const float half_turn = h * 0.5f;
    // Each band spans two of the n steps over 180 degrees: n of 8 gives bands 0 to 3, the first
    // from -90 to -45. With n of 5 there are two bands, ending at 54.
    const float last_band = n / 2.0f - 1.0f;
    const float last_step = half ? n * 0.5f : n;
    for (float i = 0.0f; i <= last_band; i = i + 1.0f) {
        const float lower = i + i;
        const float next = i + 1.0f;
        const float upper = next + next;
        const float p0 = lower * h / n - half_turn;
        const float p1 = upper * h / n - half_turn;
        const float v0 = lower / n;
        const float v1 = upper / n;
        // The end value is included, so a full turn repeats longitude 0 at 360 with u at 1, which
        // closes the seam without running the texture backwards. The half stops at 180 with u at
        // 0.5.
        for (float j = 0.0f; j <= last_step; j = j + 1.0f) {
            const float q = (j + j) * h / n;
            const float u = j / n;
            ring_vertex(x, y, z, r, p1, q, u, v1, c);
            ring_vertex(x, y, z, r, p0, q, u, v0, c);
        }
        // Without a new strip the next band would be joined to this one by stray triangles.
        plat_obj_new_strip();
    }
    mesh_end(build);
    return 0;
}

}  // namespace

float make_sphere_mesh(float object, float x, float y, float z, float radius, float segments, float colour,
                       float build) {
    return build_sphere(object, x, y, z, radius, segments, colour, build, false);
}

float make_half_sphere_mesh(float object, float x, float y, float z, float radius, float segments, float colour,
                            float build) {
    return build_sphere(object, x, y, z, radius, segments, colour, build, true);
}
