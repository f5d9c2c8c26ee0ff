// The platform's 3D objects: what a build keeps, how strips are cut, and what
// happens to builds that are too small, unfinished or without a number.
#include <gtest/gtest.h>

#include "platform/plat.h"
#include "platform/plat_test.h"

namespace {

// Objects live in platform state that outlasts a single test body, so they are forgotten both
// before and after each test; otherwise a kept object or an open build could leak into the next
// one.
class ObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override { plat_test_forget_objects(); }
    void TearDown() override { plat_test_forget_objects(); }
};

TEST_F(ObjectsTest, KeepsTheVerticesInOrderWithTheirStrips) {
    plat_obj_begin(7);
    EXPECT_EQ(plat_test_object_building(), 7);
    plat_obj_vertex(1, 2, 3, 0.25f, 0.5f, 16777215.0f);
    plat_obj_vertex(4, 5, 6, 0.75f, 1.0f, 255.0f);
    plat_obj_vertex(7, 8, 9, 0.0f, 0.0f, 0.0f);
    // The cut ends strip 0 after three vertices; the two that follow carry strip index 1.
    plat_obj_new_strip();
    plat_obj_vertex(-1, -2, -3, 1.5f, -0.5f, 1193046.0f);
    // Texture coordinates outside 0..1 and a negative colour must come back exactly as given,
    // neither clamped nor converted.
    plat_obj_vertex(-4, -5, -6, 2.0f, 3.0f, -2.0f);
    EXPECT_EQ(plat_test_object_vertex_count(7), -1) << "nothing is kept before the end";
    plat_obj_end();
    EXPECT_EQ(plat_test_object_building(), -1);

    ASSERT_EQ(plat_test_object_vertex_count(7), 5);
    ASSERT_EQ(plat_test_object_strip_count(7), 2);
    EXPECT_EQ(plat_test_object_strip_size(7, 0), 3);
    EXPECT_EQ(plat_test_object_strip_size(7, 1), 2);
    // A strip index past the last one answers size 0.
    EXPECT_EQ(plat_test_object_strip_size(7, 2), 0);
    struct Expected {
        float x, y, z, u, v, colour;
        int strip;
    };
    const Expected expected[] = {
        {1, 2, 3, 0.25f, 0.5f, 16777215.0f, 0}, {4, 5, 6, 0.75f, 1.0f, 255.0f, 0}, {7, 8, 9, 0, 0, 0, 0},
        {-1, -2, -3, 1.5f, -0.5f, 1193046.0f, 1}, {-4, -5, -6, 2.0f, 3.0f, -2.0f, 1},
    };
    for (int i = 0; i < 5; ++i) {
        const PlatObjVertex v = plat_test_object_vertex(7, i);
        const Expected& e = expected[i];
        EXPECT_EQ(v.x, e.x) << i;
        EXPECT_EQ(v.y, e.y) << i;
        EXPECT_EQ(v.z, e.z) << i;
        EXPECT_EQ(v.u, e.u) << i;
        EXPECT_EQ(v.v, e.v) << i;
        EXPECT_EQ(v.colour, e.colour) << i;
        EXPECT_EQ(v.strip, e.strip) << i;
    }
    // Valid indices here are 0 to 4; on either side of them the answer is a vertex whose strip is
    // -1.
    EXPECT_EQ(plat_test_object_vertex(7, 5).strip, -1);
    EXPECT_EQ(plat_test_object_vertex(7, -1).strip, -1);
}

// Cuts before the first vertex, twice in a row and just before the end add nothing: five cuts
// around eight vertices still leave two strips of four.
TEST_F(ObjectsTest, EmptyStripsAreNotKept) {
    plat_obj_begin(1);
    plat_obj_new_strip();
    plat_obj_new_strip();
    for (int i = 0; i < 4; ++i) plat_obj_vertex(static_cast<float>(i), 0, 0, 0, 0, 0);
    plat_obj_new_strip();
    plat_obj_new_strip();
    for (int i = 0; i < 4; ++i) plat_obj_vertex(static_cast<float>(i), 1, 0, 0, 0, 0);
    plat_obj_new_strip();
    plat_obj_end();
    ASSERT_EQ(plat_test_object_strip_count(1), 2);
    EXPECT_EQ(plat_test_object_strip_size(1, 0), 4);
    EXPECT_EQ(plat_test_object_strip_size(1, 1), 4);
    // Vertices are indexed across the whole object, so index 4 is the first one after strip 0 (0
    // to 3).
    EXPECT_EQ(plat_test_object_vertex(1, 4).strip, 1);
}

TEST_F(ObjectsTest, OnlyBuildsOfMoreThanTwoVerticesAreKept) {
    for (int count = 0; count <= 3; ++count) {
        // Each count gets its own number, 10 to 13, so an object kept for one count cannot be
        // mistaken for another's result.
        const int object = 10 + count;
        plat_obj_begin(object);
        for (int i = 0; i < count; ++i) plat_obj_vertex(static_cast<float>(i), 0, 0, 0, 0, 0);
        plat_obj_end();
        EXPECT_EQ(plat_test_object_vertex_count(object), count > 2 ? count : -1) << count;
    }
}

TEST_F(ObjectsTest, ABuildTooSmallLeavesTheNumberAsItWas) {
    plat_obj_begin(3);
    for (int i = 0; i < 4; ++i) plat_obj_vertex(static_cast<float>(i), 0, 0, 0, 0, 0);
    plat_obj_end();
    // One vertex is too few to keep, so ending this build must neither erase nor alter the four
    // vertices already stored: x stays 0, not 9.
    plat_obj_begin(3);
    plat_obj_vertex(9, 9, 9, 0, 0, 0);
    plat_obj_end();
    ASSERT_EQ(plat_test_object_vertex_count(3), 4);
    EXPECT_EQ(plat_test_object_vertex(3, 0).x, 0.0f);
    // A build that is big enough replaces the object.
    plat_obj_begin(3);
    // Three vertices in place of the earlier four: a count of 3 shows that the old contents are
    // replaced, not added to.
    for (int i = 0; i < 3; ++i) plat_obj_vertex(5, 5, 5, 0, 0, 0);
    plat_obj_end();
    ASSERT_EQ(plat_test_object_vertex_count(3), 3);
    EXPECT_EQ(plat_test_object_vertex(3, 0).x, 5.0f);
}

TEST_F(ObjectsTest, VerticesAndEndsWithoutABuildAreIgnored) {
    // With no build open these three calls must leave no trace. The stray vertex has x = 1 and the
    // real ones x = 2, so a leak into the next build would show in both the count and the first
    // vertex.
    plat_obj_vertex(1, 1, 1, 0, 0, 0);
    plat_obj_new_strip();
    plat_obj_end();
    EXPECT_EQ(plat_test_object_building(), -1);
    plat_obj_begin(0);
    for (int i = 0; i < 3; ++i) plat_obj_vertex(2, 2, 2, 0, 0, 0);
    plat_obj_end();
    ASSERT_EQ(plat_test_object_vertex_count(0), 3) << "the stray vertex before the build is not in it";
    EXPECT_EQ(plat_test_object_vertex(0, 0).x, 2.0f);
}

TEST_F(ObjectsTest, ABeginDropsTheUnfinishedBuild) {
    plat_obj_begin(4);
    for (int i = 0; i < 5; ++i) plat_obj_vertex(1, 0, 0, 0, 0, 0);
    // Five vertices would be enough to keep object 4, so its -1 below shows that a second begin
    // discards the open build and does not end it. None of the five may carry over into object 5,
    // hence 3 vertices in one strip.
    plat_obj_begin(5);
    for (int i = 0; i < 3; ++i) plat_obj_vertex(2, 0, 0, 0, 0, 0);
    plat_obj_end();
    EXPECT_EQ(plat_test_object_vertex_count(4), -1);
    ASSERT_EQ(plat_test_object_vertex_count(5), 3);
    EXPECT_EQ(plat_test_object_strip_count(5), 1);
}

TEST_F(ObjectsTest, NumbersOutsideTheSlotsKeepNothing) {
    // The numbers lie just below the first slot, just past the last and far beyond. Four vertices
    // are enough for a build to be kept, so the number alone is the reason for dropping it; the
    // queries must also accept such numbers, answering -1 vertices and 0 strips.
    for (int object : {-1, 4096, 100000}) {
        plat_obj_begin(object);
        for (int i = 0; i < 4; ++i) plat_obj_vertex(1, 0, 0, 0, 0, 0);
        plat_obj_end();
        EXPECT_EQ(plat_test_object_vertex_count(object), -1) << object;
        EXPECT_EQ(plat_test_object_strip_count(object), 0) << object;
    }
    // The highest number that still has a slot, which pins the upper bound between 4095 and 4096.
    plat_obj_begin(4095);
    for (int i = 0; i < 4; ++i) plat_obj_vertex(1, 0, 0, 0, 0, 0);
    plat_obj_end();
    EXPECT_EQ(plat_test_object_vertex_count(4095), 4);
}

}  // namespace
