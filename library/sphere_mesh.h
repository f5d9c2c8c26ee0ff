#pragma once

// Spheres and half spheres as latitude bands of triangle strips, from the pole
// at (x, y - radius, z) towards the one at (x, y + radius, z). segments is the
// number of steps around a full turn (at least 3, not rounded); the texture's
// u runs once about the axis and v from pole to pole. colour is packed, -1 for
// white; with build above 0 the builder begins and ends the object itself,
// otherwise it appends to the object being built. Both answer 0.

float make_sphere_mesh(float object, float x, float y, float z, float radius, float segments, float colour,
                       float build);
// Only the longitudes 0..180: the half with z at or beyond the centre's z.
float make_half_sphere_mesh(float object, float x, float y, float z, float radius, float segments, float colour,
                            float build);
