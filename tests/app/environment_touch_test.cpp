// The environment record as setup_environment fills it, and the touch records
// as read_touch_points fills them from scripted pointer and key events.
#include <gtest/gtest.h>

#include <string>

#include "app/environment.h"
#include "app/globals.h"
#include "app/touch.h"
#include "support/display_fixture.h"

namespace {

class Environment : public DisplayTest {};

// Each case first puts stale values into the record, so a field that setup_environment left
// unwritten would keep the old value and fail its check. A null type leaves the device at its
// default, which gives POCKETPC, and a type name without a kind of its own falls back to WINCE.
TEST_F(Environment, FillsTheRecordFromThePlatformAndTheScreen) {
    struct Case {
        const char* platform_type;  // what the device reports
        const char* device_kind;
    };
    const Case cases[] = {{nullptr, "POCKETPC"}, {"Smartphone", "SMARTPHONE"}, {"Something", "WINCE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform_type != nullptr ? c.platform_type : "the default type");
        plat_test_set_platform_type(c.platform_type);
        struct app_state& s = app_state.at(0);
        s.pointer_count = 3;
        s.orientation_angle = 90;
        s.zero_setting = 5;
        s.documents_folder = "old";
        // setup_environment enters Media below the current folder, so each pass has to start from
        // the root again. Otherwise the second pass would end in \Media\Media.
        plat_set_current_dir(PlatStr("/"));
        EXPECT_EQ(setup_environment(), 0);
        EXPECT_STREQ(s.documents_folder.c_str(), "/My Documents/");
        EXPECT_STREQ(s.device_kind.c_str(), c.device_kind);
        EXPECT_STREQ(s.platform_name.c_str(), "WINCE");
        EXPECT_EQ(s.zero_setting, 0);
        EXPECT_EQ(s.pointer_count, 1);
        EXPECT_STREQ(s.title.c_str(), "Tembrel");
        EXPECT_EQ(s.orientation_angle, 0);
        EXPECT_STREQ(s.media_folder.c_str(), "Media");
        EXPECT_EQ(s.screen_width, 240);
        EXPECT_EQ(s.screen_height, 320);
        EXPECT_EQ(s.half_width, 120);
        EXPECT_EQ(s.half_height, 160);
        EXPECT_EQ(s.start_width, 240);
        EXPECT_EQ(s.start_height, 320);
        // The current folder is reported with backslashes although it was set with a forward
        // slash, while documents_folder uses forward slashes.
        EXPECT_STREQ(plat_current_dir().c_str(), "\\Media");
    }
}

TEST_F(Environment, TheMediaFolderGoesBelowTheCurrentOneAndRelativeNamesLandThere) {
    plat_set_current_dir(PlatStr("/Temp"));
    setup_environment();
    EXPECT_STREQ(plat_current_dir().c_str(), "\\Temp\\Media");

    plat_set_current_dir(PlatStr("/"));
    setup_environment();
    // The relative name resolves against the folder that setup_environment entered. The assertion
    // stops the test if saving failed, since the file check would then tell nothing more.
    ASSERT_EQ(plat_save_screenshot(PlatStr("shot.png")), 1);
    EXPECT_TRUE(host_file_exists(root + "/Media/shot.png"));
}

// Distinct values in every field of every record, to see which were written.
void fill_marks() {
    for (int p = 0; p < 5; ++p) {
        struct touch_state& t = touch_state.at(p);
        // The order has to match the enum below, because mark() finds a field's value by its place
        // in this list. Field kPrevB1 of record 2 gets 1000 * 3 + 4 = 3004, a value that no other
        // field in the five records shares.
        float* fields[] = {&t.x,      &t.y,      &t.button1,     &t.button2,     &t.prev_button1, &t.prev_button2,
                           &t.move_x, &t.move_y, &t.prev_x,      &t.prev_y,      &t.prev_move_x,  &t.prev_move_y,
                           &t.axis_x, &t.axis_y, &t.axis_y_unrotated};
        for (int f = 0; f < 15; ++f) *fields[f] = static_cast<float>(1000 * (p + 1) + f);
    }
}
// Recomputes what fill_marks wrote, so a test can name a field's earlier value without having
// saved a copy.
float mark(int p, int field) { return static_cast<float>(1000 * (p + 1) + field); }
enum { kX, kY, kB1, kB2, kPrevB1, kPrevB2, kMoveX, kMoveY, kPrevX, kPrevY, kPrevMoveX, kPrevMoveY, kAxisX, kAxisY, kAxisY2 };

class Touch : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        struct app_state& s = app_state.at(0);
        s.screen_width = 240;
        s.screen_height = 320;
        s.pointer_count = 1;
        s.orientation_angle = 0;
        // A zero offset lets move_x show the bare pointer movement; the offset test sets its own
        // value afterwards.
        s.x_move_offset = 0;
        fill_marks();
    }
    // The pointer moves to 50, 60 and presses; right and up are held.
    void start_pressed() { start("--script " + write_script("1 move 50 60\n1 press 1\n1 keydown 205\n1 keydown 200\n")); }
};

TEST_F(Touch, PointerZeroTakesTheNewStateAndKeepsThePreviousOne) {
    // The leading number is the frame in which an event arrives. The first read sees only the
    // events marked 1, and those marked 2 show up after plat_show_frame.
    start("--script " + write_script("1 move 50 60\n1 press 1\n2 move 70 65\n2 release 1\n2 press 2\n"));
    EXPECT_EQ(read_touch_points(), 0);
    const struct touch_state& t = touch_state.at(0);
    EXPECT_EQ(t.x, 50);
    EXPECT_EQ(t.y, 60);
    EXPECT_EQ(t.button1, 1);
    EXPECT_EQ(t.button2, 0);
    EXPECT_EQ(t.move_x, 50);
    EXPECT_EQ(t.move_y, 60);
    // Each previous field takes what its current field held before this read, which is still the
    // mark: prev_button1 becomes 1002, prev_x 1000 and prev_move_x 1006.
    EXPECT_EQ(t.prev_button1, mark(0, kB1));
    EXPECT_EQ(t.prev_button2, mark(0, kB2));
    EXPECT_EQ(t.prev_x, mark(0, kX));
    EXPECT_EQ(t.prev_y, mark(0, kY));
    EXPECT_EQ(t.prev_move_x, mark(0, kMoveX));
    EXPECT_EQ(t.prev_move_y, mark(0, kMoveY));

    plat_show_frame();
    read_touch_points();
    EXPECT_EQ(t.x, 70);
    EXPECT_EQ(t.y, 65);
    EXPECT_EQ(t.button1, 0);
    EXPECT_EQ(t.button2, 1);
    // Movement is the step since the last read: 70 - 50 = 20 across and 65 - 60 = 5 down.
    EXPECT_EQ(t.move_x, 20);
    EXPECT_EQ(t.move_y, 5);
    EXPECT_EQ(t.prev_button1, 1);
    EXPECT_EQ(t.prev_button2, 0);
    EXPECT_EQ(t.prev_x, 50);
    EXPECT_EQ(t.prev_y, 60);
    EXPECT_EQ(t.prev_move_x, 50);
    EXPECT_EQ(t.prev_move_y, 60);

    // With one pointer, records 1 to 4 are not touched.
    for (int p = 1; p < 5; ++p) {
        EXPECT_EQ(touch_state.at(p).x, mark(p, kX)) << p;
        EXPECT_EQ(touch_state.at(p).prev_x, mark(p, kPrevX)) << p;
        EXPECT_EQ(touch_state.at(p).button1, mark(p, kB1)) << p;
        EXPECT_EQ(touch_state.at(p).axis_x, mark(p, kAxisX)) << p;
    }
}

// Records 1 to 4 are read as idle pointers, so position, buttons and axes become 0 even while keys
// are held. Their movement is not written, but it is still copied to the previous movement: in
// record 2 both move_x and prev_move_x end at 3006.
TEST_F(Touch, TheOtherPointersGetNoAxesAndKeepTheirMovement) {
    app_state.at(0).pointer_count = 5;
    start_pressed();
    read_touch_points();
    EXPECT_EQ(touch_state.at(0).axis_x, 1);
    EXPECT_EQ(touch_state.at(0).axis_y, -1);
    EXPECT_EQ(touch_state.at(0).axis_y_unrotated, -1);
    for (int p = 1; p < 5; ++p) {
        SCOPED_TRACE(testing::Message() << "pointer " << p);
        const struct touch_state& t = touch_state.at(p);
        EXPECT_EQ(t.x, 0);
        EXPECT_EQ(t.y, 0);
        EXPECT_EQ(t.button1, 0);
        EXPECT_EQ(t.axis_x, 0);
        EXPECT_EQ(t.axis_y, 0);
        EXPECT_EQ(t.axis_y_unrotated, 0);
        EXPECT_EQ(t.prev_x, mark(p, kX));
        EXPECT_EQ(t.prev_button1, mark(p, kB1));
        EXPECT_EQ(t.move_x, mark(p, kMoveX)) << "only pointer 0 carries the movement";
        EXPECT_EQ(t.move_y, mark(p, kMoveY));
        EXPECT_EQ(t.prev_move_x, mark(p, kMoveX));
        EXPECT_EQ(t.prev_move_y, mark(p, kMoveY));
    }
}

TEST_F(Touch, TheOrientationAndTheScreenHeightMapThePosition) {
    // Raw position 50, 60; right (x axis 1) and up (y axis -1) held.
    struct Case {
        float angle, width, height;
        float x, y, axis_x, axis_y;
    };
    // Heights 720 and 960 double the raw position before it is turned; 640 and 800 do not. At 90
    // degrees x is the width minus raw y and y is raw x, so 240 - 60 = 180 and 50. At 180 both are
    // mirrored, giving 190 and 260. At 270 x is raw y and y is the height minus raw x. On 480 x
    // 720 that means 2 * 60 = 120 and 720 - 2 * 50 = 620.
    const Case cases[] = {
        {0, 240, 320, 50, 60, 1, -1},     {90, 240, 320, 180, 50, -1, 1},   {180, 240, 320, 190, 260, 1, -1},
        {270, 240, 320, 60, 270, -1, 1},  {0, 240, 720, 100, 120, 1, -1},   {0, 240, 960, 100, 120, 1, -1},
        {0, 240, 640, 50, 60, 1, -1},     {0, 240, 800, 50, 60, 1, -1},     {90, 240, 720, 120, 100, -1, 1},  {180, 240, 960, 140, 840, 1, -1},
        {270, 480, 720, 120, 620, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " on " << c.width << " x " << c.height);
        // Fresh marks are needed in each pass, because neighbouring cases such as heights 640 and
        // 800 expect equal results, and a value left from the pass before would hide a missing
        // write.
        fill_marks();
        struct app_state& s = app_state.at(0);
        s.orientation_angle = c.angle;
        s.screen_width = c.width;
        s.screen_height = c.height;
        start_pressed();
        read_touch_points();
        const struct touch_state& t = touch_state.at(0);
        EXPECT_EQ(t.x, c.x);
        EXPECT_EQ(t.y, c.y);
        EXPECT_EQ(t.axis_x, c.axis_x);
        EXPECT_EQ(t.axis_y, c.axis_y);
        EXPECT_EQ(t.axis_y_unrotated, -1);
        EXPECT_EQ(t.button1, 1);
        // The movement is not doubled either: at height 720 x is 100, yet move_x stays 50.
        EXPECT_EQ(t.move_x, 50) << "the movement is not turned";
    }
}

TEST_F(Touch, AnyOtherAngleLeavesPositionAndAxesAsTheyWere) {
    // Angles are matched exactly: 360 does not count as 0, -90 does not count as 270, and 90.5 is
    // not rounded to 90.
    for (float angle : {45.0f, -90.0f, 360.0f, 90.5f}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        fill_marks();
        app_state.at(0).orientation_angle = angle;
        start_pressed();
        read_touch_points();
        const struct touch_state& t = touch_state.at(0);
        EXPECT_EQ(t.x, mark(0, kX));
        EXPECT_EQ(t.y, mark(0, kY));
        // The previous position is copied from the current one before the angle is considered. As
        // the current one is then not written, both hold the mark 1000.
        EXPECT_EQ(t.prev_x, t.x) << "no movement shows in this frame";
        EXPECT_EQ(t.prev_y, t.y);
        EXPECT_EQ(t.axis_x, mark(0, kAxisX));
        EXPECT_EQ(t.axis_y, mark(0, kAxisY));
        EXPECT_EQ(t.axis_y_unrotated, mark(0, kAxisY2));
        EXPECT_EQ(t.button1, 1) << "the buttons are read all the same";
        EXPECT_EQ(t.move_x, 50);
    }
}

TEST_F(Touch, TheXMovementIncludesTheOffset) {
    app_state.at(0).x_move_offset = 1000;
    start_pressed();
    read_touch_points();
    // The offset is added to the movement, 1000 + 50 = 1050, and the y movement has no such term.
    EXPECT_EQ(touch_state.at(0).move_x, 1050);
    EXPECT_EQ(touch_state.at(0).move_y, 60);
}

}  // namespace
