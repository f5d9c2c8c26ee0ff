/*
 * Turns a box given by its centre and extents into textured triangle strips, working from constant
 * tables of corner signs. Each public builder picks a list of faces and passes it to build_box,
 * which works out the corner coordinates once and then sends the faces through emit_face between
 * mesh_begin and mesh_end. The texture rectangles are read from the shared face_uv_table while the
 * box is being built, so its rows must be filled before a builder is called.
 */
#include "library/box_mesh.h"

#include <initializer_list>

#include "app/globals.h"
#include "library/mesh_build.h"
#include "platform/plat.h"

namespace {

// A corner of a face: the side of the centre on each axis and which edge of
// the face's texture rectangle it takes.
struct Corner {
    signed char sx, sy, sz;
    bool u_max, v_max;
};

struct Face {
    int row;
    // A strip joins corners 0, 1, 2 and then 1, 2, 3, so the order has to zigzag across the face;
    // listing the corners around the rim would fold the quad.
    Corner corners[4];
};

constexpr bool lo = false;
constexpr bool hi = true;

// The faces as the whole box emits them.
constexpr Face kFront = {1, {{-1, 1, 1, lo, lo}, {1, 1, 1, hi, lo}, {-1, -1, 1, lo, hi}, {1, -1, 1, hi, hi}}};
// This is the front turned half round the y axis: x and z change sign together while the order and
// texture corners stay, so the picture is not mirrored when seen from behind.
constexpr Face kBack = {2, {{1, 1, -1, lo, lo}, {-1, 1, -1, hi, lo}, {1, -1, -1, lo, hi}, {-1, -1, -1, hi, hi}}};
constexpr Face kTop = {3, {{-1, 1, 1, lo, lo}, {-1, 1, -1, hi, lo}, {1, 1, 1, lo, hi}, {1, 1, -1, hi, hi}}};
constexpr Face kBottom = {4, {{-1, -1, -1, hi, hi}, {-1, -1, 1, lo, hi}, {1, -1, -1, hi, lo}, {1, -1, 1, lo, lo}}};
constexpr Face kRight = {5, {{1, -1, -1, hi, hi}, {1, -1, 1, lo, hi}, {1, 1, -1, hi, lo}, {1, 1, 1, lo, lo}}};
constexpr Face kLeft = {6, {{-1, -1, 1, hi, hi}, {-1, -1, -1, lo, hi}, {-1, 1, 1, hi, lo}, {-1, 1, -1, lo, lo}}};

// The ends-only builder turns its top and bottom textures its own way.
constexpr Face kEndsTop = {3, {{-1, 1, -1, hi, lo}, {1, 1, -1, lo, lo}, {-1, 1, 1, hi, hi}, {1, 1, 1, lo, hi}}};
// Against kBottom the texture's two axes change places: the corner at -x, +z takes u_max and v_min
// here, but u_min and v_max there.
constexpr Face kEndsBottom = {4, {{-1, -1, 1, hi, lo}, {1, -1, 1, lo, lo}, {-1, -1, -1, hi, hi}, {1, -1, -1, lo, hi}}};

// And so does the single-face builder with its top, bottom and left faces.
constexpr Face kOneTop = {3, {{1, 1, 1, lo, lo}, {1, 1, -1, hi, lo}, {-1, 1, 1, lo, hi}, {-1, 1, -1, hi, hi}}};
constexpr Face kOneBottom = {4, {{1, -1, -1, hi, lo}, {1, -1, 1, lo, lo}, {-1, -1, -1, hi, hi}, {-1, -1, 1, lo, hi}}};
// Against kLeft only u is swapped, which mirrors the picture along z.
constexpr Face kOneLeft = {6, {{-1, -1, 1, lo, hi}, {-1, -1, -1, hi, hi}, {-1, 1, 1, lo, lo}, {-1, 1, -1, hi, lo}}};

// The box's corner coordinates, each formed as centre + half or centre - half.
struct Box {
    float x_lo, x_hi, y_lo, y_hi, z_lo, z_hi;
    float colour;
};

Box box_of(float x, float y, float z, float width, float height, float depth, float colour) {
    // A centre of 10 and a width of 4 give the edges 8 and 12.
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    const float hd = depth * 0.5f;
    return Box{x - hw, x + hw, y - hh, y + hh, z - hd, z + hd, mesh_vertex_colour(colour)};
}

void emit_face(const Box& box, const Face& face) {
    const face_uv& uv = face_uv_table.at(face.row);
    for (const Corner& c : face.corners) {
        plat_obj_vertex(c.sx > 0 ? box.x_hi : box.x_lo, c.sy > 0 ? box.y_hi : box.y_lo, c.sz > 0 ? box.z_hi : box.z_lo,
                        c.u_max ? uv.u_max : uv.u_min, c.v_max ? uv.v_max : uv.v_min, box.colour);
    }
    plat_obj_new_strip();
}

}  // namespace

float fill_face_uv_from_data() {
    const float w = face_uv_table.at(0).texture_width;
    const float h = face_uv_table.at(0).texture_height;
    data_block* const blocks[] = {&uv_table_data_32,  &uv_table_data_64,   &uv_table_data_128, &uv_table_data_256,
                                  &uv_table_data_512, &uv_table_data_1024, &uv_table_data_2048};
    // Doubling keeps size in step with the list, from 32 to 2048, and is exact in float, so the
    // equality test can be relied on; a width of 100 matches no block.
    float size = 32.0f;
    for (data_block* block : blocks) {
        if (w == size) {
            plat_data_restore(*block);
            break;
        }
        size = size + size;
    }
    // Without a matching table the reads go on wherever the data pool stands.
    for (int row = 1; row <= 6; ++row) {
        // Each read moves the data pool on, so separate statements fix the order u_min, v_min,
        // u_max, v_max. The values are in texture pixels: 64 with a width of 256 becomes 0.25.
        const float a = plat_data_read_float();
        const float b = plat_data_read_float();
        const float c = plat_data_read_float();
        const float d = plat_data_read_float();
        face_uv& face = face_uv_table.at(row);
        face.u_min = a / w;
        face.v_min = b / h;
        face.u_max = c / w;
        face.v_max = d / h;
    }
    return 0;
}

float fill_face_uv_cell(float col, float row, float cols, float rows) {
    // All rows get the same cell. In a 4 by 4 grid, col 1 and row 2 give u from 0.25 to 0.5 and v
    // from 0.5 to 0.75.
    for (int i = 0; i <= 6; ++i) {
        face_uv& face = face_uv_table.at(i);
        const float u = col / cols;
        const float v = row / rows;
        const float du = 1.0f / cols;
        const float dv = 1.0f / rows;
        face.u_min = u;
        face.v_min = v;
        face.u_max = u + du;
        face.v_max = v + dv;
    }
    return 0;
}

namespace {

// Emits the faces in order, beginning and ending the object by the build flag.
float build_box(float object, float x, float y, float z, float width, float height, float depth, float colour,
                float build, std::initializer_list<const Face*> faces) {
    const Box box = box_of(x, y, z, width, height, depth, colour);
    mesh_begin(object, build);
    for (const Face* face : faces) {
        // make_box_face_mesh passes null when no face number matches; the object is then still
        // begun and ended as the flag says, but gets no vertices from here.
        if (face != nullptr) emit_face(box, *face);
    }
    mesh_end(build);
    return 0;
}

}  // namespace

float make_box_mesh(float object, float x, float y, float z, float width, float height, float depth, float colour,
                    float build) {
    return build_box(object, x, y, z, width, height, depth, colour, build,
                     {&kFront, &kBack, &kTop, &kBottom, &kRight, &kLeft});
}

float make_box_ends_mesh(float object, float x, float y, float z, float width, float height, float depth,
                         float colour, float build) {
    return build_box(object, x, y, z, width, height, depth, colour, build, {&kEndsTop, &kEndsBottom});
}

float make_box_sides_mesh(float object, float x, float y, float z, float width, float height, float depth,
                          float colour, float build) {
    return build_box(object, x, y, z, width, height, depth, colour, build, {&kFront, &kBack, &kRight, &kLeft});
}

float make_box_face_mesh(float object, float x, float y, float z, float width, float height, float depth,
                         float colour, float build, float face) {
    const Face* const faces[] = {&kFront, &kBack, &kOneTop, &kOneBottom, &kRight, &kOneLeft};
    const Face* chosen = nullptr;
    for (int n = 1; n <= 6; ++n) {
        // The comparison is exact, so 2.5 matches no face and leaves chosen null instead of
        // rounding to a neighbour.
        if (face == static_cast<float>(n)) chosen = faces[n - 1];
    }
    return build_box(object, x, y, z, width, height, depth, colour, build, {chosen});
}
