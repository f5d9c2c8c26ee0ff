// The media loader on the headless display: real files in the device root,
// the frames it shows captured as pictures and read back, sounds played on the
// silent mixer, and the spinner read back from the back buffer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "library/library_fixture.h"
#include "library/media_loader.h"
#include "library/registries.h"
#include "support/png_reader.h"
#include "support/wav_writer.h"

namespace {

// The low byte is red, so 0x204060 reads back from a capture as Rgb{0x60, 0x40, 0x20}.
constexpr int kClear = 0x204060;

class MediaLoader : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the platform is used.
        if (HasFatalFailure()) return;
        struct app_state& s = app_state.at(0);
        s.screen_width = 240;
        s.screen_height = 320;
        s.half_width = 120;
        s.half_height = 160;
        spinner_sprite = 0;
        plat_set_clear_colour(kClear);
    }
    void TearDown() override {
        plat_set_resource_archives(PlatStr(""), PlatStr(""));
        LibraryTest::TearDown();
    }

    // Packs (entry name, file bytes) pairs into an archive at the device path
    // with the program's packer.
    void pack_archive(const std::string& device_path, const std::vector<std::pair<std::string, std::string>>& entries) {
        // The command is the quoted archive path followed by a quoted entry name and source file
        // for each entry. The tool reads its input from disk, so the bytes are first written to
        // Temp/packed-0, packed-1 and so on. No name or path may hold a single quote.
        std::string command = std::string("'") + TEMBREL_PACK_RESOURCES_TOOL + "' '";
        command += host_path(device_path.c_str()) + "'";
        for (size_t k = 0; k < entries.size(); ++k) {
            const std::string source = root + "/Temp/packed-" + std::to_string(k);
            write_host_file(source, entries[k].second);
            command += " '" + entries[k].first + "' '" + source + "'";
        }
        int status = -1;
        run_command(command, &status);
        // A failure leaves this helper but not the calling test, which goes on without the
        // archive. status starts at -1 so that a command that sets nothing counts as failed.
        ASSERT_EQ(status, 0) << command;
    }

    // Starts the display afresh, saving the first `frames` frames it shows.
    void capture_frames(int frames) {
        std::string list;
        for (int f = 1; f <= frames; ++f) list += (f > 1 ? "," : "") + std::to_string(f);
        // For three frames the list is 1,2,3, and %d in the file name takes the frame number that
        // frame() later asks for. Starting afresh means platform settings have to be made after
        // this call, as the clear colour is.
        start("--fixed-step --capture " + list + " --capture-to " + root + "/frame-%d.png");
        plat_set_clear_colour(kClear);
    }
    RgbPicture frame(int f) const { return read_png_rgb(root + "/frame-" + std::to_string(f) + ".png"); }

    // Runs the loader with the platform named "IPHONE", where log lines are
    // written, and answers what it wrote on standard output.
    std::string load_logged() {
        app_state.at(0).platform_name = "IPHONE";
        testing::internal::CaptureStdout();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(load_media_list(), 0);
        return testing::internal::GetCapturedStdout();
    }
};

// The dark part of the progress bar in a captured frame, counted from x 60.
int filled_width(const RgbPicture& picture) {
    // The bar covers x 60 to 179 on row 160. Its filled part is 0x55 and its rest 0xEE, so a red
    // value of 160 separates them. The clear colour's red, 0x60, also counts as dark, so a missing
    // bar would read as 120, not 0.
    int width = 0;
    while (width < 120 && picture.at(60 + width, 160).r < 160) ++width;
    return width;
}

// A frame is shown when fraction times count, truncated, is a multiple of five. Zero qualifies,
// which is why entry 1 of 41 has a frame while entry 1 of 12 has none.
TEST_F(MediaLoader, EveryFifthEntryShowsAFrameWithTheIndicatorByTheTruncatedProduct) {
    struct Case {
        int count;
        std::vector<int> shown;
    };
    // With 41 entries the fractions of entries 1 and 16 times 41 come out just
    // below 1 and 16 in floats and truncate to 0 and 15.
    const Case cases[] = {{12, {5, 10}}, {41, {1, 5, 10, 15, 16, 20, 25, 30, 35, 40}}, {4, {}}, {5, {5}}};
    write_device_file("/exists.txt", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " entries");
        // The extra frame keeps the capture list from being empty for the case of 4 entries, which
        // shows none.
        capture_frames(static_cast<int>(c.shown.size()) + 1);
        // Entries are added after media_count, so without the reset the second case would hold 12
        // + 41 = 53 of them.
        app_state.at(0).media_count = 0;
        app_state.at(0).indicator_kind = 1;
        for (int i = 0; i < c.count; ++i) add_media_entry(PlatStr("/exists.txt"), 1, 7, 0, 0, 0);
        EXPECT_EQ(load_logged(), "") << "kind 7 loads nothing and nothing is missing";
        EXPECT_EQ(app_state.at(0).progress, 1);
        ASSERT_EQ(plat_test_frames_presented(), static_cast<int>(c.shown.size()));
        for (size_t k = 0; k < c.shown.size(); ++k) {
            const RgbPicture picture = frame(static_cast<int>(k) + 1);
            ASSERT_TRUE(picture.ok()) << picture.error;
            const float fraction = static_cast<float>(c.shown[k]) / static_cast<float>(c.count);
            // The width is truncated, not rounded: entry 5 of 41 gives 0.12195 * 120 = 14.6, which
            // is cut to 14 pixels.
            EXPECT_EQ(filled_width(picture), static_cast<int>(fraction * 120.0f)) << "entry " << c.shown[k];
        }
    }
}

TEST_F(MediaLoader, NoEntriesShowNoFrameAndLeaveNoTransparentColour) {
    capture_frames(1);
    // Set after the restart and before the load, so that the red sprite below would vanish if the
    // loader left this colour in force.
    plat_set_transparent_colour(0x0000FF);
    app_state.at(0).indicator_kind = 1;
    EXPECT_EQ(load_media_list(), 0);
    EXPECT_EQ(plat_test_frames_presented(), 0);
    EXPECT_EQ(app_state.at(0).progress, 0);
    write_device_file("/red.png", solid_png(4, 4, 255, 0, 0));
    ASSERT_EQ(plat_load_sprite(PlatStr("/red.png"), 3), 1);
    plat_draw_sprite(3, 10, 10);
    EXPECT_TRUE(pixel_near(11, 11, rgb(255, 0, 0))) << "red is no longer transparent";
}

TEST_F(MediaLoader, WithoutAnIndicatorTheFramesShowOnlyWhatWasDrawn) {
    capture_frames(1);
    app_state.at(0).indicator_kind = 0;
    write_device_file("/exists.txt", "x");
    for (int i = 0; i < 5; ++i) add_media_entry(PlatStr("/exists.txt"), 1, 9, 0, 0, 0);
    load_media_list();
    ASSERT_EQ(plat_test_frames_presented(), 1);
    const RgbPicture picture = frame(1);
    ASSERT_TRUE(picture.ok()) << picture.error;
    for (int x = 0; x < 240; x += 7) {
        // Row 160 is a multiple of 5 and x 63 to 175 holds multiples of 7, so this grid would hit
        // a bar if one were drawn.
        for (int y = 0; y < 320; y += 5) {
            ASSERT_EQ(picture.at(x, y), (Rgb{0x60, 0x40, 0x20})) << x << ", " << y;
        }
    }
}

TEST_F(MediaLoader, EachKindLoadsThroughItsOwnPlatformLoad) {
    // A 16 x 8 picture: its left 8 x 8 green, its right 8 x 8 blue, one magenta
    // pixel in the corner that the transparent colour takes away.
    TestImage strip;
    strip.width = 16;
    strip.height = 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) strip.set(x, y, 0, x < 8 ? 255 : 0, x < 8 ? 0 : 255);
    }
    strip.set(0, 0, 255, 0, 255);
    write_device_file("/strip.png", png_bytes(strip));
    write_device_file("/sound.wav", wav_writer::wav_file(std::vector<int16_t>(4410, 3000)));
    // A font image of 16 x 16 cells of 6 x 10.
    write_device_file("/font.png", solid_png(96, 160, 255, 255, 255));

    // The numbers after the path are the slot, the kind, the transparent colour for an image (-1
    // for none) and the frame size. Magenta reads the same in either byte order. One picture goes
    // to four slots so that the kinds can be told apart by what they make of it.
    add_media_entry(PlatStr("/strip.png"), 20, 0, 0xFF00FF, 0, 0);
    add_media_entry(PlatStr("/strip.png"), 21, 1, -1, 8, 8);
    add_media_entry(PlatStr("/sound.wav"), 22, 2, 4, 0, 0);
    add_media_entry(PlatStr("/font.png"), 23, 3, -1, 0, 0);
    add_media_entry(PlatStr("/strip.png"), 24, 4, 0xFF00FF, 0, 0);
    add_media_entry(PlatStr("/strip.png"), 25, 7, -1, 0, 0);
    capture_frames(2);
    EXPECT_EQ(load_logged(), "");

    float w = 0, h = 0;
    plat_sprite_size(20, w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    plat_sprite_size(25, w, h);
    EXPECT_EQ(w, 0) << "kind 7 loads nothing";

    plat_set_clear_colour(kClear);
    plat_draw_sprite(20, 0, 0);
    EXPECT_TRUE(pixel_near(0, 0, kClear)) << "the sprite's transparent colour";
    EXPECT_TRUE(pixel_near(1, 0, rgb(0, 255, 0)));
    plat_draw_sprite(24, 30, 0);
    EXPECT_TRUE(pixel_near(30, 0, kClear)) << "the second image loader with its transparent colour";
    EXPECT_TRUE(pixel_near(45, 7, rgb(0, 0, 255)));
    plat_draw_anim_frame(21, 1, 60, 0);
    EXPECT_TRUE(pixel_near(60, 0, rgb(0, 0, 255))) << "frame 1 of the 8 x 8 strip is its right half";
    EXPECT_TRUE(pixel_near(68, 0, kClear)) << "one frame is 8 wide";
    plat_draw_anim_frame(21, 0, 80, 0);
    EXPECT_TRUE(pixel_near(80, 0, rgb(255, 0, 255))) << "the strip was loaded without a transparent colour";

    // The cell size is the image size over 16 each way: 96 / 16 = 6 and 160 / 16 = 10.
    plat_set_font(23);
    plat_font_size(w, h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 10);

    const int channel = plat_play_sound(22, 0, 1);
    EXPECT_GE(channel, 2) << "the sound number holds the sound";
    // Needed as well as the lower bound, since 65535, the answer when nothing plays, would pass
    // that one.
    EXPECT_LE(channel, 9);
    EXPECT_EQ(plat_play_sound(25, 0, 1), 65535);
}

TEST_F(MediaLoader, AKindBetweenTheWholeKindsLoadsNothing) {
    plat_test_forget_objects();
    write_device_file("/red.png", solid_png(4, 2, 255, 0, 0));
    write_device_file("/sound.wav", wav_writer::wav_file(std::vector<int16_t>(2205, 3000)));
    write_device_file("/font.png", solid_png(96, 160, 255, 255, 255));
    write_device_file("/tri.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
    // The kind is compared with the whole kinds exactly, never truncated.
    add_media_entry(PlatStr("/red.png"), 20, 0.5f, -1, 0, 0);
    // Truncation would turn both 0.5 and -0.5 into 0, the sprite kind, so this pair catches it on
    // either side of zero.
    add_media_entry(PlatStr("/red.png"), 21, -0.5f, -1, 0, 0);
    add_media_entry(PlatStr("/red.png"), 22, 1.5f, -1, 2, 2);
    add_media_entry(PlatStr("/sound.wav"), 23, 2.5f, 4, 0, 0);
    add_media_entry(PlatStr("/font.png"), 24, 3.5f, -1, 0, 0);
    add_media_entry(PlatStr("/red.png"), 25, 4.5f, -1, 0, 0);
    add_media_entry(PlatStr("/tri.obj"), 26, 5.5f, -1, 0, 0);
    EXPECT_EQ(load_logged(), "");
    for (int sprite : {20, 21, 22, 25}) {
        float w = -1, h = -1;
        plat_sprite_size(sprite, w, h);
        EXPECT_EQ(w, 0) << "sprite " << sprite;
    }
    EXPECT_EQ(plat_play_sound(23, 0, 1), 65535);
    plat_set_font(24);
    float w = -1, h = -1;
    plat_font_size(w, h);
    EXPECT_EQ(w, 0) << "font slot 24 stays empty";
    EXPECT_EQ(plat_test_object_vertex_count(26), -1) << "no object was built";
    plat_test_forget_objects();
}

TEST_F(MediaLoader, AThreeDObjectEntryLoadsItsObjectFile) {
    plat_test_forget_objects();
    write_device_file("/Media/quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                         "f 1/1 2/2 3/3 4/4\n");
    // The object registry adds the kind-5 entry with the number it drew.
    add_image_entry(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, PlatStr("/Media/quad.obj"), PlatStr(""));
    // Must hold before at(1) is read: the first entry has index 1, not 0.
    ASSERT_EQ(app_state.at(0).media_count, 1);
    const int object = plat_trunc(media_list.at(1).number);
    ASSERT_EQ(media_list.at(1).media_kind, 5);
    EXPECT_EQ(load_logged(), "");
    EXPECT_EQ(plat_error_code, 0);
    // Two triangles need three corners each, so the four corners are stored as 6 vertices. The
    // last one, index 5, is the face's fourth corner, at (0, 1) with texture coordinate (0, 1).
    ASSERT_EQ(plat_test_object_vertex_count(object), 6) << "a quad of two triangles";
    EXPECT_EQ(plat_test_object_strip_count(object), 2);
    const PlatObjVertex last = plat_test_object_vertex(object, 5);
    EXPECT_EQ(last.x, 0);
    EXPECT_EQ(last.y, 1);
    EXPECT_EQ(last.v, 1);
    EXPECT_EQ(last.colour, 16777215.0f);
    plat_test_forget_objects();
}

TEST_F(MediaLoader, AMissingFileIsLoggedAndSkipped) {
    write_device_file("/red.png", solid_png(4, 2, 255, 0, 0));
    add_media_entry(PlatStr("/missing.png"), 30, 0, -1, 0, 0);
    add_media_entry(PlatStr("/missing.wav"), 31, 2, 4, 0, 0);
    add_media_entry(PlatStr("/red.png"), 32, 0, -1, 0, 0);
    plat_test_set_local_time(nullptr);
    const std::string out = load_logged();
    EXPECT_NE(out.find("{NOT FOUND:/missing.png}\n"), std::string::npos) << out;
    EXPECT_NE(out.find("{NOT FOUND:/missing.wav}\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("red.png"), std::string::npos) << out;
    // The loader looks for the file first, so a load that would set the code is not tried; compare
    // the archive test below, where the code ends as 3.
    EXPECT_EQ(plat_error_code, 0) << "the missing files never reached a load";
    float w = 0, h = 0;
    plat_sprite_size(30, w, h);
    EXPECT_EQ(w, 0);
    plat_sprite_size(32, w, h);
    EXPECT_EQ(w, 4) << "loading goes on after a missing file";
    EXPECT_EQ(plat_play_sound(31, 0, 1), 65535);
    // On this device the log line writes nothing.
    app_state.at(0).platform_name = "WINCE";
    // load_logged would set the platform name back to IPHONE, so the output is captured by hand
    // here.
    testing::internal::CaptureStdout();
    load_media_list();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(MediaLoader, WithAResourceArchiveEveryFileGoesToItsLoadAndNothingIsLogged) {
    // Entry names have no leading slash, while the media entries ask for /Media/packed.png; the
    // two still match.
    pack_archive("/Media/pack.arc", {{"Media/packed.png", solid_png(5, 3, 0, 0, 255)},
                                     {"Media/tone.wav", wav_writer::wav_file(std::vector<int16_t>(2205, 1500))}});
    app_state.at(0).resource_archive = "/Media/pack.arc";
    add_media_entry(PlatStr("/Media/packed.png"), 40, 0, -1, 0, 0);
    add_media_entry(PlatStr("/Media/absent.png"), 41, 0, -1, 0, 0);
    add_media_entry(PlatStr("/Media/tone.wav"), 42, 2, 4, 0, 0);
    EXPECT_EQ(load_logged(), "") << "no file is reported missing";
    float w = 0, h = 0;
    plat_sprite_size(40, w, h);
    EXPECT_EQ(w, 5) << "the image came from the archive";
    EXPECT_EQ(h, 3);
    plat_sprite_size(41, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(plat_error_code, 3) << "the file in neither place was handed to the load, which failed";
    EXPECT_NE(plat_play_sound(42, 0, 1), 65535) << "the sound came from the archive";
}

TEST_F(MediaLoader, TheSpinnerTurnsThirtyDegreesPerCallAboutThePoint) {
    // Left half red, right half blue.
    PlatArr<int> pixels;
    pixels.dim(32 * 32);
    // The top byte is alpha and the low byte red. As unsigned numbers the values exceed the int
    // range, hence the cast.
    for (int i = 0; i < 32 * 32; ++i) pixels.at(i) = static_cast<int>((i % 32) < 16 ? 0xFF0000FFu : 0xFFFF0000u);
    ASSERT_EQ(plat_sprite_from_pixels(pixels, 9, 32, 32), 1);
    spinner_sprite = 9;
    app_state.at(0).spinner_angle = 0;
    plat_set_alpha(-0.3f);
    plat_set_clear_colour(kClear);
    // The step is -30 each time, so three calls reach -90, which on the screen is clockwise. The
    // blend value set above must not show: the pixel checks expect full colours.
    for (int call = 1; call <= 3; ++call) EXPECT_EQ(draw_spinner(100.9f, 80.9f), 0);
    EXPECT_EQ(app_state.at(0).spinner_angle, -90);
    // A quarter turn clockwise, drawn opaque: the red half is on top. The
    // sprite's corner is the truncated centre minus 16, (84, 64), so it turns
    // about (100, 80).
    EXPECT_TRUE(pixel_near(100, 70, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(100, 90, rgb(0, 0, 255)));
    for (int call = 4; call <= 6; ++call) draw_spinner(100.9f, 80.9f);
    EXPECT_EQ(app_state.at(0).spinner_angle, -180);
    plat_set_clear_colour(kClear);
    draw_spinner(100.9f, 80.9f);
    EXPECT_EQ(app_state.at(0).spinner_angle, -210) << "the angle is never wrapped";
    for (int call = 8; call <= 12; ++call) draw_spinner(100.9f, 80.9f);
    EXPECT_EQ(app_state.at(0).spinner_angle, -360);
    plat_set_clear_colour(kClear);
    draw_spinner(100.9f, 80.9f);
    plat_set_clear_colour(kClear);
    // The single call before the last clear was the thirteenth. These five take the angle from
    // -390 to -540, a turn and a half, and the clear has wiped the earlier picture.
    for (int call = 14; call <= 18; ++call) draw_spinner(100.9f, 80.9f);
    EXPECT_EQ(app_state.at(0).spinner_angle, -540);
    EXPECT_TRUE(pixel_near(90, 80, rgb(0, 0, 255))) << "one and a half turns put blue on the left";
    EXPECT_TRUE(pixel_near(110, 80, rgb(255, 0, 0)));
}

TEST_F(MediaLoader, TheSpinnerRestoresTheDefaultBlendValue) {
    solid_sprite(9, 32, 32, 0xFF0000FFu);
    spinner_sprite = 9;
    default_alpha = -0.5f;
    plat_set_clear_colour(0);
    draw_spinner(50, 50);
    // No blend value is set here, so the fill uses what draw_spinner left behind: half of white
    // over black, 127.
    plat_fill_rect(150, 150, 4, 4, 0xFFFFFF);
    // default_alpha is a global that outlives the test, so it is put back once the fill has used
    // it.
    default_alpha = 0;
    EXPECT_TRUE(pixel_near(50, 50, rgb(255, 0, 0))) << "the spinner itself is opaque";
    EXPECT_TRUE(pixel_near(151, 151, rgb(127, 127, 127), 1)) << "later drawing blends with the default value";
}

TEST_F(MediaLoader, TheIndicatorKindChoosesBarSpinnerOrNothing) {
    solid_sprite(9, 32, 32, 0xFF00FF00u);
    spinner_sprite = 9;
    struct app_state& s = app_state.at(0);
    s.progress = 0.5f;
    s.spinner_angle = 0;
    const float kinds[] = {0, 1, 2, 3, -1};
    for (float kind : kinds) {
        SCOPED_TRACE(testing::Message() << "indicator kind " << kind);
        s.indicator_kind = kind;
        plat_set_clear_colour(kClear);
        EXPECT_EQ(draw_progress_indicator(), 0);
        // At 0.5 the bar is dark from x 60 to 119, so 70 is filled, 170 is not, and 120 is the
        // first light pixel. The 32 pixel spinner centred on (120, 160) reaches neither 70 nor
        // 170.
        EXPECT_TRUE(pixel_near(70, 160, kind == 1 ? 0x555555 : kClear));
        EXPECT_TRUE(pixel_near(170, 160, kind == 1 ? 0xEEEEEE : kClear));
        EXPECT_TRUE(pixel_near(120, 160, kind == 2 ? rgb(0, 255, 0) : kind == 1 ? 0xEEEEEE : kClear));
    }
    EXPECT_EQ(s.spinner_angle, -30) << "only the spinner turned";
}

}  // namespace
