// The platform's 3D objects: vertex lists cut into triangle strips, built one
// at a time between plat_obj_begin and plat_obj_end. Nothing on this machine
// draws them; they are kept so that the objects the program builds can be
// looked at. An object may also come whole from a Wavefront OBJ text file.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "plat.h"
#include "plat_internal.h"
#include "plat_test.h"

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

// The build under way between plat_obj_begin and plat_obj_end.
struct Build {
    bool building = false;
    int number = -1;
    Object object;
    // True while the current strip has no vertex yet.
    bool strip_closed = true;
};

// The kept objects by number, and the build under way.
struct ObjectStore {
    Object objects[kObjectSlots];
    bool kept[kObjectSlots] = {};
    Build build;
};
ObjectStore store;

bool valid_object(int object) { return object >= 0 && object < kObjectSlots; }

const Object* kept_object(int object) {
    return valid_object(object) && store.kept[object] ? &store.objects[object] : nullptr;
}

// --- OBJ files ---------------------------------------------------------------

// A file larger than this is not read at all, like a resource archive's entry.
constexpr size_t kMaxObjFileBytes = 64u * 1024u * 1024u;
// Positions, texture coordinates and normals a file may declare, and vertices
// an object made from it may hold; a file beyond them is refused whole, since
// what it declares would not fit.
constexpr size_t kMaxObjEntries = size_t{1} << 20;
// The colour the mesh builders hand on for white.
constexpr float kWhite = 16777215.0f;

// One whitespace-separated word of a line, as a range of the file's bytes.
struct Word {
    const char* begin;
    const char* end;
    bool is(const char* text) const {
        const char* p = begin;
        for (; *text != '\0'; ++text, ++p) {
            if (p == end || *p != *text) return false;
        }
        return p == end;
    }
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Words a line may have: a face of more corners would make more vertices than
// an object may hold.
constexpr size_t kMaxObjWords = kMaxObjEntries / 3 + 3;

// Splits the line (without its end) into words; a '#' starts a comment that
// runs to the end of the line. False when the line has more words than the
// limit; the first words are then kept.
bool split_words(const char* begin, const char* end, std::vector<Word>& words) {
    words.clear();
    const char* p = begin;
    while (p != end && *p != '#') {
        if (is_blank(*p)) {
            ++p;
            continue;
        }
        if (words.size() == kMaxObjWords) return false;
        const char* start = p;
        while (p != end && *p != '#' && !is_blank(*p)) ++p;
        words.push_back(Word{start, p});
    }
    return true;
}

// A finite float that fills the whole word (a leading plus sign allowed).
bool parse_float(const Word& w, float& out) {
    const char* begin = w.begin;
    if (begin != w.end && *begin == '+') {
        ++begin;
        if (begin != w.end && (*begin == '+' || *begin == '-')) return false;
    }
    float value = 0;
    const auto [stop, error] = std::from_chars(begin, w.end, value);
    if (begin == w.end || error != std::errc() || stop != w.end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// A reference to one of `count` entries declared so far: 1..count from the
// first, -1..-count back from the last. Zero, a reference outside them, or
// anything but a whole number is invalid (-1).
long long resolve_reference(const char* begin, const char* end, size_t count) {
    long long value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end) return -1;
    const long long n = static_cast<long long>(count);
    if (value > 0 && value <= n) return value - 1;
    if (value < 0 && value >= -n) return n + value;
    return -1;
}

// A face's corner: "a", "a/t", "a/t/n" or "a//n". Answers false when the form
// or an index is invalid; `texture` is -1 when the corner names none.
bool parse_corner(const Word& w, size_t positions, size_t textures, size_t normals, long long& position,
                  long long& texture) {
    const char* slashes[2] = {nullptr, nullptr};
    int slash_count = 0;
    for (const char* p = w.begin; p != w.end; ++p) {
        if (*p != '/') continue;
        if (slash_count == 2) return false;
        slashes[slash_count++] = p;
    }
    const char* position_end = slash_count > 0 ? slashes[0] : w.end;
    position = resolve_reference(w.begin, position_end, positions);
    if (position < 0) return false;
    texture = -1;
    if (slash_count == 0) return true;
    const char* texture_begin = slashes[0] + 1;
    const char* texture_end = slash_count > 1 ? slashes[1] : w.end;
    if (slash_count == 1 || texture_begin != texture_end) {
        texture = resolve_reference(texture_begin, texture_end, textures);
        if (texture < 0) return false;
    }
    if (slash_count == 2) return resolve_reference(slashes[1] + 1, w.end, normals) >= 0;
    return true;
}

struct Position {
    float x, y, z;
    bool valid;
};
struct TexCoord {
    float u, v;
    bool valid;
};

// Reads the OBJ text into triangles, three vertices each, in file order.
// Every position, texture and normal line counts for the numbering even when
// its numbers are bad, so that later references still mean what the file
// says; a face that uses a bad line, refers outside what was declared before
// it or has fewer than three corners is skipped. False when the file declares
// more than the limits allow.
bool parse_obj(const std::vector<unsigned char>& bytes, std::vector<Vertex>& triangles) {
    triangles.clear();
    std::vector<Position> positions;
    std::vector<TexCoord> textures;
    size_t normals = 0;
    std::vector<Word> words;
    std::vector<Vertex> corners;
    const char* const text = reinterpret_cast<const char*>(bytes.data());
    const char* const text_end = text + bytes.size();
    const char* line = text;
    while (line < text_end) {
        const char* line_end = line;
        while (line_end != text_end && *line_end != '\n' && *line_end != '\r') ++line_end;
        const bool whole_line = split_words(line, line_end, words);
        line = line_end == text_end ? text_end : line_end + 1;
        if (words.empty()) continue;
        const Word& kind = words[0];
        if (!whole_line && kind.is("f")) return false;
        if (kind.is("v")) {
            if (positions.size() == kMaxObjEntries) return false;
            Position p{0, 0, 0, words.size() >= 4};
            if (p.valid) {
                p.valid = parse_float(words[1], p.x) && parse_float(words[2], p.y) && parse_float(words[3], p.z);
            }
            positions.push_back(p);
        } else if (kind.is("vt")) {
            if (textures.size() == kMaxObjEntries) return false;
            // The second coordinate may be left out and is then 0.
            TexCoord t{0, 0, words.size() >= 2};
            if (t.valid) t.valid = parse_float(words[1], t.u) && (words.size() < 3 || parse_float(words[2], t.v));
            textures.push_back(t);
        } else if (kind.is("vn")) {
            if (normals == kMaxObjEntries) return false;
            ++normals;
        } else if (kind.is("f")) {
            if (words.size() < 4) continue;
            corners.clear();
            bool valid = true;
            for (size_t k = 1; k < words.size(); ++k) {
                long long position = -1, texture = -1;
                valid = parse_corner(words[k], positions.size(), textures.size(), normals, position, texture);
                if (!valid) break;
                const Position& p = positions[static_cast<size_t>(position)];
                const TexCoord t = texture < 0 ? TexCoord{0, 0, true} : textures[static_cast<size_t>(texture)];
                valid = p.valid && t.valid;
                if (!valid) break;
                corners.push_back(Vertex{p.x, p.y, p.z, t.u, t.v, kWhite});
            }
            if (!valid) continue;
            const size_t triangle_count = corners.size() - 2;
            if (triangles.size() + triangle_count * 3 > kMaxObjEntries) return false;
            for (size_t k = 1; k + 1 < corners.size(); ++k) {
                triangles.push_back(corners[0]);
                triangles.push_back(corners[k]);
                triangles.push_back(corners[k + 1]);
            }
        }
    }
    return true;
}

}  // namespace

int plat_load_object(const PlatStr& file_name, float number) {
    const int object = plat_trunc(number);
    if (!valid_object(object)) return 0;
    // The resource archives come first, then the file system.
    std::vector<unsigned char> bytes;
    std::vector<Vertex> triangles;
    const bool read =
        plat_archive_find(file_name, bytes) || plat_read_device_file(file_name, bytes, kMaxObjFileBytes);
    if (!read || bytes.size() > kMaxObjFileBytes || !parse_obj(bytes, triangles) || triangles.size() <= 2) {
        plat_set_error(3);
        return 0;
    }
    // Built here rather than through plat_obj_begin, so that a build the
    // program has under way is left alone.
    Object loaded;
    loaded.vertices = std::move(triangles);
    for (size_t start = 0; start < loaded.vertices.size(); start += 3) {
        loaded.strip_starts.push_back(static_cast<int>(start));
    }
    store.objects[object] = std::move(loaded);
    store.kept[object] = true;
    return 1;
}

void plat_obj_begin(int object) {
    store.build = Build{};
    store.build.building = true;
    store.build.number = object;
}

void plat_obj_vertex(float x, float y, float z, float u, float v, float colour) {
    Build& b = store.build;
    if (!b.building) return;
    if (b.strip_closed) {
        b.object.strip_starts.push_back(static_cast<int>(b.object.vertices.size()));
        b.strip_closed = false;
    }
    b.object.vertices.push_back(Vertex{x, y, z, u, v, colour});
}

void plat_obj_new_strip() { store.build.strip_closed = true; }

void plat_obj_end() {
    Build& b = store.build;
    if (!b.building) return;
    // A number outside the slots keeps nothing, like a build of too few vertices.
    if (b.object.vertices.size() > 2 && valid_object(b.number)) {
        store.objects[b.number] = std::move(b.object);
        store.kept[b.number] = true;
    }
    store.build = Build{};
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

int plat_test_object_building() { return store.build.building ? store.build.number : -1; }

void plat_test_forget_objects() { store = ObjectStore{}; }
