// Objects loaded from Wavefront OBJ text files: faces fanned into triangles of
// their own strips, the reference forms, files that are missing, from a
// resource archive, or damaged in ways that must never crash or load garbage.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"

namespace {

// 2^24 - 1, all 24 colour bits set, which a float holds exactly.
constexpr float kWhite = 16777215.0f;

// One expected triangle corner: its position and its texture coordinates.
struct Corner {
    float x, y, z, u, v;
};

// Quotes a word for the shell. Inside single quotes nothing is special but the quote itself, so
// each one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Fixture for the loader tests. Objects, plat_error_code and the resource archives outlive a
// single load, so they are reset around each test. The helpers write a file and load it, plant a
// recognisable object, or compare a loaded one with expected corners.
class ObjectFiles : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        plat_test_forget_objects();
        // The tests read this after a load, so a code left by an earlier test must not be mistaken
        // for the load's own.
        plat_error_code = 0;
    }
    void TearDown() override {
        // Two empty names take back the archives a test may have set, so that later loads do not
        // look into them.
        plat_set_resource_archives(PlatStr(""), PlatStr(""));
        plat_test_forget_objects();
        DeviceTest::TearDown();
    }

    // Writes the text as the device file and loads it into the object.
    int load(const char* device_path, const std::string& text, float object) {
        // The file is written through its host path but loaded by its device path, so the path
        // translation takes part in every load.
        write_host_file(host_path(device_path), text);
        return plat_load_object(PlatStr(device_path), object);
    }

    // A known object of four vertices in the number, to see that it stays.
    static void keep_marker(int object) {
        // Four vertices and -7 are used since the three-cornered faces of these tests give vertex
        // counts divisible by three, so a load cannot look like the marker.
        plat_obj_begin(object);
        for (int i = 0; i < 4; ++i) plat_obj_vertex(-7, -7, -7, 0, 0, 0);
        plat_obj_end();
    }
    static bool holds_marker(int object) {
        return plat_test_object_vertex_count(object) == 4 && plat_test_object_vertex(object, 0).x == -7.0f;
    }

    // The object holds exactly these corners, three to a strip, all white.
    static void expect_triangles(int object, const std::vector<Corner>& corners, const std::string& why) {
        // The counts are asserted first because the loops below index by them. ASSERT leaves only
        // this helper, and the calling test goes on.
        ASSERT_EQ(plat_test_object_vertex_count(object), static_cast<int>(corners.size())) << why;
        ASSERT_EQ(plat_test_object_strip_count(object), static_cast<int>(corners.size() / 3)) << why;
        for (int s = 0; s < plat_test_object_strip_count(object); ++s) {
            EXPECT_EQ(plat_test_object_strip_size(object, s), 3) << why << " strip " << s;
        }
        for (size_t i = 0; i < corners.size(); ++i) {
            const PlatObjVertex v = plat_test_object_vertex(object, static_cast<int>(i));
            const Corner& c = corners[i];
            EXPECT_EQ(v.x, c.x) << why << " vertex " << i;
            EXPECT_EQ(v.y, c.y) << why << " vertex " << i;
            EXPECT_EQ(v.z, c.z) << why << " vertex " << i;
            EXPECT_EQ(v.u, c.u) << why << " vertex " << i;
            EXPECT_EQ(v.v, c.v) << why << " vertex " << i;
            EXPECT_EQ(v.colour, kWhite) << why << " vertex " << i;
            // Each triangle is a strip of its own, so vertices 0 to 2 belong to strip 0, 3 to 5 to
            // strip 1, and so on.
            EXPECT_EQ(v.strip, static_cast<int>(i / 3)) << why << " vertex " << i;
        }
    }
};

// Besides positions and faces this holds normals, a name, a material and a smoothing line, which
// the loader has to pass over without giving up the file.
const char kQuad[] =
    "# a unit quad\n"
    "v 0 0 0\n"
    "v 1 0 0\n"
    "v 1 1 0.5\n"
    "v 0 1 -2.25\n"
    "vt 0 0\n"
    "vt 1 0\n"
    "vt 1 1\n"
    "vt 0 0.75\n"
    "vn 0 0 1\n"
    "o quad\n"
    "usemtl plain\n"
    "s off\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n";

TEST_F(ObjectFiles, AQuadGivesTwoTrianglesWithTheirPositionsAndTextureCoordinates) {
    EXPECT_EQ(load("/Media/quad.obj", kQuad, 12), 1);
    EXPECT_EQ(plat_error_code, 0);
    // The face 1 2 3 4 becomes 1 2 3 and 1 3 4. The texture coordinates arrive as written, with
    // 0.75 not flipped.
    expect_triangles(12, {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0.5f, 1, 1},
                          {0, 0, 0, 0, 0}, {1, 1, 0.5f, 1, 1}, {0, 1, -2.25f, 0, 0.75f}},
                     "quad");
}

TEST_F(ObjectFiles, TheReferenceFormsAndRelativeIndices) {
    // The numbers come with a sign and an exponent, and the second vt has one value, so its
    // missing v counts as 0.
    const std::string points = "v -1 +2 3e0\nv 4 5 6\nv 7 8 9\nvt 0.25 0.5\nvt 0.75\nvt 1 1\nvn 0 0 1\nvn 0 1 0\n";
    const std::vector<Corner> textured = {{-1, 2, 3, 0.25f, 0.5f}, {4, 5, 6, 0.75f, 0}, {7, 8, 9, 1, 1}};
    const std::vector<Corner> plain = {{-1, 2, 3, 0, 0}, {4, 5, 6, 0, 0}, {7, 8, 9, 0, 0}};
    struct Case {
        const char* face;
        std::vector<Corner> corners;
    };
    // A corner may name a position alone or add a texture coordinate, a normal or both, and the
    // corners of one face may differ in form. Without a texture reference, u and v are 0.
    const Case cases[] = {
        {"f 1 2 3", plain},
        {"f 1/1 2/2 3/3", textured},
        {"f 1/1/1 2/2/2 3/3/1", textured},
        {"f 1//1 2//2 3//2", plain},
        {"f -3 -2 -1", plain},
        {"f -3/-3 -2/-2/-1 -1/-1", textured},
        {"f 1/1 2 3//2", {{-1, 2, 3, 0.25f, 0.5f}, {4, 5, 6, 0, 0}, {7, 8, 9, 0, 0}}},
        {"f\t3/3  2/2 \t 1/1   # a comment after the face", {textured[2], textured[1], textured[0]}},
        {"f +1.5 2 3 foo", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // Each case starts without objects, so the -1 expected after a refused face cannot be
        // hidden by the object of the case before.
        plat_test_forget_objects();
        plat_error_code = 0;
        const int loaded = load("/forms.obj", points + c.face + "\n", 5);
        // An empty corner list marks a face that must be refused; nothing else in the file can
        // make an object.
        if (c.corners.empty()) {
            EXPECT_EQ(loaded, 0);
            EXPECT_EQ(plat_test_object_vertex_count(5), -1);
            continue;
        }
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(plat_error_code, 0);
        expect_triangles(5, c.corners, c.face);
    }
}

TEST_F(ObjectFiles, RelativeIndicesCountBackFromTheLastLineSoFar) {
    // The second face's -1 is the fourth position, declared after the first face.
    const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\nv 5 5 5\nf -4 -2 -1\n";
    EXPECT_EQ(load("/relative.obj", text, 0), 1);
    expect_triangles(0, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0},
                         {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {5, 5, 5, 0, 0}},
                     "relative");
}

TEST_F(ObjectFiles, AFaceOfManyCornersFansAboutItsFirst) {
    // Five corners give 5 - 2 = 3 triangles: 1 2 3, 1 3 4 and 1 4 5.
    const std::string text = "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\nf 1 2 3 4 5\n";
    EXPECT_EQ(load("/pentagon.obj", text, 1), 1);
    expect_triangles(1, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 1, 0, 0, 0},
                         {0, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {1, 2, 0, 0, 0},
                         {0, 0, 0, 0, 0}, {1, 2, 0, 0, 0}, {0, 1, 0, 0, 0}},
                     "pentagon");
}

TEST_F(ObjectFiles, LineEndsOfEveryKindAndANumberTakenAsAWholeNumber) {
    // Carriage return with line feed, carriage return alone, and line feed after blank lines. The
    // last two texts end without a line end, so the final face must count without one.
    const char* texts[] = {"v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", "v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 3",
                           "\n\n   \nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3"};
    for (const char* text : texts) {
        plat_test_forget_objects();
        // The object number 9.75 is cut to 9, not rounded to 10.
        EXPECT_EQ(load("/ends.obj", text, 9.75f), 1);
        expect_triangles(9, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}}, "line ends");
    }
}

TEST_F(ObjectFiles, AMissingFileSetsErrorThreeAndLeavesTheObject) {
    keep_marker(3);
    // A failed load must leave the object as it was, which the marker shows.
    EXPECT_EQ(plat_load_object(PlatStr("/Media/none.obj"), 3), 0);
    EXPECT_EQ(plat_error_code, 3);
    EXPECT_TRUE(holds_marker(3));
    // A folder is no file either.
    plat_error_code = 0;
    EXPECT_EQ(plat_load_object(PlatStr("/Media"), 3), 0);
    EXPECT_EQ(plat_error_code, 3);
    EXPECT_TRUE(holds_marker(3));
}

TEST_F(ObjectFiles, TheFileIsFoundFromTheCurrentFolderAndReplacesTheObject) {
    keep_marker(4);
    write_host_file(host_path("/Media/tri.obj"), "v 1 1 1\nv 2 2 2\nv 3 3 3\nf 1 2 3\n");
    plat_set_current_dir(PlatStr("\\Media"));
    // The new object has three vertices where the marker had four, so a load that added to the old
    // object would fail the count.
    EXPECT_EQ(plat_load_object(PlatStr("tri.obj"), 4), 1);
    expect_triangles(4, {{1, 1, 1, 0, 0}, {2, 2, 2, 0, 0}, {3, 3, 3, 0, 0}}, "current folder");
}

TEST_F(ObjectFiles, NumbersOutsideTheSlotsLoadNothing) {
    write_host_file(host_path("/tri.obj"), "v 1 1 1\nv 2 2 2\nv 3 3 3\nf 1 2 3\n");
    // Slots run from 0 to 4095. For 1e20 plat_trunc gives the largest int, so the query below also
    // asks for a slot that does not exist.
    for (float number : {-1.0f, 4096.0f, 1e20f}) {
        EXPECT_EQ(plat_load_object(PlatStr("/tri.obj"), number), 0) << number;
        EXPECT_EQ(plat_test_object_vertex_count(plat_trunc(number)), -1) << number;
    }
    EXPECT_EQ(plat_load_object(PlatStr("/tri.obj"), 4095), 1);
}

TEST_F(ObjectFiles, ALoadLeavesTheBuildUnderWayAlone) {
    write_host_file(host_path("/tri.obj"), "v 1 1 1\nv 2 2 2\nv 3 3 3\nf 1 2 3\n");
    plat_obj_begin(20);
    plat_obj_vertex(9, 0, 0, 0, 0, 0);
    // The load falls between two vertices of another object, so it must not go through the state
    // that plat_obj_begin and plat_obj_vertex share.
    EXPECT_EQ(plat_load_object(PlatStr("/tri.obj"), 21), 1);
    EXPECT_EQ(plat_test_object_building(), 20);
    plat_obj_vertex(9, 1, 0, 0, 0, 0);
    plat_obj_vertex(9, 2, 0, 0, 0, 0);
    plat_obj_end();
    // One vertex from before the load and two from after it, in a single strip.
    EXPECT_EQ(plat_test_object_vertex_count(20), 3);
    EXPECT_EQ(plat_test_object_strip_count(20), 1);
    EXPECT_EQ(plat_test_object_vertex_count(21), 3);
}

TEST_F(ObjectFiles, BadFacesAreSkippedAndTheRestKept) {
    // Of five v lines the fourth and fifth are malformed, and the second of two vt lines exceeds a
    // float. The faces below can therefore point at a bad entry as well as past the end of a list.
    const std::string points = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 zz\nv 2 2\nvt 0.5 0.5\nvt 1e99 0\nvn 0 0 1\n";
    const char* bad_faces[] = {
        "f 1 2",            // fewer than three corners
        "f 1",              // one corner
        "f",                // none
        "f 0 1 2",          // zero index
        "f 1 2 6",          // beyond the positions
        "f -1 -2 -6",       // back beyond the first
        "f 1 2 4",          // a position with a bad number
        "f 1 2 5",          // a position of two numbers
        "f 1/2 2/1 3/1",    // a texture coordinate too large for a float
        "f 1/3 2/1 3/1",    // beyond the texture coordinates
        "f 1//2 2//1 3//1", // beyond the normals
        "f 1/0 2 3",        // zero texture index
        "f 1/ 2 3",         // an empty texture reference
        "f 1// 2 3",        // an empty normal reference
        "f 1/1/1/1 2 3",    // too many parts
        "f /1 2 3",         // no position
        "f 1.5 2 3",        // no whole number
        "f 1x 2 3",         // trailing junk
        "f 99999999999999999999999 1 2",  // beyond any count
        "f -99999999999999999999999 1 2",
    };
    for (const char* face : bad_faces) {
        SCOPED_TRACE(face);
        plat_test_forget_objects();
        plat_error_code = 0;
        // Planted anew for each face, since the good load at the end of the pass replaces it.
        keep_marker(2);
        EXPECT_EQ(load("/bad.obj", points + face + "\n", 2), 0);
        EXPECT_EQ(plat_error_code, 3) << "nothing valid is left";
        EXPECT_TRUE(holds_marker(2));
        // Beside a good face only the good one is kept.
        EXPECT_EQ(load("/mixed.obj", points + face + "\nf 1/1 2 3\n" + face + "\n", 2), 1);
        expect_triangles(2, {{0, 0, 0, 0.5f, 0.5f}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}}, face);
    }
}

TEST_F(ObjectFiles, FilesWithoutAValidFaceLeaveTheObject) {
    // The seed is fixed and the sequence of mt19937 is laid down by the C++ standard, so each run
    // sees the same junk.
    std::mt19937 generator(7);
    std::string junk(100000, '\0');
    for (char& c : junk) c = static_cast<char>(generator() & 0xFF);
    // In all of these no face is left with three valid corners. Numbers such as nan, inf, 0x1 and
    // 1e39, which is beyond a float, are refused, as are keywords that merely begin like v or f.
    // The text with a zero byte is built as a std::string because a plain literal would end there;
    // dropping the byte would turn it into the valid face 1 2 3.
    const std::string texts[] = {
        "",
        "# only a comment\n",
        "v 0 0 0\nv 1 0 0\nv 0 1 0\n",
        "f 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n",  // faces refer only to what came before
        "v nan 0 0\nv inf 0 0\nv 0 0 1e39\nf 1 2 3\n",
        "v 0x1 0 0\nv - 0 0\nv +-1 0 0\nf 1 2 3\n",
        "vv 0 0 0\nv0 0 0\nfv 1 2 3\n",
        std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2") + '\0' + " 3\n",
        junk,
    };
    int n = 0;
    for (const std::string& text : texts) {
        // The trace names the case by its index, since the texts themselves are not fit to print.
        SCOPED_TRACE(n++);
        plat_error_code = 0;
        keep_marker(6);
        EXPECT_EQ(load("/empty.obj", text, 6), 0);
        EXPECT_EQ(plat_error_code, 3);
        EXPECT_TRUE(holds_marker(6));
    }
}

TEST_F(ObjectFiles, FilesBeyondTheLimitsAreRefusedWhole) {
    keep_marker(8);
    // A face of more corners than an object may hold vertices for.
    std::string huge_face = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf";
    // 400000 corners fan into 399998 triangles, or 1199994 vertices, above the limit of 1048576.
    // The valid small face before it must not be kept either.
    for (int i = 0; i < 400000; ++i) huge_face += " 1";
    EXPECT_EQ(load("/huge-face.obj", huge_face + "\n", 8), 0);
    EXPECT_EQ(plat_error_code, 3);
    EXPECT_TRUE(holds_marker(8));

    // An object holds at most 2^20 vertices: 349525 triangles fit, one more does not.
    std::string faces = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // 349525 * 3 = 1048575, one below 2^20. One more triangle would need 1048578.
    for (int i = 0; i < 349525; ++i) faces += "f 1 2 3\n";
    EXPECT_EQ(load("/faces.obj", faces, 9), 1);
    EXPECT_EQ(plat_test_object_vertex_count(9), 1048575);
    plat_error_code = 0;
    EXPECT_EQ(load("/faces.obj", faces + "f 1 2 3\n", 8), 0);
    EXPECT_EQ(plat_error_code, 3);
    EXPECT_TRUE(holds_marker(8));

    // At most 2^20 positions may be declared.
    std::string points;
    // Exactly 2^20 positions, which must still load; the file further down has one more and is
    // refused.
    for (int i = 0; i < 1048576; ++i) points += "v 0 0 0\n";
    EXPECT_EQ(load("/points.obj", points + "f 1 2 3\n", 10), 1);
    plat_error_code = 0;
    EXPECT_EQ(load("/points.obj", points + "v 0 0 0\nf 1 2 3\n", 8), 0);
    EXPECT_EQ(plat_error_code, 3);
    EXPECT_TRUE(holds_marker(8));

    // A file larger than 64 MiB is not read at all.
    plat_error_code = 0;
    std::string large = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // Padding with spaces leaves a valid face in the file, so the size, one byte over the limit,
    // is the sole ground for refusal.
    large.resize(64u * 1024u * 1024u + 1u, ' ');
    EXPECT_EQ(load("/large.obj", large, 8), 0);
    EXPECT_EQ(plat_error_code, 3);
    EXPECT_TRUE(holds_marker(8));

    // Just within the size limit the file loads.
    large.resize(64u * 1024u * 1024u);
    // The same content one byte shorter loads, and its three vertices replace the marker's four.
    EXPECT_EQ(load("/large.obj", large, 8), 1);
    EXPECT_EQ(plat_test_object_vertex_count(8), 3);
}

TEST_F(ObjectFiles, AFileInAResourceArchiveComesBeforeTheFileSystem) {
    const std::string source = root + "/Temp/packed.obj";
    // The face lists its corners backwards and the positions differ from the file on disk, so the
    // result shows which of the two was read.
    write_host_file(source, "v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0.5 1\nf 3/1 2/1 1/1\n");
    int status = -1;
    // Packs the source under the entry name Media/model.obj, the path that model.obj has from the
    // folder set below.
    run_command(quoted(TEMBREL_PACK_RESOURCES_TOOL) + " " + quoted(host_path("/Media/objects.arc")) +
                    " Media/model.obj " + quoted(source) + " 2>/dev/null",
                &status);
    // Without the archive the checks below would say nothing about it, so a failed tool ends the
    // test here.
    ASSERT_EQ(status, 0);
    // A valid file of the same path on disk, all zeros. If the file system were asked first, the
    // load would still answer 1 but the corners would be wrong.
    write_host_file(host_path("/Media/model.obj"), "v 0 0 0\nv 0 0 0\nv 0 0 0\nf 1 2 3\n");
    plat_set_resource_archives(PlatStr("/Media/objects.arc"), PlatStr(""));
    plat_set_current_dir(PlatStr("\\Media"));
    EXPECT_EQ(plat_load_object(PlatStr("model.obj"), 30), 1);
    expect_triangles(30, {{7, 8, 9, 0.5f, 1}, {4, 5, 6, 0.5f, 1}, {1, 2, 3, 0.5f, 1}}, "archive");
    // A file the archive lacks comes from the file system; one in neither is missing.
    write_host_file(host_path("/Media/disk.obj"), "v 1 1 1\nv 2 2 2\nv 3 3 3\nf 1 2 3\n");
    EXPECT_EQ(plat_load_object(PlatStr("disk.obj"), 31), 1);
    EXPECT_EQ(plat_test_object_vertex(31, 2).x, 3.0f);
    plat_error_code = 0;
    EXPECT_EQ(plat_load_object(PlatStr("absent.obj"), 32), 0);
    EXPECT_EQ(plat_error_code, 3);
}

}  // namespace
