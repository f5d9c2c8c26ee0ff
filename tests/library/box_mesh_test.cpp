// The face table and the box builders, read back from the platform's objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "library/box_mesh.h"
#include "library/object_reader.h"
#include "support/device_fixture.h"

namespace {

// The tests fill the shared face table with known rectangles, call a builder and read the finished
// object back from the platform. A FaceSpec lists the corners a face should send, in order; side()
// turns each corner sign into a coordinate and expect_faces() compares every vertex with the
// result. The face table and the platform's objects outlive a single call, so the fixture resets
// both before each test. A builder opens and closes the object itself only when its build flag is
// 1 in these tests; with 0 or -1 its faces go into the object the caller has open.
constexpr int kObject = 21;

class BoxMeshTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        plat_test_forget_objects();
        // Each face row gets a rectangle of its own, so a vertex shows which
        // row and which corner of it the builder took.
        for (int row = 0; row < 8; ++row) {
            face_uv& f = face_uv_table.at(row);
            // Row 3 gets 0.31, 0.32, 0.33 and 0.34, so no two rows share an edge value. Rows 0 and
            // 7 belong to no face and show up stray reads and writes.
            const float base = static_cast<float>(row) * 0.1f;
            f.u_min = base + 0.01f;
            f.v_min = base + 0.02f;
            f.u_max = base + 0.03f;
            f.v_max = base + 0.04f;
        }
    }
    void TearDown() override {
        plat_test_forget_objects();
        DeviceTest::TearDown();
    }
};

// A corner as the tables of faces write it: three signs, then the u and the v
// edge of the row's rectangle ("-++ min min").
struct CornerSpec {
    // The signs stand for x, y and z in that order; '+' is the centre plus half the extent, and
    // side() takes any other character as minus.
    const char* signs;
    bool u_max;
    bool v_max;
};
// These two keep the tables below narrow: they are the false and true of u_max and v_max.
constexpr bool mn = false;
constexpr bool mx = true;

struct FaceSpec {
    // This is the row in the face table, not the place in the drawing order: kRight uses row 5 but
    // is the third face of the sides builder.
    int row;
    // The order is that of a triangle strip, so the second and third corners are the two ends of
    // the diagonal that both triangles share.
    CornerSpec corners[4];
};

// With kBox the first corner "-++" is x 9, y 22, z 33, and it takes u_min and v_min of row 1.
const FaceSpec kFront = {1, {{"-++", mn, mn}, {"+++", mx, mn}, {"--+", mn, mx}, {"+-+", mx, mx}}};
const FaceSpec kBack = {2, {{"++-", mn, mn}, {"-+-", mx, mn}, {"+--", mn, mx}, {"---", mx, mx}}};
const FaceSpec kTop = {3, {{"-++", mn, mn}, {"-+-", mx, mn}, {"+++", mn, mx}, {"++-", mx, mx}}};
const FaceSpec kBottom = {4, {{"---", mx, mx}, {"--+", mn, mx}, {"+--", mx, mn}, {"+-+", mn, mn}}};
const FaceSpec kRight = {5, {{"+--", mx, mx}, {"+-+", mn, mx}, {"++-", mx, mn}, {"+++", mn, mn}}};
const FaceSpec kLeft = {6, {{"--+", mx, mx}, {"---", mn, mx}, {"-++", mx, mn}, {"-+-", mn, mn}}};
// The same four points as kTop, but turned: here u runs along x and v along z, while in kTop u
// runs along z and v along x.
const FaceSpec kEndsTop = {3, {{"-+-", mx, mn}, {"++-", mn, mn}, {"-++", mx, mx}, {"+++", mn, mx}}};
const FaceSpec kEndsBottom = {4, {{"--+", mx, mn}, {"+-+", mn, mn}, {"---", mx, mx}, {"+--", mn, mx}}};
// Differs from kTop in v, which here grows from the +x side to the -x side.
const FaceSpec kOneTop = {3, {{"+++", mn, mn}, {"++-", mx, mn}, {"-++", mn, mx}, {"-+-", mx, mx}}};
// Each corner has the same u and v as in kBottom; only the order differs, starting from the +x
// side.
const FaceSpec kOneBottom = {4, {{"+--", mx, mn}, {"+-+", mn, mn}, {"---", mx, mx}, {"--+", mn, mx}}};
// The corners come in the order of kLeft, with the two u edges exchanged.
const FaceSpec kOneLeft = {6, {{"--+", mn, mx}, {"---", mx, mx}, {"-++", mn, mn}, {"-+-", mx, mn}}};

// The position is the centre of the box, and width, height and depth lie along x, y and z.
struct BoxGeometry {
    float x, y, z, width, height, depth;
};

// A negative extent swaps the sides: with centre 1 and extent -2, '+' gives 0 and '-' gives 2.
float side(float centre, float extent, char sign) {
    const float half = extent * 0.5f;
    return sign == '+' ? centre + half : centre - half;
}

// Checks the object's vertices against the faces in order, one strip per face.
void expect_faces(int object, const BoxGeometry& box, const std::vector<FaceSpec>& faces, float colour) {
    const std::vector<PlatObjVertex> vertices = object_vertices(object);
    // The loop below indexes four vertices per face, so a wrong count must stop here. The
    // assertion leaves only this function; the calling test goes on.
    ASSERT_EQ(vertices.size(), faces.size() * 4);
    EXPECT_EQ(object_strip_sizes(object), std::vector<int>(faces.size(), 4));
    for (size_t f = 0; f < faces.size(); ++f) {
        const face_uv& uv = face_uv_table.at(faces[f].row);
        for (int c = 0; c < 4; ++c) {
            const CornerSpec& corner = faces[f].corners[c];
            // Vertices are stored face after face: corner 1 of face 2 is vertex 9.
            const PlatObjVertex& v = vertices[f * 4 + static_cast<size_t>(c)];
            const std::string where = "face " + std::to_string(f) + " row " + std::to_string(faces[f].row) +
                                      " corner " + std::to_string(c + 1) + " " + corner.signs;
            EXPECT_EQ(v.x, side(box.x, box.width, corner.signs[0])) << where;
            EXPECT_EQ(v.y, side(box.y, box.height, corner.signs[1])) << where;
            EXPECT_EQ(v.z, side(box.z, box.depth, corner.signs[2])) << where;
            EXPECT_EQ(v.u, corner.u_max ? uv.u_max : uv.u_min) << where;
            EXPECT_EQ(v.v, corner.v_max ? uv.v_max : uv.v_min) << where;
            EXPECT_EQ(v.colour, colour) << where;
            EXPECT_EQ(v.strip, static_cast<int>(f)) << where;
        }
    }
}

// The three centres and the three extents all differ, so an exchanged axis shows. The halves 1, 2
// and 3 are exact in a float, which allows comparing with EXPECT_EQ.
const BoxGeometry kBox = {10.0f, 20.0f, 30.0f, 2.0f, 4.0f, 6.0f};

TEST_F(BoxMeshTest, FaceTableFromTheTextureSizeTables) {
    struct Case {
        float width, height;
        float u_min, v_min, u_max, v_max;
    };
    // The near edges are one texel, 1 / width and 1 / height. In these rows the far edges are the
    // width divided by each size, so 256 x 128 gives u_max 1 and v_max 256 / 128 = 2.
    const Case cases[] = {
        {256, 256, 0.00390625f, 0.00390625f, 1, 1},
        {256, 128, 1.0f / 256.0f, 1.0f / 128.0f, 1, 2},
        {32, 32, 1.0f / 32.0f, 1.0f / 32.0f, 1, 1},
        {64, 32, 1.0f / 64.0f, 1.0f / 32.0f, 1, 2},
        {2048, 1024, 1.0f / 2048.0f, 1.0f / 1024.0f, 1, 2},
    };
    for (const Case& c : cases) {
        face_uv_table.at(0).texture_width = c.width;
        face_uv_table.at(0).texture_height = c.height;
        EXPECT_EQ(fill_face_uv_from_data(), 0.0f);
        for (int row = 1; row <= 6; ++row) {
            const face_uv& f = face_uv_table.at(row);
            EXPECT_EQ(f.u_min, c.u_min) << c.width << " row " << row;
            EXPECT_EQ(f.v_min, c.v_min) << c.width << " row " << row;
            EXPECT_EQ(f.u_max, c.u_max) << c.width << " row " << row;
            EXPECT_EQ(f.v_max, c.v_max) << c.width << " row " << row;
        }
        // Row 0 keeps its rectangle and row 7 is not touched.
        EXPECT_EQ(face_uv_table.at(0).u_min, 0.01f);
        EXPECT_EQ(face_uv_table.at(0).v_max, 0.04f);
        EXPECT_EQ(face_uv_table.at(7).u_min, 0.7f + 0.01f);
    }
}

TEST_F(BoxMeshTest, AnUnknownTextureWidthReadsOnFromWhereThePoolStands) {
    plat_data_restore(uv_table_data_64);
    // Each row takes four numbers, so these reads use up the first of the block's six rows.
    for (int i = 0; i < 4; ++i) plat_data_read_float();
    face_uv_table.at(0).texture_width = 100;
    face_uv_table.at(0).texture_height = 50;
    // Twenty numbers are left in the block: five rows, and the sixth runs out.
    EXPECT_THROW(fill_face_uv_from_data(), ProgramEnded);
    EXPECT_NE(error_log().find("0020 out of data"), std::string::npos);
    // The rows filled before the data ran out keep their values. The far edges are the block's 64
    // over the given size: 64 / 100 = 0.64 and 64 / 50 = 1.28.
    for (int row = 1; row <= 5; ++row) {
        const face_uv& f = face_uv_table.at(row);
        EXPECT_EQ(f.u_min, 1.0f / 100.0f) << row;
        EXPECT_EQ(f.v_min, 1.0f / 50.0f) << row;
        EXPECT_EQ(f.u_max, 64.0f / 100.0f) << row;
        EXPECT_EQ(f.v_max, 64.0f / 50.0f) << row;
    }
}

TEST_F(BoxMeshTest, FaceTableAsOneCellOfAGrid) {
    face_uv_table.at(0).texture_width = 512;
    EXPECT_EQ(fill_face_uv_cell(1, 2, 4, 4), 0.0f);
    // Unlike the fill from the data tables, this one writes row 0 as well, yet leaves the texture
    // width kept in that row alone.
    for (int row = 0; row <= 6; ++row) {
        const face_uv& f = face_uv_table.at(row);
        EXPECT_EQ(f.u_min, 0.25f) << row;
        EXPECT_EQ(f.v_min, 0.5f) << row;
        EXPECT_EQ(f.u_max, 0.5f) << row;
        EXPECT_EQ(f.v_max, 0.75f) << row;
    }
    EXPECT_EQ(face_uv_table.at(0).texture_width, 512.0f);
    EXPECT_EQ(face_uv_table.at(7).u_min, 0.7f + 0.01f);

    // The far edges add the rounded quotients.
    fill_face_uv_cell(2, 1, 3, 7);
    const float third = 1.0f / 3.0f, seventh = 1.0f / 7.0f;
    const float u = 2.0f / 3.0f;
    EXPECT_EQ(face_uv_table.at(3).u_min, u);
    // The sum of two rounded quotients is expected here, which need not have the same bits as 3 /
    // 3 worked out directly.
    EXPECT_EQ(face_uv_table.at(3).u_max, u + third);
    EXPECT_EQ(face_uv_table.at(3).v_min, seventh);
    EXPECT_EQ(face_uv_table.at(3).v_max, seventh + seventh);
}

TEST_F(BoxMeshTest, TheWholeBoxHasSixFacesInOrder) {
    EXPECT_EQ(make_box_mesh(kObject, kBox.x, kBox.y, kBox.z, kBox.width, kBox.height, kBox.depth, 1193046, 1), 0.0f);
    EXPECT_EQ(plat_test_object_building(), -1) << "the builder ended the object";
    expect_faces(kObject, kBox, {kFront, kBack, kTop, kBottom, kRight, kLeft}, 1193046);
}

TEST_F(BoxMeshTest, EndsAndSidesEmitTheirFaces) {
    make_box_ends_mesh(kObject, kBox.x, kBox.y, kBox.z, kBox.width, kBox.height, kBox.depth, 255, 1);
    expect_faces(kObject, kBox, {kEndsTop, kEndsBottom}, 255);
    make_box_sides_mesh(kObject + 1, kBox.x, kBox.y, kBox.z, kBox.width, kBox.height, kBox.depth, 255, 1);
    expect_faces(kObject + 1, kBox, {kFront, kBack, kRight, kLeft}, 255);
}

TEST_F(BoxMeshTest, OneFaceByItsNumber) {
    // Front, back and right are laid out as in the whole box; top, bottom and left have layouts of
    // their own in the single-face builder.
    const FaceSpec faces[] = {kFront, kBack, kOneTop, kOneBottom, kRight, kOneLeft};
    for (int face = 1; face <= 6; ++face) {
        const int object = kObject + face;
        EXPECT_EQ(make_box_face_mesh(static_cast<float>(object), kBox.x, kBox.y, kBox.z, kBox.width, kBox.height,
                                     kBox.depth, 0, 1, static_cast<float>(face)),
                  0.0f);
        SCOPED_TRACE("face " + std::to_string(face));
        expect_faces(object, kBox, {faces[face - 1]}, 0);
    }
}

TEST_F(BoxMeshTest, AFaceNumberOutsideOneToSixEmitsNothing) {
    // 2.5 shows that the number is compared as it stands and not cut down to face 2.
    for (float face : {7.0f, 0.0f, 2.5f, -1.0f}) {
        // With the build flag the object is begun and ended, and then dropped
        // for having no vertices.
        make_box_face_mesh(kObject, 0, 0, 0, 1, 1, 1, 0, 1, face);
        // A vertex count of -1 means that the platform has no such object.
        EXPECT_EQ(plat_test_object_vertex_count(kObject), -1) << face;
        EXPECT_EQ(plat_test_object_building(), -1) << face;
        // Without it, nothing reaches the caller's object: not even a strip break.
        plat_obj_begin(kObject + 1);
        // One vertex goes before the call and two after it. A strip break sent by the builder
        // would split them into two strips, so three vertices in one strip prove that it sent
        // nothing.
        plat_obj_vertex(0, 0, 0, 0, 0, 0);
        make_box_face_mesh(kObject, 0, 0, 0, 1, 1, 1, 0, 0, face);
        plat_obj_vertex(1, 0, 0, 0, 0, 0);
        plat_obj_vertex(2, 0, 0, 0, 0, 0);
        plat_obj_end();
        EXPECT_EQ(plat_test_object_vertex_count(kObject + 1), 3) << face;
        EXPECT_EQ(plat_test_object_strip_count(kObject + 1), 1) << face;
    }
}

TEST_F(BoxMeshTest, WithoutTheBuildFlagTheBoxJoinsTheCallersObject) {
    for (float build : {0.0f, -1.0f}) {
        plat_test_forget_objects();
        plat_obj_begin(5);
        make_box_mesh(kObject, kBox.x, kBox.y, kBox.z, kBox.width, kBox.height, kBox.depth, 7, build);
        EXPECT_EQ(plat_test_object_building(), 5) << "the caller's build is still open";
        make_box_ends_mesh(kObject, kBox.x, kBox.y, kBox.z, kBox.width, kBox.height, kBox.depth, 7, build);
        plat_obj_end();
        EXPECT_EQ(plat_test_object_vertex_count(kObject), -1) << "the object argument is ignored";
        // Six faces from the box and two from the ends, at four vertices each, make 32 vertices in
        // eight strips.
        EXPECT_EQ(plat_test_object_vertex_count(5), 32);
        EXPECT_EQ(object_strip_sizes(5), std::vector<int>(8, 4));
    }
}

TEST_F(BoxMeshTest, MinusOneIsWhiteAndOtherColoursPassUnchanged) {
    struct Case {
        float given, sent;
    };
    // Only -1 is replaced by white; the -2 shows that other negative values are not.
    const Case cases[] = {{-1, 16777215}, {0, 0}, {16777215, 16777215}, {-2, -2}, {0x00FF00, 0x00FF00}};
    for (const Case& c : cases) {
        // Every case rebuilds the same object number, so a build must replace the old vertices, or
        // colours of the case before would fail the check.
        make_box_sides_mesh(kObject, 0, 0, 0, 1, 1, 1, c.given, 1);
        for (const PlatObjVertex& v : object_vertices(kObject)) ASSERT_EQ(v.colour, c.sent) << c.given;
    }
}

TEST_F(BoxMeshTest, ANegativeExtentMirrorsTheCorners) {
    // The width of -2 puts '-' at x = 1 + 1 = 2, and the depth of -8 puts '+' at z = 3 - 4 = -1.
    const BoxGeometry mirrored = {1.0f, 2.0f, 3.0f, -2.0f, 4.0f, -8.0f};
    make_box_mesh(kObject, mirrored.x, mirrored.y, mirrored.z, mirrored.width, mirrored.height, mirrored.depth, 0, 1);
    expect_faces(kObject, mirrored, {kFront, kBack, kTop, kBottom, kRight, kLeft}, 0);
    // The front face's first corner now lies on the +x, -z side.
    EXPECT_EQ(plat_test_object_vertex(kObject, 0).x, 2.0f);
    EXPECT_EQ(plat_test_object_vertex(kObject, 0).z, -1.0f);
}

TEST_F(BoxMeshTest, AnUnsizedFaceTableEndsTheProgram) {
    face_uv_table.dim(0);
    EXPECT_THROW(make_box_mesh(kObject, 0, 0, 0, 1, 1, 1, 0, 1), ProgramEnded);
    EXPECT_NE(error_log().find("bounds: "), std::string::npos);
    // SetUp writes rows 0 to 7 without sizing the table itself, so the eight rows have to be put
    // back here.
    face_uv_table.dim(8);
}

}  // namespace
