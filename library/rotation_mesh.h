#pragma once

// Bodies of rotation with a straight profile: cylinders, cones and frustums.
// The body starts at the ring about the base point (x, y, z) with radius1 and
// ends length further along the axis with radius2; it is cut into segments
// around the axis (360 / segments degrees each, not rounded) and rings steps
// along it, and each segment is one triangle strip. mode chooses the axis and
// its orientation. The side is textured with row 1 of face_uv_table, the
// capped body's start cap with row 3 and its end cap with row 4. colour is
// packed, -1 for white; with build above 0 the builder begins and ends the
// object itself, otherwise it appends to the object being built. All answer 0.

// The open side. Modes: 0 and 6 along +z, 1 along +y, 2 along +x, 3 along -x,
// 4 along -z mirrored in x, 5 along +x mirrored in y, 7 along +z at half the
// radii, 8 along +y mirrored in z; any other mode puts every vertex on the
// base point.
float make_tube_mesh(float object, float x, float y, float z, float radius1, float radius2, float length,
                     float segments, float rings, float mode, float colour, float build);
// The same for modes 0..6; any other mode collapses each strip onto the line
// of its segment's far edge as mode 0 places it.
float make_tube_mesh_b(float object, float x, float y, float z, float radius1, float radius2, float length,
                       float segments, float rings, float mode, float colour, float build);
// The side with both ends closed: each segment as its start cap, its side (the
// texture's v running the other way) and its end cap, three strips. Modes: 1
// along +y, 2 along +x, any other along +z.
float make_capped_tube_mesh(float object, float x, float y, float z, float radius1, float radius2, float length,
                            float segments, float rings, float mode, float colour, float build);
