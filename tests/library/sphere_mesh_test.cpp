// Sphere and half-sphere meshes, read back from the platform's objects.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/maths.h"
#include "library/object_reader.h"
#include "library/sphere_mesh.h"
#include "support/device_fixture.h"

namespace {

// Builds spheres and half spheres into numbered platform objects and reads back their strips and
// vertices. A mesh is a stack of bands from the lower pole upwards, one strip to a band, and each
// longitude step adds an upper and a lower vertex; the index sums in the tests rest on that order.
// With the build flag at 1 a call makes the object itself and replaces what it held, which lets
// the loops reuse one number. Without it the strips go to the object the caller has open. The
// fixture forgets the objects before and after each test.
constexpr int kObject = 33;

class SphereMeshTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        plat_test_forget_objects();
    }
    void TearDown() override {
        plat_test_forget_objects();
        DeviceTest::TearDown();
    }
};

// The expected positions come from the standard library's double functions, so they are
// independent of the fast_cos_deg and fast_sin_deg approximations.
double radians(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }

TEST_F(SphereMeshTest, BandsAndStripSizesBySegments) {
    struct Case {
        float segments;
        int bands;
        int strip;       // vertices per band of the sphere
        int half_strip;  // and of the half sphere
    };
    // Segments below 3 count as 3. The bands are half the segments with the fraction dropped, and
    // a strip has two vertices for each step from 0 to the whole part of the segments: 5 gives 2
    // bands of 2 * 6 = 12. The half sphere stops at half the steps, here 2 * 3 = 6.
    const Case cases[] = {
        {8, 4, 18, 10}, {3, 1, 8, 4},   {2, 1, 8, 4},   {0, 1, 8, 4},  {-5, 1, 8, 4},
        {4, 2, 10, 6},  {5, 2, 12, 6},  {6.5f, 3, 14, 8}, {12, 6, 26, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make_sphere_mesh(kObject, 0, 0, 0, 1, c.segments, 0, 1), 0.0f);
        // The list holds this call's strips alone, so the comparison also fails if an earlier mesh
        // is still in the object.
        EXPECT_EQ(object_strip_sizes(kObject), std::vector<int>(static_cast<size_t>(c.bands), c.strip)) << c.segments;
        EXPECT_EQ(make_half_sphere_mesh(kObject, 0, 0, 0, 1, c.segments, 0, 1), 0.0f);
        EXPECT_EQ(object_strip_sizes(kObject), std::vector<int>(static_cast<size_t>(c.bands), c.half_strip))
            << c.segments;
    }
}

TEST_F(SphereMeshTest, EightSegmentsRunFromPoleToPole) {
    const float x = 1, y = 2, z = 3, r = 2;
    make_sphere_mesh(kObject, x, y, z, r, 8, 0x336699, 1);
    // -1 means that no object is left open: the call has ended the one it began.
    EXPECT_EQ(plat_test_object_building(), -1);
    const std::vector<PlatObjVertex> vertices = object_vertices(kObject);
    // 4 bands of 18 vertices.
    ASSERT_EQ(vertices.size(), 72u);
    // The rings lie two segment steps apart, 2 * 180 / 8 = 45 degrees, and v rises with them from
    // 0 at the lower pole to 1 at the upper.
    const float latitudes[] = {-90, -45, 0, 45, 90};
    const float v_steps[] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (int band = 0; band < 4; ++band) {
        for (int j = 0; j <= 8; ++j) {
            const float q = static_cast<float>(j) * 45.0f;
            for (int ring = 0; ring < 2; ++ring) {
                // Upper ring first, then the lower.
                const int lat = ring == 0 ? band + 1 : band;
                // Band 2, step 3, lower ring is vertex 2 * 18 + 3 * 2 + 1 = 43.
                const PlatObjVertex& v = vertices[static_cast<size_t>(band * 18 + j * 2 + ring)];
                const double p = latitudes[lat];
                SCOPED_TRACE(testing::Message() << "band " << band << " step " << j << " ring " << ring);
                EXPECT_EQ(v.strip, band);
                EXPECT_EQ(v.u, static_cast<float>(j) / 8.0f);
                EXPECT_EQ(v.v, v_steps[lat]);
                EXPECT_EQ(v.colour, static_cast<float>(0x336699));
                // Within the parabola's error of the true sphere.
                EXPECT_NEAR(v.x, x + r * std::cos(radians(p)) * std::cos(radians(q)), 0.006);
                EXPECT_NEAR(v.y, y + r * std::sin(radians(p)), 0.006);
                EXPECT_NEAR(v.z, z + r * std::cos(radians(p)) * std::sin(radians(q)), 0.006);
                // And exactly as the single-precision steps give it.
                const float ring_radius = r * fast_cos_deg(static_cast<float>(p));
                // Equality to the last bit depends on the order of the products: the radius is
                // scaled by the latitude's cosine first, then by the longitude's cosine or sine.
                // Regrouping them could round differently.
                EXPECT_EQ(v.x, x + ring_radius * fast_cos_deg(q));
                EXPECT_EQ(v.y, y + r * fast_sin_deg(static_cast<float>(p)));
                EXPECT_EQ(v.z, z + ring_radius * fast_sin_deg(q));
            }
        }
    }
    // The first lower ring is the pole below the centre, on the axis.
    EXPECT_EQ(vertices[1].x, x);
    EXPECT_EQ(vertices[1].z, z);
    EXPECT_LT(vertices[1].y, y - 1.99f);
}

TEST_F(SphereMeshTest, OddAndTooFewSegmentsLeaveTheTopOpen) {
    struct Case {
        float segments;
        float top_latitude;  // of the last band's upper ring
        float top_v;
    };
    // Five segments put the rings 360 / 5 = 72 degrees apart, and two bands climb from -90 to 54,
    // where v is 4 / 5. Two segments are raised to 3: one band of 120 degrees ends at 30 with v at
    // 2 / 3.
    const Case cases[] = {{5, 54, 0.8f}, {2, 30, 2.0f / 3.0f}, {3, 30, 2.0f / 3.0f}, {7, 64.28571f, 6.0f / 7.0f}};
    for (const Case& c : cases) {
        make_sphere_mesh(kObject, 0, 0, 0, 10, c.segments, 0, 1);
        const std::vector<PlatObjVertex> vertices = object_vertices(kObject);
        ASSERT_FALSE(vertices.empty());
        const int last_strip = plat_test_object_strip_count(kObject) - 1;
        const int last_size = plat_test_object_strip_size(kObject, last_strip);
        // The last strip begins with its upper ring. For 5 segments that is vertex 24 - 12 = 12.
        const PlatObjVertex& top = vertices[vertices.size() - static_cast<size_t>(last_size)];
        EXPECT_NEAR(top.y, 10 * std::sin(radians(c.top_latitude)), 0.02) << c.segments;
        EXPECT_FLOAT_EQ(top.v, c.top_v) << c.segments;
        EXPECT_EQ(vertices[1].v, 0.0f) << c.segments;
        EXPECT_NEAR(vertices[1].y, -10, 0.002) << c.segments;
    }
}

TEST_F(SphereMeshTest, AFractionalSegmentCountIsNotRounded) {
    make_sphere_mesh(kObject, 0, 0, 0, 1, 6.5f, 0, 1);
    ASSERT_EQ(plat_test_object_strip_count(kObject), 3);
    const std::vector<PlatObjVertex> vertices = object_vertices(kObject);
    // Band 1's upper ring, at latitude 20.8, ends at 332.3 degrees: open.
    const PlatObjVertex& first = vertices[14];
    // Each strip has 14 vertices, so 14 starts band 1 and 12 further on is step 6, again on the
    // upper ring.
    const PlatObjVertex& last = vertices[14 + 12];
    const double p = 4.0 * 180.0 / 6.5 - 90.0;
    // Longitude goes in steps of 360 / 6.5 = 55.4 degrees, and six whole steps reach 332.3.
    // Rounding the segments to 6 or 7 would change both the angle and u.
    const double q = 12.0 * 180.0 / 6.5;
    EXPECT_NEAR(last.x, std::cos(radians(p)) * std::cos(radians(q)), 0.003);
    EXPECT_NEAR(last.y, std::sin(radians(p)), 0.003);
    EXPECT_NEAR(last.z, std::cos(radians(p)) * std::sin(radians(q)), 0.003);
    EXPECT_LT(last.z, first.z - 0.4f) << "the ring stops short of longitude 360";
    EXPECT_EQ(last.u, 6.0f / 6.5f);
}

TEST_F(SphereMeshTest, ANegativeRadiusBuildsTheSameSphere) {
    // Two object numbers keep both meshes readable at once. The vertices must match index by
    // index: a sphere mirrored by the negative radius would have the same shape but start at the
    // opposite pole.
    make_sphere_mesh(1, 4, 5, 6, -2, 8, 0, 1);
    make_sphere_mesh(2, 4, 5, 6, 2, 8, 0, 1);
    const std::vector<PlatObjVertex> a = object_vertices(1), b = object_vertices(2);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
        EXPECT_EQ(a[i].z, b[i].z) << i;
        EXPECT_EQ(a[i].u, b[i].u) << i;
        EXPECT_EQ(a[i].v, b[i].v) << i;
    }
}

TEST_F(SphereMeshTest, MinusOneIsWhiteAndOtherColoursPassUnchanged) {
    struct Case {
        float given, sent;
    };
    // Only -1 is replaced, by 16777215 (0xFFFFFF); -3 shows that other negative numbers go through
    // as they are.
    const Case cases[] = {{-1, 16777215}, {0, 0}, {255, 255}, {-3, -3}};
    for (const Case& c : cases) {
        make_sphere_mesh(kObject, 0, 0, 0, 1, 4, c.given, 1);
        const std::vector<PlatObjVertex> vertices = object_vertices(kObject);
        // On an empty list the loop below would pass without checking anything.
        ASSERT_FALSE(vertices.empty());
        for (const PlatObjVertex& v : vertices) ASSERT_EQ(v.colour, c.sent) << c.given;
        make_half_sphere_mesh(kObject, 0, 0, 0, 1, 4, c.given, 1);
        for (const PlatObjVertex& v : object_vertices(kObject)) ASSERT_EQ(v.colour, c.sent) << c.given;
    }
}

TEST_F(SphereMeshTest, WithoutTheBuildFlagOnlyStripsAreAppended) {
    // Zero and a negative flag both leave the object handling to the caller.
    for (float build : {0.0f, -2.0f}) {
        plat_test_forget_objects();
        // The caller's object 9 receives the strips of both meshes. The number passed to the mesh
        // calls is not used: object 33 still does not exist afterwards, which the count of -1
        // shows.
        plat_obj_begin(9);
        make_sphere_mesh(kObject, 0, 0, 0, 1, 8, 0, build);
        EXPECT_EQ(plat_test_object_building(), 9);
        make_half_sphere_mesh(kObject, 0, 0, 0, 1, 8, 0, build);
        EXPECT_EQ(plat_test_object_building(), 9);
        plat_obj_end();
        EXPECT_EQ(plat_test_object_vertex_count(kObject), -1);
        // Four sphere strips of 18, then four half-sphere strips of 10, in the order of the calls.
        std::vector<int> expected(4, 18);
        expected.insert(expected.end(), 4, 10);
        EXPECT_EQ(object_strip_sizes(9), expected);
    }
}

TEST_F(SphereMeshTest, TheHalfSphereCoversLongitudesZeroToOneEighty) {
    const float z = 5;
    make_half_sphere_mesh(kObject, 0, 0, z, 3, 8, 0, 1);
    const std::vector<PlatObjVertex> vertices = object_vertices(kObject);
    ASSERT_EQ(vertices.size(), 40u);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const PlatObjVertex& v = vertices[i];
        // The parabola gives sin 180 as -0.0002: the far edge dips a hair below z.
        EXPECT_GE(v.z, z - 0.001f) << i;
        // Ten vertices to a band and two to a step: vertex 17 is step 7 / 2 = 3, with u at 3 / 8.
        const int j = static_cast<int>(i % 10) / 2;
        EXPECT_EQ(v.u, static_cast<float>(j) / 8.0f) << i;
    }
    // Step 4 of band 0, upper ring. The steps stay 45 degrees wide as on the full sphere, so u
    // ends at 0.5 and not at 1.
    EXPECT_EQ(vertices[8].u, 0.5f);
    EXPECT_NEAR(vertices[8].x, -3 * std::cos(radians(45)), 0.01) << "band 0's upper ring ends at longitude 180";
}

}  // namespace
