// The platform's 3D objects: vertex lists cut into triangle strips, built one
// at a time between plat_obj_begin and plat_obj_end. Nothing on this machine
// draws them; they are kept so that the objects the program builds can be
// looked at.
#include <vector>

#include "plat.h"

namespace {

constexpr int kObjectSlots = 4096;

struct Vertex {
    float x, y, z, u, v, colour;
};

struct Object {
    std::vector<Vertex> vertices;
    // Index of the first vertex of each strip, in order.
    std::vector<int> strip_starts;
};

Object objects[kObjectSlots];
bool kept[kObjectSlots];

// The build under way.
bool building = false;
int build_number = -1;
Object build;
// True while the current strip has no vertex yet.
bool strip_closed = true;

bool valid_object(int object) { return object >= 0 && object < kObjectSlots; }

const Object* kept_object(int object) { return valid_object(object) && kept[object] ? &objects[object] : nullptr; }

}  // namespace

void plat_obj_begin(int object) {
    building = true;
    build_number = object;
    build = Object{};
    strip_closed = true;
}

void plat_obj_vertex(float x, float y, float z, float u, float v, float colour) {
    if (!building) return;
    if (strip_closed) {
        build.strip_starts.push_back(static_cast<int>(build.vertices.size()));
        strip_closed = false;
    }
    build.vertices.push_back(Vertex{x, y, z, u, v, colour});
}

void plat_obj_new_strip() { strip_closed = true; }

void plat_obj_end() {
    if (!building) return;
    // A number outside the slots keeps nothing, like a build of too few vertices.
    if (build.vertices.size() > 2 && valid_object(build_number)) {
        objects[build_number] = std::move(build);
        kept[build_number] = true;
    }
    building = false;
    build_number = -1;
    build = Object{};
    strip_closed = true;
}

int plat_test_object_vertex_count(int object) {
    const Object* o = kept_object(object);
    return o == nullptr ? -1 : static_cast<int>(o->vertices.size());
}

PlatObjVertex plat_test_object_vertex(int object, int index) {
    const Object* o = kept_object(object);
    if (o == nullptr || index < 0 || index >= static_cast<int>(o->vertices.size())) return PlatObjVertex{0, 0, 0, 0, 0, 0, -1};
    const Vertex& v = o->vertices[static_cast<size_t>(index)];
    int strip = 0;
    while (strip + 1 < static_cast<int>(o->strip_starts.size()) && o->strip_starts[static_cast<size_t>(strip) + 1] <= index) ++strip;
    return PlatObjVertex{v.x, v.y, v.z, v.u, v.v, v.colour, strip};
}

int plat_test_object_strip_count(int object) {
    const Object* o = kept_object(object);
    return o == nullptr ? 0 : static_cast<int>(o->strip_starts.size());
}

int plat_test_object_strip_size(int object, int strip) {
    const Object* o = kept_object(object);
    if (o == nullptr || strip < 0 || strip >= static_cast<int>(o->strip_starts.size())) return 0;
    const size_t s = static_cast<size_t>(strip);
    const int end = s + 1 < o->strip_starts.size() ? o->strip_starts[s + 1] : static_cast<int>(o->vertices.size());
    return end - o->strip_starts[s];
}

int plat_test_object_building() { return building ? build_number : -1; }

void plat_test_forget_objects() {
    for (int n = 0; n < kObjectSlots; ++n) {
        objects[n] = Object{};
        kept[n] = false;
    }
    building = false;
    build_number = -1;
    build = Object{};
    strip_closed = true;
}
