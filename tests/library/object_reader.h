// Reads a 3D object back from the platform as it was built, for the tests of
// the mesh builders.
#pragma once

#include <vector>

#include "platform/plat.h"
#include "platform/plat_test.h"

// Every vertex of the object in order; empty when the number holds none.
inline std::vector<PlatObjVertex> object_vertices(int object) {
    std::vector<PlatObjVertex> out;
    const int count = plat_test_object_vertex_count(object);
    for (int i = 0; i < count; ++i) out.push_back(plat_test_object_vertex(object, i));
    return out;
}

// The vertex count of each strip of the object.
inline std::vector<int> object_strip_sizes(int object) {
    std::vector<int> out;
    const int count = plat_test_object_strip_count(object);
    for (int s = 0; s < count; ++s) out.push_back(plat_test_object_strip_size(object, s));
    return out;
}
