#pragma once

// What the library's mesh builders share: the colour they hand on with every
// vertex and the build flag that decides whether they begin and end the
// object themselves or append to the one the caller is building.

#include "platform/plat.h"

// -1 stands for white.
inline float mesh_vertex_colour(float colour) { return colour == -1.0f ? 16777215.0f : colour; }

// With a build flag above 0 the builder begins the object itself...
inline void mesh_begin(float object, float build) {
    if (build > 0.0f) plat_obj_begin(plat_trunc(object));
}

// ...and ends it after its last strip.
inline void mesh_end(float build) {
    if (build > 0.0f) plat_obj_end();
}
