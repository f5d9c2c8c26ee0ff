// Image files: loading PNG, JPEG and BMP written byte by byte in the tests,
// missing and broken files, screenshots (checked by pngcheck and read back),
// and the pictures of chosen frames of a headless run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/display_fixture.h"
#include "support/hostile_files.h"

namespace {

// Checks how the display layer turns image files into sprites and the back buffer into image
// files. A typical test writes bytes to the host folder under root, loads them by device path into
// a numbered sprite slot, draws the slot and samples pixels. The screenshot tests go the other
// way: they draw, save, and mostly load the saved file back. The back buffer, the slots and
// plat_error_code are shared state, so backgrounds are filled before drawing, and tests that check
// a failure's code set it to 0 first. They rely on plat_set_clear_colour filling the current
// target at once.
class Images : public DisplayTest {};

// Four pixels in a row, one of each colour, on top of a second row.
TestImage four_colours() {
    TestImage image{4, 2, {}};
    image.set(0, 0, 255, 0, 0);
    image.set(1, 0, 0, 255, 0);
    image.set(2, 0, 0, 0, 255);
    image.set(3, 0, 255, 0, 255);  // magenta
    // A ramp that differs from the row above, so swapped rows are noticed. At x = 3 it gives (30,
    // 60, 90), the value expect_four_colours_at looks for.
    for (int x = 0; x < 4; ++x) image.set(x, 1, 10 * x, 20 * x, 30 * x);
    return image;
}

// Samples a drawn four_colours() whose top left corner is at (x, y). The last check reads the
// second row, so it also catches a load that flips the image or gets the length of a row wrong.
void expect_four_colours_at(int x, int y, bool magenta_shows) {
    EXPECT_TRUE(pixel_near(x, y, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(x + 1, y, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(x + 2, y, rgb(0, 0, 255)));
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
        // The folder is set with a backslash and the file is then named without a path, so this
        // also covers relative names on the device side.
        plat_set_current_dir(PlatStr("\\Media"));
        // Refilling the background in each round wipes the PNG's pixels, which the BMP drawn at
        // the same place could otherwise pass off as its own.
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
    // JPEG is lossy, so the colours are compared with a margin of 12 instead of the default one.
    EXPECT_TRUE(pixel_near(3, 3, rgb(255, 0, 0), 12));
    EXPECT_TRUE(pixel_near(12, 3, rgb(0, 0, 255), 12));
    EXPECT_TRUE(pixel_near(8, 12, rgb(0, 255, 0), 12));
}

TEST_F(Images, ThePngsOwnAlphaAndTheTransparentColourBothLetTheScreenShow) {
    TestImage image = four_colours();
    image.set(1, 0, 0, 255, 0, 0);  // green made fully transparent in the file
    write_host_file(root + "/alpha.png", png_bytes(image));
    write_host_file(root + "/plain.bmp", bmp_bytes(four_colours()));
    // Magenta has equal red and blue parts, so this number means the same colour whichever of the
    // two comes first.
    plat_set_transparent_colour(0xFF00FF);  // magenta
    ASSERT_EQ(plat_load_sprite(PlatStr("/alpha.png"), 1), 1);
    ASSERT_EQ(plat_load_sprite(PlatStr("/plain.bmp"), 2), 1);
    // The transparent colour is switched off before anything is drawn, yet magenta must still let
    // the background through. That ties the colour to the moment of loading, not of drawing.
    plat_set_transparent_colour(-1);
    plat_set_clear_colour(rgb(1, 100, 1));
    plat_draw_sprite(1, 10, 10);
    plat_draw_sprite(2, 10, 20);
    EXPECT_TRUE(pixel_near(10, 10, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(11, 10, rgb(1, 100, 1))) << "alpha 0 in the file";
    EXPECT_TRUE(pixel_near(13, 10, rgb(1, 100, 1))) << "the transparent colour";
    EXPECT_TRUE(pixel_near(13, 20, rgb(1, 100, 1))) << "the transparent colour in a BMP";
    // Blue in the BMP stays opaque: the transparent colour removes the pixels that match it and
    // leaves their neighbours.
    EXPECT_TRUE(pixel_near(12, 20, rgb(0, 0, 255)));
}

// PNG stores its integers with the highest byte first. For example 100000 is 0x000186A0 and
// becomes the bytes 00 01 86 A0.
std::string be32(uint32_t v) {
    std::string s;
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// The chunks of a PNG that do not change its pixels are dropped before libpng
// reads them; those that do still count: gamma, palette and transparency.
TEST_F(Images, APngsTextAndOtherChunksAreLeftUnreadAndItsPixelsStayAsTheyWere) {
    using hostile::png;
    using hostile::png_chunk;
    const std::string grey_row("\x80\x80", 2);
    // gAMA holds the gamma times 100000, so this one says 1.0, linear samples. A grey of 128 is
    // then 0.502 of full light, and 0.502 to the power 1/2.2 is about 0.73, or 186 to 187 of 255.
    // The margin of 2 used below covers the rounding.
    const std::string linear = png_chunk("gAMA", be32(100000));
    // The lengths are given by hand because the text holds zero bytes; built from the bare
    // literal, the tEXt string would stop after "Title".
    const std::string unread = png_chunk("tEXt", std::string("Title\0a picture", 15)) + hostile::png_text_chunks(2) +
                               png_chunk("iTXt", std::string("Comment\0\0\0\0\0words", 18)) +
                               png_chunk("tIME", std::string("\x07\xe8\x01\x02\x03\x04\x05", 7)) +
                               png_chunk("pHYs", be32(2835) + be32(2835) + std::string(1, '\x01')) +
                               png_chunk("prVt", "private");
    // The same chunks after the image data, where libpng meets them at the end.
    auto with_chunks_at_the_end = [&](const std::string& file) {
        // The last 12 bytes of a PNG are its IEND chunk: 4 for the length, 4 for the type, no data
        // and 4 for the checksum. The extra chunks go in just before it.
        return file.substr(0, file.size() - 12) + unread + file.substr(file.size() - 12);
    };
    const std::string palette = png_chunk("PLTE", std::string("\xff\x00\x00\x00\x00\xff", 6));
    // One alpha per palette entry: red stays opaque and blue becomes clear. If this chunk were
    // dropped with the unread ones, the right pixel would be blue instead of the background.
    const std::string opaque_then_clear = png_chunk("tRNS", std::string("\xff\x00", 2));
    struct Case {
        const char* what;
        std::string file;
        int left, right;  // the two pixels drawn on a background of rgb(0, 90, 0)
    };
    const int background = rgb(0, 90, 0);
    const int plain = rgb(128, 128, 128);
    // Linear 128 in the screen's encoding, as libpng makes it: about 187.
    const int encoded = rgb(187, 187, 187);
    // The files with unread chunks expect the same pixels as their counterparts without them. The
    // chunks stand before, between and after those that count, so dropping must work at each of
    // these places. PLTE has to stay ahead of tRNS, as the format demands.
    const Case cases[] = {
        {"grey", png(2, 1, 8, 0, grey_row), plain, plain},
        {"grey with unread chunks", png(2, 1, 8, 0, grey_row, unread), plain, plain},
        {"grey with unread chunks after the data", with_chunks_at_the_end(png(2, 1, 8, 0, grey_row)), plain, plain},
        {"linear grey", png(2, 1, 8, 0, grey_row, linear), encoded, encoded},
        {"linear grey with unread chunks", png(2, 1, 8, 0, grey_row, unread + linear + unread), encoded, encoded},
        {"palette with transparency and unread chunks",
         png(2, 1, 8, 3, std::string("\x00\x01", 2), palette + unread + opaque_then_clear), rgb(255, 0, 0), background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_host_file(root + "/chunks.png", c.file);
        ASSERT_EQ(plat_load_sprite(PlatStr("/chunks.png"), 5), 1);
        plat_set_clear_colour(background);
        plat_draw_sprite(5, 20, 30);
        EXPECT_TRUE(pixel_near(20, 30, c.left, 2));
        EXPECT_TRUE(pixel_near(21, 30, c.right, 2));
    }
    // A chunk that does not fit in the file is left for libpng to refuse.
    std::string cut = png(2, 1, 8, 0, grey_row, png_chunk("tEXt", "a long text"));
    // 33 bytes are the signature (8) and the IHDR chunk (25). The 12 after them hold the length
    // and type of tEXt and 4 bytes of its text, though the length announces 11.
    cut.resize(33 + 12);
    write_host_file(root + "/cut.png", cut);
    EXPECT_EQ(plat_load_sprite(PlatStr("/cut.png"), 5), 0);
}

// Scans are counted by markers, as the decoder meets them: bytes that look
// like a scan's marker inside another segment are not one.
TEST_F(Images, AJpegIsRefusedForItsScansOnlyWhereTheyAreScans) {
    std::string comment;
    // FF DA is the marker that starts a scan. A search through the raw bytes would find 300 scans
    // too many here.
    for (int i = 0; i < 300; ++i) comment += "\xff\xda";
    std::string with_comment = jpeg_quadrants_bytes();
    // The comment segment goes right behind the two bytes of the start marker. Its length field
    // counts itself: 600 bytes of text give 602, written as 02 5A.
    with_comment.insert(2, "\xff\xfe" + std::string(1, static_cast<char>((comment.size() + 2) >> 8)) +
                               std::string(1, static_cast<char>((comment.size() + 2) & 0xFF)) + comment);
    write_host_file(root + "/comment.jpg", with_comment);
    ASSERT_EQ(plat_load_sprite(PlatStr("/comment.jpg"), 0), 1);
    plat_set_clear_colour(0);
    plat_draw_sprite(0, 0, 0);
    EXPECT_TRUE(pixel_near(3, 3, rgb(255, 0, 0), 12));
    EXPECT_TRUE(pixel_near(8, 12, rgb(0, 255, 0), 12));
    // As many scans as the bound allows load; one more is refused.
    for (int scans : {plat_max_jpeg_scans, plat_max_jpeg_scans + 1}) {
        write_host_file(root + "/scans.jpg", hostile::jpeg_progressive_scans(32, 16, scans));
        // Cleared in each round, so that the code read below belongs to this load.
        plat_error_code = 0;
        EXPECT_EQ(plat_load_sprite(PlatStr("/scans.jpg"), 1), scans <= plat_max_jpeg_scans ? 1 : 0) << scans;
        EXPECT_EQ(plat_error_code, scans <= plat_max_jpeg_scans ? 0 : 3) << scans;
    }
    // The last load into slot 1 was the refused one, so the size found here is what the accepted
    // file left behind.
    float w = 0, h = 0;
    plat_sprite_size(1, w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
}

// An uncompressed BMP must hold its rows, or it is refused before anything is
// allocated; the reader's own leniency about the last row stays.
TEST_F(Images, AnUncompressedBmpThatDoesNotHoldItsRowsIsRefused) {
    // Builds a BMP whose header describes the whole image and then takes cut bytes off its end.
    // Rows are padded to a multiple of 4: 3 pixels of 24 bits use 9 bytes of 12, and 9 pixels of 1
    // bit use 2 of 4.
    auto bmp = [](int width, int height, int bits, size_t cut) {
        const int row = (width * bits + 7) / 8, stride = (row + 3) / 4 * 4;
        const int colours = bits <= 8 ? 1 << bits : 0;
        // The pixels follow the file header (14 bytes), the info header (40) and 4 bytes per
        // palette colour. With 1 bit there are 2 colours, so they start at 62.
        const uint32_t offset = 54 + 4 * colours;
        std::string out = "BM";
        auto le = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        le(offset + stride * height, 4);
        le(0, 4);
        le(offset, 4);
        le(40, 4);
        le(static_cast<uint32_t>(width), 4);
        le(static_cast<uint32_t>(height), 4);
        le(1, 2);
        le(static_cast<uint32_t>(bits), 2);
        // Six zero fields end the header. The first is the compression, where 0 means none; the
        // zero for colours used means the full palette of the bit depth.
        for (int i = 0; i < 6; ++i) le(0, 4);
        // A palette entry is stored as blue, green, red and a spare byte, so 0x0000FF written low
        // byte first is blue. The other entries are white.
        for (int i = 0; i < colours; ++i) le(i == 0 ? 0x0000FFu : 0xFFFFFFu, 4);
        out += std::string(static_cast<size_t>(stride * height), '\0');
        out.resize(out.size() - cut);
        return out;
    };
    struct Case {
        const char* what;
        std::string file;
        int answer;
    };
    // A cut of 3 takes just the padding of the 24-bit file, which is still refused, while the
    // 1-bit file may lose its 2 bytes of padding. One byte more takes the ninth pixel with it. The
    // last file announces 4096 x 4096 x 4 bytes, 64 MiB, that it does not hold.
    const Case cases[] = {
        {"24-bit, whole", bmp(3, 2, 24, 0), 1},
        {"24-bit, the last row's padding missing", bmp(3, 2, 24, 3), 0},
        {"24-bit, a row missing", bmp(3, 2, 24, 12), 0},
        {"32-bit, a byte missing", bmp(3, 2, 32, 1), 0},
        {"1-bit, the last row's padding missing", bmp(9, 2, 1, 2), 1},
        {"1-bit, a pixel of the last row missing", bmp(9, 2, 1, 3), 0},
        {"32-bit 4096 x 4096 of no pixels", hostile::bmp32_without_pixels(4096, 4096), 0},
    };
    for (const Case& c : cases) {
        write_host_file(root + "/rows.bmp", c.file);
        EXPECT_EQ(plat_load_sprite(PlatStr("/rows.bmp"), 2), c.answer) << c.what;
        if (c.answer == 0) continue;
        // The rows hold zeros: black, or the palette's first colour (blue).
        plat_set_clear_colour(rgb(0, 90, 0));
        plat_draw_sprite(2, 40, 40);
        // The expected colour is chosen by the start of the case's name, so a new 1-bit case must
        // begin with "1-bit" as well.
        EXPECT_TRUE(pixel_near(41, 41, std::string(c.what).find("1-bit") == 0 ? rgb(0, 0, 255) : rgb(0, 0, 0))) << c.what;
    }
}

TEST_F(Images, AMissingOrBrokenFileSetsErrorThreeAndTheProgramGoesOn) {
    write_host_file(root + "/broken.png", std::string("\x89PNG\r\n\x1a\nnot really", 18));
    write_host_file(root + "/text.png", "hello, this is no picture");
    write_host_file(root + "/kept.bmp", bmp_bytes(four_colours()));
    // Slot 4 gets a good picture first. The failing loads below aim at the same slot, and its
    // width of 4 shows that they left it alone.
    ASSERT_EQ(plat_load_sprite(PlatStr("/kept.bmp"), 4), 1);
    struct Case {
        const char* file;
    };
    // No such file, a PNG signature with no chunks behind it, plain text, a folder and an empty
    // name: three ways of loading must answer 0 to each without throwing.
    const Case cases[] = {{"/missing.png"}, {"/broken.png"}, {"/text.png"}, {"/Media"}, {""}};
    for (const Case& c : cases) {
        plat_error_code = 0;
        EXPECT_NO_THROW({
            EXPECT_EQ(plat_load_sprite(PlatStr(c.file), 4), 0) << c.file;
            EXPECT_EQ(plat_load_anim(PlatStr(c.file), 4, 2, 2), 0) << c.file;
            EXPECT_EQ(plat_load_sprite_flagged(PlatStr(c.file), 4), 0) << c.file;
        });
        EXPECT_EQ(plat_error_code, 3) << c.file;
        float w = 0, h = 0;
        plat_sprite_size(4, w, h);
        EXPECT_EQ(w, 4) << "the sprite keeps what it held: " << c.file;
    }
    plat_error_code = 0;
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
    // Starts at -1 so that a command that leaves it unset does not look like success.
    int status = -1;
    const std::string report = run_command("pngcheck '" + file + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("240x320"), std::string::npos) << report;

    // Black wipes the drawing, so the colours found afterwards come from the saved file.
    plat_set_clear_colour(0);
    ASSERT_EQ(plat_load_sprite(PlatStr("qelvot_screenshot_5.png"), 8), 1);
    plat_draw_sprite(8, 0, 0);
    EXPECT_TRUE(pixel_near(10, 10, rgb(250, 0, 0)));
    EXPECT_TRUE(pixel_near(200, 300, rgb(0, 0, 250)));
    // The top right quarter was not drawn on, so the file must hold the background there.
    EXPECT_TRUE(pixel_near(200, 10, rgb(20, 40, 60)));
}

TEST_F(Images, AScreenshotOfARenderTargetStillShowsTheBackBuffer) {
    plat_set_clear_colour(rgb(0, 90, 0));
    plat_create_render_target(0, 1, 16, 16);
    plat_use_render_target(0);
    // This fills the render target, not the back buffer. If the screenshot took the target, the
    // pixel checked at the end would be rgb(90, 0, 0).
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
    for (const char* name : {"/shot.jpg", "/shot2.JPEG"}) {
        ASSERT_EQ(plat_save_screenshot(PlatStr(name)), 1) << name;
        const std::string bytes = read_host_file(root + name);
        // The substr calls below need at least two bytes; an empty file would make the second one
        // throw.
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(bytes.substr(0, 3), std::string("\xFF\xD8\xFF", 3)) << "JPEG start of image";
        EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\xFF\xD9", 2)) << "JPEG end of image";
    }
    plat_set_clear_colour(0);
    ASSERT_EQ(plat_load_sprite(PlatStr("/shot.jpg"), 3), 1);
    plat_draw_sprite(3, 0, 0);
    // Both points lie 50 rows or more from the border at y = 100, where JPEG blurs the two colours
    // into each other.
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
    // Saving must not create the folders its path lacks.
    EXPECT_FALSE(host_file_exists(root + "/No Such Folder"));
    EXPECT_TRUE(pixel_near(5, 5, rgb(1, 2, 3))) << "the back buffer is untouched";
}

TEST_F(Images, ChosenFramesOfAHeadlessRunAreSavedBeforeTheyAreCleared) {
    const std::string pattern = root + "/frame-%d.png";
    start("--fixed-step --frames 3 --capture 2,3 --capture-to " + pattern);
    const int colours[3] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
    bool ended = false;
    try {
        // Five rounds are allowed although the run stops at three, so that leaving the loop by
        // itself would be seen as a failure. The loop counts from 0 and the options from 1: frame
        // 2 is the green one.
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
        // The comma runs the command first, which fills status, and then hands status to the
        // comparison.
        EXPECT_EQ((run_command("pngcheck -q '" + file + "' 2>&1", &status), status), 0);
    }
    // The end released the display; read the pictures back on a fresh one.
    start("");
    for (int frame : {2, 3}) {
        const std::string device = "/frame-" + std::to_string(frame) + ".png";
        ASSERT_EQ(plat_load_sprite(PlatStr(device.c_str()), 1), 1);
        plat_draw_sprite(1, 0, 0);
        EXPECT_TRUE(pixel_near(100, 100, colours[frame - 1])) << "frame " << frame;
    }
}

TEST_F(Images, BadCaptureOptionsAreRefused) {
    struct Case {
        const char* options;
        const char* says;
    };
    // In order: an item that is no number, frame 0 although frames count from 1, an empty item, no
    // target for the pictures, and a target without %d to take the frame's number.
    const Case cases[] = {
        {"--capture 1,x --capture-to /tmp/f-%d.png", "--capture"},
        {"--capture 0 --capture-to /tmp/f-%d.png", "--capture"},
        {"--capture 1,,2 --capture-to /tmp/f-%d.png", "--capture"},
        {"--capture 1", "--capture-to"},
        {"--capture 1 --capture-to /tmp/frame.png", "%d"},
    };
    for (const Case& c : cases) {
        const PlatStr problem = plat_test_start_headless(c.options);
        EXPECT_NE(std::string(problem.c_str()).find(c.says), std::string::npos) << c.options << ": " << problem.c_str();
    }
}

}  // namespace
