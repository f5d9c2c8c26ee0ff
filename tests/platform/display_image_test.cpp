// Image files: loading PNG, JPEG and BMP written byte by byte in the tests,
// missing and broken files, screenshots (checked by pngcheck and read back),
// and the pictures of chosen frames of a headless run.
#include <gtest/gtest.h>

#include <string>

#include "support/display_fixture.h"

namespace {

// Takes small pictures built in memory, writes them as files under the host folder root, loads
// them into sprite slots through the platform's own paths and checks the drawn pixels. Screenshots
// go the other way and are then loaded again, so saving and loading are tested against each other.
// Failures are judged by the return value 0 together with plat_error_code, which the error tests
// reset before each case. The last tests start the display with options of their own, which ends
// or replaces the one they began with.
class Images : public DisplayTest {};

// Four pixels in a row, one of each colour, on top of a second row.
TestImage four_colours() {
    TestImage image{4, 2, {}};
    image.set(0, 0, 255, 0, 0);
    image.set(1, 0, 0, 255, 0);
    image.set(2, 0, 0, 0, 255);
    image.set(3, 0, 255, 0, 255);  // magenta
    // Different values in each channel and column make a swapped channel or a picture read upside
    // down visible; x = 3 gives 30, 60, 90, the value checked in the second row.
    for (int x = 0; x < 4; ++x) image.set(x, 1, 10 * x, 20 * x, 30 * x);
    return image;
}

void expect_four_colours_at(int x, int y, bool magenta_shows) {
    EXPECT_TRUE(pixel_near(x, y, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(x + 1, y, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(x + 2, y, rgb(0, 0, 255)));
    // When magenta_shows is false the pixel is left unchecked, since its colour then depends on
    // what was drawn beneath it.
    if (magenta_shows) {
        EXPECT_TRUE(pixel_near(x + 3, y, rgb(255, 0, 255)));
    }
    EXPECT_TRUE(pixel_near(x + 3, y + 1, rgb(30, 60, 90)));
}

TEST_F(Images, PngAndBmpLoadPixelForPixel) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"four.png", png_bytes(four_colours())}, {"four.bmp", bmp_bytes(four_colours())}};
    for (const Case& c : cases) {
        write_host_file(root + "/Media/" + c.name, c.bytes);
        // The file was written by its host path, but is loaded by bare name, so the load must look
        // in the current folder.
        plat_set_current_dir(PlatStr("\\Media"));
        plat_set_clear_colour(rgb(7, 7, 7));
        ASSERT_EQ(plat_load_sprite(PlatStr(c.name), 3), 1) << c.name;
        float w = 0, h = 0;
        plat_sprite_size(3, w, h);
        EXPECT_EQ(w, 4) << c.name;
        EXPECT_EQ(h, 2) << c.name;
        plat_draw_sprite(3, 50, 60);
        expect_four_colours_at(50, 60, true);
        EXPECT_EQ(plat_error_code, 0) << c.name;
    }
}

TEST_F(Images, JpegLoadsWithItsColoursNearlyKept) {
    write_host_file(root + "/quadrants.jpg", jpeg_quadrants_bytes());
    plat_set_clear_colour(0);
    ASSERT_EQ(plat_load_sprite(PlatStr("/quadrants.jpg"), 0), 1);
    float w = 0, h = 0;
    plat_sprite_size(0, w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    plat_draw_sprite(0, 0, 0);
    // JPEG does not keep colours exactly, hence the tolerance of 12 here, where PNG and BMP are
    // checked with the default one.
    EXPECT_TRUE(pixel_near(3, 3, rgb(255, 0, 0), 12));
    EXPECT_TRUE(pixel_near(12, 3, rgb(0, 0, 255), 12));
    EXPECT_TRUE(pixel_near(8, 12, rgb(0, 255, 0), 12));
}

TEST_F(Images, ThePngsOwnAlphaAndTheTransparentColourBothLetTheScreenShow) {
    TestImage image = four_colours();
    image.set(1, 0, 0, 255, 0, 0);  // green made fully transparent in the file
    write_host_file(root + "/alpha.png", png_bytes(image));
    write_host_file(root + "/plain.bmp", bmp_bytes(four_colours()));
    plat_set_transparent_colour(0xFF00FF);  // magenta
    ASSERT_EQ(plat_load_sprite(PlatStr("/alpha.png"), 1), 1);
    ASSERT_EQ(plat_load_sprite(PlatStr("/plain.bmp"), 2), 1);
    // Cleared before anything is drawn: the colour acts while a file is loaded, and sprites
    // already made keep their transparent pixels.
    plat_set_transparent_colour(-1);
    plat_set_clear_colour(rgb(1, 100, 1));
    plat_draw_sprite(1, 10, 10);
    plat_draw_sprite(2, 10, 20);
    EXPECT_TRUE(pixel_near(10, 10, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(11, 10, rgb(1, 100, 1))) << "alpha 0 in the file";
    EXPECT_TRUE(pixel_near(13, 10, rgb(1, 100, 1))) << "the transparent colour";
    EXPECT_TRUE(pixel_near(13, 20, rgb(1, 100, 1))) << "the transparent colour in a BMP";
    EXPECT_TRUE(pixel_near(12, 20, rgb(0, 0, 255)));
}

TEST_F(Images, AMissingOrBrokenFileSetsErrorThreeAndTheProgramGoesOn) {
    // The eight bytes of a genuine PNG signature followed by ten bytes of text, 18 in all. The
    // file passes for a PNG at first sight and fails further in, whereas text.png fails at once.
    write_host_file(root + "/broken.png", std::string("\x89PNG\r\n\x1a\nnot really", 18));
    write_host_file(root + "/text.png", "hello, this is no picture");
    write_host_file(root + "/kept.bmp", bmp_bytes(four_colours()));
    ASSERT_EQ(plat_load_sprite(PlatStr("/kept.bmp"), 4), 1);
    struct Case {
        const char* file;
    };
    const Case cases[] = {{"/missing.png"}, {"/broken.png"}, {"/text.png"}, {"/Media"}, {""}};
    for (const Case& c : cases) {
        // Reset for each file, so that the 3 found below comes from this round and not from the
        // one before.
        plat_error_code = 0;
        EXPECT_NO_THROW({
            EXPECT_EQ(plat_load_sprite(PlatStr(c.file), 4), 0) << c.file;
            EXPECT_EQ(plat_load_anim(PlatStr(c.file), 4, 2, 2), 0) << c.file;
            EXPECT_EQ(plat_load_sprite_flagged(PlatStr(c.file), 4), 0) << c.file;
        });
        EXPECT_EQ(plat_error_code, 3) << c.file;
        float w = 0, h = 0;
        plat_sprite_size(4, w, h);
        // Slot 4 was filled from kept.bmp and is the slot each failing load aims at; its width of
        // 4 shows that a failure does not empty it.
        EXPECT_EQ(w, 4) << "the sprite keeps what it held: " << c.file;
    }
    plat_error_code = 0;
    // The file itself is good, so the refusal can come from nothing but the slot number, one past
    // 4095.
    EXPECT_EQ(plat_load_sprite(PlatStr("/kept.bmp"), 4096), 0) << "a sprite number out of range";
}

TEST_F(Images, AScreenshotIsAPngThatPngcheckAcceptsAndReadsBackTheSame) {
    plat_set_clear_colour(rgb(20, 40, 60));
    plat_fill_rect(0, 0, 120, 160, rgb(250, 0, 0));
    plat_fill_rect(120, 160, 120, 160, rgb(0, 0, 250));
    plat_set_current_dir(PlatStr("Media"));
    ASSERT_EQ(plat_save_screenshot(PlatStr("qelvot_screenshot_5.png")), 1);
    const std::string file = root + "/Media/qelvot_screenshot_5.png";
    ASSERT_TRUE(host_file_exists(file)) << "relative to the current folder";
    int status = -1;
    // Needs pngcheck on the machine that runs the tests. The quotes keep a path with spaces in one
    // piece, and 2>&1 puts error messages into the report shown on failure.
    const std::string report = run_command("pngcheck '" + file + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("240x320"), std::string::npos) << report;

    // Blackens the screen first, so the colours checked below must come from the file and not from
    // the earlier drawing.
    plat_set_clear_colour(0);
    ASSERT_EQ(plat_load_sprite(PlatStr("qelvot_screenshot_5.png"), 8), 1);
    plat_draw_sprite(8, 0, 0);
    EXPECT_TRUE(pixel_near(10, 10, rgb(250, 0, 0)));
    EXPECT_TRUE(pixel_near(200, 300, rgb(0, 0, 250)));
    EXPECT_TRUE(pixel_near(200, 10, rgb(20, 40, 60)));
}

TEST_F(Images, AScreenshotOfARenderTargetStillShowsTheBackBuffer) {
    plat_set_clear_colour(rgb(0, 90, 0));
    plat_create_render_target(0, 1, 16, 16);
    plat_use_render_target(0);
    // With the target selected this fills the target alone, leaving it red while the back buffer
    // stays green. A screenshot taken from the wrong one would show 90, 0, 0 below.
    plat_set_clear_colour(rgb(90, 0, 0));
    ASSERT_EQ(plat_save_screenshot(PlatStr("/shot.bmp")), 1);
    plat_use_render_target(-1);
    ASSERT_EQ(plat_load_sprite(PlatStr("/shot.bmp"), 2), 1);
    plat_draw_sprite(2, 0, 0);
    EXPECT_TRUE(pixel_near(5, 5, rgb(0, 90, 0)));
}

TEST_F(Images, AJpegScreenshotIsWrittenForAJpgName) {
    plat_set_clear_colour(rgb(200, 200, 0));
    plat_fill_rect(0, 0, 240, 100, rgb(0, 0, 200));
    // The second name shows that the ending may be written JPEG and in capitals.
    for (const char* name : {"/shot.jpg", "/shot2.JPEG"}) {
        ASSERT_EQ(plat_save_screenshot(PlatStr(name)), 1) << name;
        const std::string bytes = read_host_file(root + name);
        // Has to be an ASSERT: on an empty file size() - 2 would wrap round to a huge position and
        // substr would throw.
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(bytes.substr(0, 3), std::string("\xFF\xD8\xFF", 3)) << "JPEG start of image";
        EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\xFF\xD9", 2)) << "JPEG end of image";
    }
    plat_set_clear_colour(0);
    ASSERT_EQ(plat_load_sprite(PlatStr("/shot.jpg"), 3), 1);
    plat_draw_sprite(3, 0, 0);
    // Both probes lie at least 50 pixels from the colour change at y = 100, where JPEG would blur
    // the two together.
    EXPECT_TRUE(pixel_near(120, 50, rgb(0, 0, 200), 8));
    EXPECT_TRUE(pixel_near(120, 250, rgb(200, 200, 0), 8));
}

TEST_F(Images, AScreenshotThatCannotBeWrittenLeavesErrorThreeAndNothingElse) {
    plat_set_clear_colour(rgb(1, 2, 3));
    struct Case {
        const char* name;
    };
    const Case cases[] = {{"/No Such Folder/shot.png"}, {"/No Such Folder/shot.jpg"}, {"/Media"}, {""}};
    for (const Case& c : cases) {
        plat_error_code = 0;
        EXPECT_NO_THROW(EXPECT_EQ(plat_save_screenshot(PlatStr(c.name)), 0) << c.name);
        EXPECT_EQ(plat_error_code, 3) << c.name;
    }
    // A failed save must not create the missing folder on its way.
    EXPECT_FALSE(host_file_exists(root + "/No Such Folder"));
    EXPECT_TRUE(pixel_near(5, 5, rgb(1, 2, 3))) << "the back buffer is untouched";
}

TEST_F(Images, ChosenFramesOfAHeadlessRunAreSavedBeforeTheyAreCleared) {
    // The %d stands for the frame number, and frames count from 1, so --capture 2,3 writes
    // frame-2.png and frame-3.png.
    const std::string pattern = root + "/frame-%d.png";
    start("--fixed-step --frames 3 --capture 2,3 --capture-to " + pattern);
    const int colours[3] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
    bool ended = false;
    try {
        // Asks for more frames than the 3 allowed: plat_show_frame has to throw ProgramEnded in
        // the third round, or ended stays false.
        for (int frame = 0; frame < 5; ++frame) {
            plat_fill_rect(0, 0, 240, 320, colours[frame % 3]);
            plat_show_frame();
        }
    } catch (const ProgramEnded&) {
        ended = true;
    }
    EXPECT_TRUE(ended) << "--frames 3 ends the program";
    EXPECT_EQ(plat_test_frames_presented(), 3);
    EXPECT_FALSE(host_file_exists(root + "/frame-1.png"));
    for (int frame : {2, 3}) {
        const std::string file = root + "/frame-" + std::to_string(frame) + ".png";
        ASSERT_TRUE(host_file_exists(file)) << file;
        int status = -1;
        // The comma runs pngcheck for its status and drops the report, so that status is compared
        // with 0.
        EXPECT_EQ((run_command("pngcheck -q '" + file + "' 2>&1", &status), status), 0);
    }
    // The end released the display; read the pictures back on a fresh one.
    start("");
    for (int frame : {2, 3}) {
        const std::string device = "/frame-" + std::to_string(frame) + ".png";
        ASSERT_EQ(plat_load_sprite(PlatStr(device.c_str()), 1), 1);
        plat_draw_sprite(1, 0, 0);
        // The loop above counted from 0, so frame 2 holds colours[1], green, and frame 3
        // colours[2], blue. A picture saved after the clearing would show neither.
        EXPECT_TRUE(pixel_near(100, 100, colours[frame - 1])) << "frame " << frame;
    }
}

TEST_F(Images, BadCaptureOptionsAreRefused) {
    struct Case {
        const char* options;
        const char* says;
    };
    // Three broken lists come first: an item that is no number, a frame 0 although counting starts
    // at 1, and an empty item between commas. Then the destination is missing, and last it lacks
    // the %d that tells the pictures apart.
    const Case cases[] = {
        {"--capture 1,x --capture-to /tmp/f-%d.png", "--capture"},
        {"--capture 0 --capture-to /tmp/f-%d.png", "--capture"},
        {"--capture 1,,2 --capture-to /tmp/f-%d.png", "--capture"},
        {"--capture 1", "--capture-to"},
        {"--capture 1 --capture-to /tmp/frame.png", "%d"},
    };
    for (const Case& c : cases) {
        const PlatStr problem = plat_test_start_headless(c.options);
        // The start reports a refusal as text, and that text must name the part at fault; an empty
        // answer would mean the options were accepted.
        EXPECT_NE(std::string(problem.c_str()).find(c.says), std::string::npos) << c.options << ": " << problem.c_str();
    }
}

}  // namespace
