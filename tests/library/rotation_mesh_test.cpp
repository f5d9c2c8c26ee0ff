// Bodies of rotation: tubes, cones and frustums, open and capped, read back
// from the platform's objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "library/maths.h"
#include "library/object_reader.h"
#include "library/rotation_mesh.h"
#include "support/device_fixture.h"

namespace {

// Each test builds a mesh into a numbered platform object, reads the vertices and strips back, and
// compares them with positions and texture coordinates worked out here. The fixture gives rows 1,
// 3 and 4 of the face table distinct rectangles, so a coordinate taken from a wrong row shows up.
// The two placement functions restate where a vertex of given angle, radius and distance along the
// axis belongs, and most expected points come from them. Later tests cover zero segments, zero
// rings, building into the caller's object, colour handling and a face table that is too short,
// which ends the build with ProgramEnded.
constexpr int kObject = 44;

struct Rect {
    float u_min, v_min, u_max, v_max;
};
// The open tube and the side of the capped body take their texture from this rectangle. All three
// rectangles differ in every bound, so mixing up two rows or two bounds changes the result.
const Rect kSide = {0.1f, 0.2f, 0.5f, 0.8f};
const Rect kStartCap = {0.15f, 0.05f, 0.35f, 0.45f};
const Rect kEndCap = {0.3f, 0.1f, 0.7f, 0.9f};

// The object store and the face table are shared between tests. Objects are therefore forgotten
// both before and after each test, and the table rows are written afresh before each one.
class RotationMeshTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        plat_test_forget_objects();
        // The rows that no builder should read get a small rectangle near 0.9, far from the
        // others, so a read of the wrong row gives a visibly wrong coordinate. The loop must come
        // before the three specific rows, or it would overwrite them. It also needs a table of at
        // least eight rows.
        for (int row = 0; row < 8; ++row) set_row(row, Rect{0.9f, 0.9f, 0.95f, 0.95f});
        set_row(1, kSide);
        set_row(3, kStartCap);
        set_row(4, kEndCap);
    }
    void TearDown() override {
        plat_test_forget_objects();
        DeviceTest::TearDown();
    }
    static void set_row(int row, const Rect& r) {
        face_uv& f = face_uv_table.at(row);
        f.u_min = r.u_min;
        f.v_min = r.v_min;
        f.u_max = r.u_max;
        f.v_max = r.v_max;
    }
};

struct Point {
    float x, y, z;
};

// The placements of the open tube by mode, as the single-precision steps give
// them: c*r and s*r first, then the sums.
Point tube_place(float mode, Point base, float a, float r, float t) {
    // The product with the radius is formed first and kept as a float. The comparisons are exact,
    // so regrouping these steps could change the last bit and fail a test.
    const float cr = fast_cos_deg(a) * r;
    const float sr = fast_sin_deg(a) * r;
    const float x = base.x, y = base.y, z = base.z;
    // Modes 0 and 6 give the same place. The other modes move the length to another axis or flip
    // signs: with t = 4, mode 1 adds 4 to y, while mode 3 takes 4 from x.
    if (mode == 0 || mode == 6) return {x + cr, y + sr, z + t};
    if (mode == 1) return {x + cr, y + t, z + sr};
    if (mode == 2) return {x + t, y + sr, z + cr};
    if (mode == 3) return {x - t, y + sr, z + cr};
    if (mode == 4) return {x - cr, y + sr, z - t};
    if (mode == 5) return {x + t, y - sr, z + cr};
    // Mode 7 halves the offset from the axis but not the length, so a radius of 2 gives a ring of
    // radius 1.
    if (mode == 7) return {x + cr * 0.5f, y + sr * 0.5f, z + t};
    if (mode == 8) return {x + cr, y + t, z - sr};
    // A mode that matches none of the above, such as 9, -1 or 2.5, puts every vertex on the base
    // point and the body collapses to a single place.
    return base;
}

Point capped_place(float mode, Point base, float a, float r, float t) {
    const float cr = fast_cos_deg(a) * r;
    const float sr = fast_sin_deg(a) * r;
    if (mode == 1) return {base.x + cr, base.y + t, base.z + sr};
    if (mode == 2) return {base.x + t, base.y + sr, base.z + cr};
    // Every mode except 1 and 2 runs along z here, including 3 and 8, which tube_place treats as
    // placements of their own.
    return {base.x + cr, base.y + sr, base.z + t};
}

// Equality is exact, with no tolerance, so the expected point has to be computed in the same float
// steps as the mesh. A coordinate that is not a number fails too.
void expect_at(const PlatObjVertex& v, const Point& p, const std::string& where) {
    EXPECT_EQ(v.x, p.x) << where;
    EXPECT_EQ(v.y, p.y) << where;
    EXPECT_EQ(v.z, p.z) << where;
}

// The interpolation starts from the low bound and is done in float, because its results are
// compared exactly. For the side's u, a fraction of 0.25 gives 0.1 + 0.4 * 0.25 = 0.2.
float along(float low, float high, float fraction) { return low + (high - low) * fraction; }

const Point kBase = {1.0f, 2.0f, 3.0f};

TEST_F(RotationMeshTest, FourSegmentsOfOneRing) {
    // After the base point come the start radius 2, the end radius 1, the length 5, 4 segments, 1
    // ring step, mode 0, the colour and the build flag.
    EXPECT_EQ(make_tube_mesh(kObject, kBase.x, kBase.y, kBase.z, 2, 1, 5, 4, 1, 0, 0x102030, 1), 0.0f);
    // A result of -1 means that no object is open, so the builder has closed the one it began.
    EXPECT_EQ(plat_test_object_building(), -1);
    // One ring step has two rings, and each ring gives a far and a near vertex, which makes 4
    // vertices for each of the 4 strips.
    EXPECT_EQ(object_strip_sizes(kObject), std::vector<int>(4, 4));
    const std::vector<PlatObjVertex> v = object_vertices(kObject);
    ASSERT_EQ(v.size(), 16u);
    // The first strip: (90, r1, 0), (0, r1, 0), (90, r2, length), (0, r2, length).
    expect_at(v[0], {kBase.x + fast_cos_deg(90) * 2, kBase.y + fast_sin_deg(90) * 2, kBase.z}, "0");
    expect_at(v[1], {kBase.x + fast_cos_deg(0) * 2, kBase.y + fast_sin_deg(0) * 2, kBase.z}, "1");
    expect_at(v[2], {kBase.x + fast_cos_deg(90) * 1, kBase.y + fast_sin_deg(90) * 1, kBase.z + 5}, "2");
    expect_at(v[3], {kBase.x + fast_cos_deg(0) * 1, kBase.y + fast_sin_deg(0) * 1, kBase.z + 5}, "3");
    // Within a pair the far edge comes first. In the first of four segments it lies at u = 1/4 and
    // the near edge at 0, while v goes from 0 on the start ring to 1 on the end ring.
    const float u[] = {0.25f, 0, 0.25f, 0};
    const float vv[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].u, along(kSide.u_min, kSide.u_max, u[i])) << i;
        EXPECT_EQ(v[i].v, along(kSide.v_min, kSide.v_max, vv[i])) << i;
    }
    // Around the axis: the far edge of segment i is at (i + 1) * 90 degrees,
    // and the rings lie on the true circles within the parabola's error.
    for (int i = 0; i < 16; ++i) {
        const int segment = i / 4;
        const bool far_edge = i % 2 == 0;
        // Even vertices are on the far edge. Vertex 6 is in segment 1 and even, so it lies at (1 +
        // 1) * 90 = 180 degrees, and 6 % 4 = 2 puts it on the end ring with radius 1.
        const float angle = static_cast<float>(segment + (far_edge ? 1 : 0)) * 90.0f;
        const float r = i % 4 < 2 ? 2.0f : 1.0f;
        // The standard cosine and sine serve as an independent reference. The exact checks above
        // use the same fast functions as the mesh and could not reveal an error in those.
        const double rad = angle * 3.14159265358979 / 180.0;
        EXPECT_NEAR(v[i].x, kBase.x + r * std::cos(rad), 0.003) << i;
        EXPECT_NEAR(v[i].y, kBase.y + r * std::sin(rad), 0.003) << i;
        EXPECT_EQ(v[i].u, along(kSide.u_min, kSide.u_max, static_cast<float>(segment + (far_edge ? 1 : 0)) / 4.0f)) << i;
        EXPECT_EQ(v[i].colour, static_cast<float>(0x102030)) << i;
        EXPECT_EQ(v[i].strip, segment) << i;
    }
}

TEST_F(RotationMeshTest, ThreeSegmentsOfTwoRingsAndAFractionalCount) {
    // Two ring steps over a length of 2 put the rings at 0, 1 and 2. Three rings of two vertices
    // make strips of 6, and three strips make 18 vertices.
    make_tube_mesh(kObject, 0, 0, 0, 1, 1, 2, 3, 2, 0, 0, 1);
    EXPECT_EQ(object_strip_sizes(kObject), std::vector<int>(3, 6));
    std::vector<PlatObjVertex> v = object_vertices(kObject);
    ASSERT_EQ(v.size(), 18u);
    // The last strip pairs 360 and 240 degrees, ring by ring.
    for (int k = 0; k < 3; ++k) {
        const float t = static_cast<float>(k);
        // The last strip starts at vertex 2 * 6 = 12. Its far edge is asked for at 360 degrees,
        // not at 0, because the comparison is exact and the two angles need not round alike.
        expect_at(v[12 + k * 2], tube_place(0, {0, 0, 0}, 360, 1, t), "far " + std::to_string(k));
        expect_at(v[13 + k * 2], tube_place(0, {0, 0, 0}, 240, 1, t), "near " + std::to_string(k));
        EXPECT_EQ(v[12 + k * 2].v, along(kSide.v_min, kSide.v_max, t / 2.0f)) << k;
    }

    // 4.5 segments: four of 80 degrees, leaving a gap of 40.
    make_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, 4.5f, 1, 0, 0, 1);
    EXPECT_EQ(object_strip_sizes(kObject), std::vector<int>(4, 4));
    v = object_vertices(kObject);
    ASSERT_EQ(v.size(), 16u);
    expect_at(v[12], tube_place(0, {0, 0, 0}, 320, 1, 0), "last far edge");
    expect_at(v[13], tube_place(0, {0, 0, 0}, 240, 1, 0), "last near edge");
    // The divisor stays 4.5 and is not cut down to 4, so u ends at about 0.889 of the rectangle
    // and the texture stops short just as the body does.
    EXPECT_EQ(v[12].u, along(kSide.u_min, kSide.u_max, 4.0f / 4.5f));
}

TEST_F(RotationMeshTest, EveryModePlacesTheBodyOnItsAxis) {
    // Besides the known modes 0 to 8, the list has one above the range, one below it and a
    // fraction, all of which must fall through to the base point.
    const float modes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 2.5f};
    for (float mode : modes) {
        make_tube_mesh(kObject, kBase.x, kBase.y, kBase.z, 2, 1, 4, 6, 2, mode, 0, 1);
        const std::vector<PlatObjVertex> v = object_vertices(kObject);
        ASSERT_EQ(v.size(), 36u) << mode;
        for (int i = 0; i < 36; ++i) {
            const int segment = i / 6;
            const int k = (i % 6) / 2;
            const bool far_edge = i % 2 == 0;
            const float angle = static_cast<float>(segment + (far_edge ? 1 : 0)) * 60.0f;
            // The radius goes from 2 to 1 in two steps of -0.5 and the distance from 0 to 4 in
            // steps of 2, so ring 1 has radius 1.5 at distance 2. These values are exact in float.
            const float r = 2.0f + static_cast<float>(k) * -0.5f;
            const float t = static_cast<float>(k) * 2.0f;
            expect_at(v[i], tube_place(mode, kBase, angle, r, t), "mode " + std::to_string(mode) + " vertex " + std::to_string(i));
            // The texture does not depend on the mode.
            EXPECT_EQ(v[i].u, along(kSide.u_min, kSide.u_max, static_cast<float>(segment + (far_edge ? 1 : 0)) / 6.0f));
            EXPECT_EQ(v[i].v, along(kSide.v_min, kSide.v_max, static_cast<float>(k) / 2.0f));
        }
    }
}

TEST_F(RotationMeshTest, TheSecondFormCollapsesModesBeyondSix) {
    // Up to mode 6 the two builders must agree vertex by vertex, in order as well as in place.
    // Separate objects 1 and 2 keep both results readable at once.
    for (float mode : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) {
        make_tube_mesh(1, kBase.x, kBase.y, kBase.z, 2, 1, 4, 5, 3, mode, 0, 1);
        make_tube_mesh_b(2, kBase.x, kBase.y, kBase.z, 2, 1, 4, 5, 3, mode, 0, 1);
        const std::vector<PlatObjVertex> a = object_vertices(1), b = object_vertices(2);
        ASSERT_EQ(a.size(), b.size()) << mode;
        for (size_t i = 0; i < a.size(); ++i) {
            expect_at(b[i], {a[i].x, a[i].y, a[i].z}, "mode " + std::to_string(mode));
            EXPECT_EQ(b[i].u, a[i].u);
            EXPECT_EQ(b[i].v, a[i].v);
        }
    }
    for (float mode : {7.0f, 8.0f, 9.0f, -1.0f, 2.5f}) {
        make_tube_mesh_b(kObject, kBase.x, kBase.y, kBase.z, 2, 1, 4, 4, 1, mode, 0, 1);
        const std::vector<PlatObjVertex> v = object_vertices(kObject);
        ASSERT_EQ(v.size(), 16u) << mode;
        // The loop goes pair by pair. For other modes the second form puts both vertices of a pair
        // at the far edge of mode 0, so the strips have no width although their vertex count stays
        // the same.
        for (int i = 0; i < 16; i += 2) {
            const int segment = i / 4;
            const float r = i % 4 < 2 ? 2.0f : 1.0f;
            const float t = i % 4 < 2 ? 0.0f : 4.0f;
            const Point far_edge = tube_place(0, kBase, static_cast<float>(segment + 1) * 90.0f, r, t);
            expect_at(v[i], far_edge, "mode " + std::to_string(mode) + " first of pair " + std::to_string(i));
            expect_at(v[i + 1], far_edge, "mode " + std::to_string(mode) + " second of pair " + std::to_string(i));
            // Each keeps its own texture coordinates.
            EXPECT_EQ(v[i].u, along(kSide.u_min, kSide.u_max, static_cast<float>(segment + 1) / 4.0f));
            // The near vertex shares the far one's position but still has the near edge's u. In
            // segment 0 the pair has u fractions of 1/4 and 0.
            EXPECT_EQ(v[i + 1].u, along(kSide.u_min, kSide.u_max, static_cast<float>(segment) / 4.0f));
        }
    }
}

TEST_F(RotationMeshTest, AConeEndsOnTheAxis) {
    make_tube_mesh(kObject, kBase.x, kBase.y, kBase.z, 2, 0, 3, 8, 4, 0, 0, 1);
    const std::vector<PlatObjVertex> v = object_vertices(kObject);
    ASSERT_EQ(v.size(), 80u);
    for (int segment = 0; segment < 8; ++segment) {
        // Four ring steps make 5 rings, or 10 vertices per strip, so offsets 8 and 9 are the last
        // ring. The radius there is 2 + 4 * -0.5 = 0 exactly, which is why the tip can be compared
        // without a tolerance.
        for (int end = 8; end < 10; ++end) {
            const PlatObjVertex& tip = v[static_cast<size_t>(segment * 10 + end)];
            EXPECT_EQ(tip.x, kBase.x) << segment;
            EXPECT_EQ(tip.y, kBase.y) << segment;
            EXPECT_EQ(tip.z, kBase.z + 3) << segment;
        }
    }
    // A cylinder keeps its radius on every ring.
    make_tube_mesh(kObject, 0, 0, 0, 1.5f, 1.5f, 3, 8, 3, 1, 0, 1);
    // Mode 1 runs along y, so the distance from the axis is measured in x and z. The tolerance
    // leaves room for the error of the fast sine and cosine.
    for (const PlatObjVertex& p : object_vertices(kObject)) EXPECT_NEAR(std::hypot(p.x, p.z), 1.5, 0.003);
}

TEST_F(RotationMeshTest, TheCappedBodyHasTwoCapsPerSegment) {
    EXPECT_EQ(make_capped_tube_mesh(kObject, kBase.x, kBase.y, kBase.z, 2, 1, 5, 4, 1, 0, -1, 1), 0.0f);
    // Each segment emits its start cap, its side and its end cap before the next segment begins.
    // That makes 4 + 4 + 3 = 11 vertices per segment and 44 in all.
    const std::vector<int> per_segment = {4, 4, 3};
    std::vector<int> expected;
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), per_segment.begin(), per_segment.end());
    EXPECT_EQ(object_strip_sizes(kObject), expected);
    const std::vector<PlatObjVertex> v = object_vertices(kObject);
    ASSERT_EQ(v.size(), 44u);
    // The colour argument was -1, which is replaced by white, 16777215.
    for (const PlatObjVertex& p : v) ASSERT_EQ(p.colour, 16777215.0f);

    const float centre_u = kStartCap.u_min + (kStartCap.u_max - kStartCap.u_min) * 0.5f;
    const float centre_v = kStartCap.v_min + (kStartCap.v_max - kStartCap.v_min) * 0.5f;
    int float_would_differ = 0;
    for (int segment = 0; segment < 4; ++segment) {
        const std::string at = "segment " + std::to_string(segment);
        const PlatObjVertex* s = &v[static_cast<size_t>(segment * 11)];
        const float a0 = static_cast<float>(segment) * 90.0f, a1 = static_cast<float>(segment + 1) * 90.0f;
        // Start cap: centre, rim at a0, rim at a1, centre, the rim mapped as a
        // disc onto row 3.
        expect_at(s[0], kBase, at);
        expect_at(s[3], kBase, at);
        EXPECT_EQ(s[0].u, centre_u);
        EXPECT_EQ(s[0].v, centre_v);
        EXPECT_EQ(s[3].u, centre_u);
        expect_at(s[1], capped_place(0, kBase, a0, 2, 0), at);
        expect_at(s[2], capped_place(0, kBase, a1, 2, 0), at);
        const float du = kStartCap.u_max - kStartCap.u_min, dv = kStartCap.v_max - kStartCap.v_min;
        // The cosine's range of -1 to 1 is mapped to 0 to 1 across the rectangle. At 0 degrees u
        // reaches the right bound, 0.15 + 0.2 * 1 = 0.35, and v sits in the middle, 0.05 + 0.4 *
        // 0.5 = 0.25.
        EXPECT_EQ(s[1].u, kStartCap.u_min + du * (fast_cos_deg(a0) * 0.5f + 0.5f)) << at;
        EXPECT_EQ(s[1].v, kStartCap.v_min + dv * (fast_sin_deg(a0) * 0.5f + 0.5f)) << at;
        EXPECT_EQ(s[2].u, kStartCap.u_min + du * (fast_cos_deg(a1) * 0.5f + 0.5f)) << at;
        EXPECT_NEAR(s[1].u, kStartCap.u_min + du * (std::cos(a0 * 3.14159265358979 / 180) * 0.5 + 0.5), 0.001);

        // Side: v from row 1's bottom at the start ring to its top at the end.
        expect_at(s[4], capped_place(0, kBase, a1, 2, 0), at);
        expect_at(s[5], capped_place(0, kBase, a0, 2, 0), at);
        expect_at(s[6], capped_place(0, kBase, a1, 1, 5), at);
        expect_at(s[7], capped_place(0, kBase, a0, 1, 5), at);
        // The side's v runs the opposite way to the open tube's: the start ring has the larger
        // bound, 0.8, and the end ring the smaller, 0.2.
        EXPECT_EQ(s[4].v, kSide.v_max) << at;
        EXPECT_EQ(s[5].v, kSide.v_max) << at;
        EXPECT_EQ(s[6].v, kSide.v_min) << at;
        EXPECT_EQ(s[4].u, along(kSide.u_min, kSide.u_max, static_cast<float>(segment + 1) / 4.0f)) << at;
        EXPECT_EQ(s[5].u, along(kSide.u_min, kSide.u_max, static_cast<float>(segment) / 4.0f)) << at;

        // End cap: rim at a1, rim at a0, then the end point; the rim's
        // coordinates are formed in double precision and rounded once.
        expect_at(s[8], capped_place(0, kBase, a1, 1, 5), at);
        expect_at(s[9], capped_place(0, kBase, a0, 1, 5), at);
        expect_at(s[10], {kBase.x, kBase.y, kBase.z + 5}, at);
        const float eu = kEndCap.u_max - kEndCap.u_min, ev = kEndCap.v_max - kEndCap.v_min;
        // The end cap visits the rim in the opposite order to the start cap, a1 before a0, and the
        // centre comes last.
        const float angles[] = {a1, a0};
        for (int rim = 0; rim < 2; ++rim) {
            const float c = fast_cos_deg(angles[rim]), sn = fast_sin_deg(angles[rim]);
            // Only the final sum and product are done in double. The width eu and the halved
            // cosine are still formed in float and then widened, and the result is rounded to
            // float at the end.
            const float u = static_cast<float>(double{kEndCap.u_min} + double{eu} * (double{c * 0.5f} + 0.5));
            const float vv = static_cast<float>(double{kEndCap.v_min} + double{ev} * (double{sn * 0.5f} + 0.5));
            EXPECT_EQ(s[8 + rim].u, u) << at << " rim " << rim;
            EXPECT_EQ(s[8 + rim].v, vv) << at << " rim " << rim;
            // This counts the coordinates for which pure float arithmetic would give another
            // value. If there were none, the exact checks above could not tell the two ways of
            // rounding apart, hence the check after the loop.
            if (u != kEndCap.u_min + eu * (c * 0.5f + 0.5f)) ++float_would_differ;
            if (vv != kEndCap.v_min + ev * (sn * 0.5f + 0.5f)) ++float_would_differ;
        }
        EXPECT_EQ(s[10].u, kEndCap.u_min + eu * 0.5f) << at;
        EXPECT_EQ(s[10].v, kEndCap.v_min + ev * 0.5f) << at;
    }
    EXPECT_GT(float_would_differ, 0) << "the rectangle must tell double from float rounding";
}

TEST_F(RotationMeshTest, TheCappedBodyKnowsThreeAxes) {
    struct Case {
        float mode;
        Point tip;
    };
    // Modes 1 and 2 run along y and x. Mode 0 runs along z, and modes 3 and 8, which have
    // placements of their own on the open tube, fall back to z here.
    const Case cases[] = {
        {1, {kBase.x, kBase.y + 5, kBase.z}},
        {2, {kBase.x + 5, kBase.y, kBase.z}},
        {0, {kBase.x, kBase.y, kBase.z + 5}},
        {3, {kBase.x, kBase.y, kBase.z + 5}},
        {8, {kBase.x, kBase.y, kBase.z + 5}},
    };
    for (const Case& c : cases) {
        make_capped_tube_mesh(kObject, kBase.x, kBase.y, kBase.z, 2, 1, 5, 3, 2, c.mode, 0, 1);
        const std::vector<PlatObjVertex> v = object_vertices(kObject);
        ASSERT_EQ(v.size(), 3u * (4 + 6 + 3)) << c.mode;
        const std::string at = "mode " + std::to_string(c.mode);
        // With 3 segments and 2 ring steps a segment has 4 + 6 + 3 = 13 vertices. Index 12 is the
        // end point of the first, index 4 starts its side and index 10 its end cap.
        expect_at(v[12], c.tip, at);
        expect_at(v[1], capped_place(c.mode, kBase, 0, 2, 0), at);
        // The middle ring of the side.
        expect_at(v[6], capped_place(c.mode, kBase, 120, 1.5f, 2.5f), at);
        EXPECT_EQ(v[6].v, along(kSide.v_min, kSide.v_max, 1.0f / 2.0f)) << at;
        expect_at(v[10], capped_place(c.mode, kBase, 120, 1.0f, 5), at);
    }
}

TEST_F(RotationMeshTest, ACappedConeClosesOnItsTip) {
    make_capped_tube_mesh(kObject, 0, 0, 0, 2, 0, 6, 6, 4, 1, 0, 1);
    const std::vector<PlatObjVertex> v = object_vertices(kObject);
    ASSERT_EQ(v.size(), 6u * (4 + 10 + 3));
    for (int segment = 0; segment < 6; ++segment) {
        // A segment has 4 + 10 + 3 = 17 vertices, and the end cap follows the first 14. With an
        // end radius of 0 its rim falls on the centre, so all three vertices lie at the tip.
        const PlatObjVertex* end_cap = &v[static_cast<size_t>(segment * 17 + 14)];
        for (int i = 0; i < 3; ++i) expect_at(end_cap[i], {0, 6, 0}, "segment " + std::to_string(segment));
    }
}

TEST_F(RotationMeshTest, NoSegmentsEmitNothing) {
    for (float segments : {0.0f, -3.0f}) {
        make_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, segments, 1, 0, 0, 1);
        // A count of -1 means that the object does not exist. Even with the build flag set, a
        // count of zero or less must not leave an empty object behind.
        EXPECT_EQ(plat_test_object_vertex_count(kObject), -1) << segments;
        make_tube_mesh_b(kObject, 0, 0, 0, 1, 1, 1, segments, 1, 0, 0, 1);
        EXPECT_EQ(plat_test_object_vertex_count(kObject), -1) << segments;
        make_capped_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, segments, 1, 0, 0, 1);
        EXPECT_EQ(plat_test_object_vertex_count(kObject), -1) << segments;
        EXPECT_EQ(plat_test_object_building(), -1);
    }
}

TEST_F(RotationMeshTest, NoRingsGiveNotANumberWithoutHarm) {
    make_tube_mesh(kObject, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 1);
    const std::vector<PlatObjVertex> v = object_vertices(kObject);
    ASSERT_EQ(v.size(), 8u) << "one ring of pairs for k = 0";
    // With no ring steps the loop still runs for k = 0, and v is formed from 0 / 0. The result is
    // not a number, but the vertices are emitted all the same.
    for (const PlatObjVertex& p : v) EXPECT_TRUE(std::isnan(p.v));
    make_capped_tube_mesh(kObject, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 1);
    // The side shrinks to a single pair per segment, while the caps keep their 4 and 3 vertices.
    EXPECT_EQ(object_strip_sizes(kObject), (std::vector<int>{4, 2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3}));
}

TEST_F(RotationMeshTest, WithoutTheBuildFlagTheStripsJoinTheCallersObject) {
    // The caller opens object 3 and has to close it. With a build flag of 0 or -1 the builders
    // ignore their object argument, so object 44 never comes into being.
    plat_obj_begin(3);
    make_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, 4, 1, 0, 0, 0);
    make_tube_mesh_b(kObject, 0, 0, 0, 1, 1, 1, 4, 1, 0, 0, -1);
    make_capped_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, 4, 1, 0, 0, 0);
    EXPECT_EQ(plat_test_object_building(), 3);
    plat_obj_end();
    EXPECT_EQ(plat_test_object_vertex_count(kObject), -1);
    // All three builders append to the open object: 16 vertices from each open tube and 4 * 11 =
    // 44 from the capped body, in 4 + 4 + 3 * 4 strips.
    EXPECT_EQ(plat_test_object_vertex_count(3), 16 + 16 + 44);
    EXPECT_EQ(plat_test_object_strip_count(3), 4 + 4 + 12);
}

TEST_F(RotationMeshTest, ColoursPassUnchangedAndMinusOneIsWhite) {
    // The three builders are wrapped in one signature so that the same colours can be run through
    // each. Their modes differ, and 9 takes the second form through its collapsed case.
    const std::function<float(float, float)> builders[] = {
        [](float colour, float build) { return make_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, 3, 1, 0, colour, build); },
        [](float colour, float build) { return make_tube_mesh_b(kObject, 0, 0, 0, 1, 1, 1, 3, 1, 9, colour, build); },
        [](float colour, float build) {
            return make_capped_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, 3, 1, 2, colour, build);
        },
    };
    for (const auto& build : builders) {
        for (float colour : {-1.0f, 0.0f, 65280.0f, -7.0f}) {
            EXPECT_EQ(build(colour, 1), 0.0f);
            const std::vector<PlatObjVertex> v = object_vertices(kObject);
            ASSERT_FALSE(v.empty());
            // Only -1 exactly stands for white. Another negative value such as -7 reaches the
            // vertices as it is.
            for (const PlatObjVertex& p : v) ASSERT_EQ(p.colour, colour == -1.0f ? 16777215.0f : colour);
        }
    }
}

TEST_F(RotationMeshTest, WithoutSegmentsAnUnsizedFaceTableIsNeverRead) {
    // With no rows at all, any read would fail its bounds check and throw. Passing here shows that
    // the table is read only once there is a segment to build.
    face_uv_table.dim(0);
    for (float segments : {0.0f, -2.0f}) {
        EXPECT_NO_THROW(make_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, segments, 1, 0, 0, 1)) << segments;
        EXPECT_NO_THROW(make_tube_mesh_b(kObject, 0, 0, 0, 1, 1, 1, segments, 1, 0, 0, 1)) << segments;
        EXPECT_NO_THROW(make_capped_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, segments, 1, 0, 0, 1)) << segments;
    }
    EXPECT_EQ(plat_error_code, 0);
    EXPECT_EQ(plat_test_object_building(), -1);
    // The table is global, so its eight rows are put back for the code that runs after this test.
    face_uv_table.dim(8);
}

TEST_F(RotationMeshTest, AShortFaceTableEndsTheCappedBodyAtTheFirstMissingRow) {
    // Rows 0..3 only: the start cap (row 3) and the side (row 1) of the first
    // segment are emitted, and the end cap's row 4 is beyond the table.
    face_uv_table.dim(4);
    // Both rows are written again after the resize, so the test does not depend on what the table
    // holds at that point.
    set_row(1, kSide);
    set_row(3, kStartCap);
    // The test opens the object itself and passes a build flag of 0. The exception leaves the
    // object open, and the test can then close it and read the strips emitted before the failure.
    plat_obj_begin(kObject);
    EXPECT_THROW(make_capped_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, 4, 1, 0, 0, 0), ProgramEnded);
    EXPECT_NE(error_log().find("bounds: "), std::string::npos);
    EXPECT_EQ(plat_test_object_building(), kObject);
    plat_obj_end();
    EXPECT_EQ(object_strip_sizes(kObject), (std::vector<int>{4, 4}));
    face_uv_table.dim(8);
}

TEST_F(RotationMeshTest, AnUnsizedFaceTableEndsTheProgram) {
    face_uv_table.dim(0);
    // Here the very first lookup, the start cap's row 3, is already out of bounds, so the build
    // ends in the first segment.
    EXPECT_THROW(make_capped_tube_mesh(kObject, 0, 0, 0, 1, 1, 1, 4, 1, 0, 0, 1), ProgramEnded);
    EXPECT_NE(error_log().find("bounds: "), std::string::npos);
    face_uv_table.dim(8);
}

}  // namespace
