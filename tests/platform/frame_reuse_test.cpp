// A frame that draws exactly what the previous one drew is presented from the
// kept pixels instead of being rasterised again. Every case runs the same
// frames twice, once as usual and once with --draw-every-frame, and the
// pictures of the presented frames (and screenshots) must agree byte for
// byte; the count of kept frames tells that the shortcut was taken only where
// nothing changed. The window itself must show each frame once it is
// presented: SDL's software renderer keeps the window's pixels between
// presentations, and a frame that repeats the last is not copied there again
// unless the window's pixels were lost.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/plat_display_internal.h"
#include "support/display_fixture.h"
#include "support/png_reader.h"

namespace {

constexpr int kFrames = 4;

void pixel_sprite(int sprite, int w, int h, const std::function<unsigned(int, int)>& pixel) {
    PlatArr<int> pixels;
    pixels.dim(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixels.at(y * w + x) = static_cast<int>(pixel(x, y));
    }
    ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, w, h), 1);
}

// A 10 x 10 sprite in two colours, with a pink (0xFF00FF) corner that a
// transparent colour of pink takes out.
void checker_sprite(int sprite, unsigned a, unsigned b) {
    pixel_sprite(sprite, 10, 10, [&](int x, int y) {
        if (x < 3 && y < 3) return 0xFFFF00FFu;
        return ((x / 2 + y / 2) % 2) != 0 ? a : b;
    });
}

// A font image of 16 x 16 cells of 4 x 4 pixels; each character's ink is as
// wide as its code modulo 4 plus one, in the colour given.
std::string font_image(int r, int g, int b) {
    TestImage image;
    image.width = 64;
    image.height = 64;
    for (int code = 0; code < 256; ++code) {
        const int cx = (code % 16) * 4, cy = (code / 16) * 4;
        for (int x = 0; x <= code % 4; ++x) {
            for (int y = 0; y < 4; ++y) image.set(cx + x, cy + y, r, g, b);
        }
    }
    return png_bytes(image);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The drawing of a board-like frame: a backdrop, sprites plain, stretched and
// turned, blended rectangles, a line, a polygon and a text.
void scene(int sprite) {
    plat_set_alpha(0);
    plat_fill_rect(0, 0, 240, 320, 0x203040);
    plat_set_alpha(-0.9f);
    plat_fill_rect(10, 10, 80, 72, 0);
    plat_draw_sprite_stretched(sprite, 16, 16, 68, 60);
    plat_set_alpha(-0.5f);
    plat_fill_rect(16, 16, 68, 60, 0x00D7FF);
    plat_set_alpha(0.3f);
    plat_draw_sprite_rotated(sprite, 120, 40, 30);
    plat_set_alpha(0);
    plat_draw_sprite(sprite, 150, 150);
    plat_draw_line(0, 300, 239, 250, 0xFFFFFF);
    plat_poly_begin(-1, 0);
    plat_poly_vertex(100, 200, 0, 0, 0x0000FF);
    plat_poly_vertex(140, 200, 0, 0, 0x00FF00);
    plat_poly_vertex(120, 240, 0, 0, 0xFF0000);
    plat_poly_end();
    plat_print_text(PlatStr("Tembrel 12"), 20, 280, 0);
}

// What the window shows, as R, G, B bytes row by row: the surface SDL's
// software renderer presents into.
RgbPicture window_picture() {
    RgbPicture picture;
    SDL_Surface* shown = SDL_GetWindowSurface(display.window);
    SDL_Surface* rgb = shown != nullptr ? SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    if (rgb == nullptr) {
        picture.error = SDL_GetError();
        return picture;
    }
    picture.width = rgb->w;
    picture.height = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        const unsigned char* row = static_cast<const unsigned char*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
        picture.rgb.insert(picture.rgb.end(), row, row + static_cast<size_t>(rgb->w) * 3);
    }
    SDL_FreeSurface(rgb);
    return picture;
}

// "" when the window shows the frame's picture (the back buffer at scale 1)
// everywhere but in the close box, else the first pixel that differs.
std::string window_shows(const RgbPicture& window, const RgbPicture& frame) {
    if (!window.ok() || !frame.ok()) return window.error + frame.error;
    if (window.width != frame.width || window.height != frame.height) return "another size";
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const bool close_box = x >= frame.width - kCloseBoxSide && y < kCloseBoxSide;
            if (!close_box && !(window.at(x, y) == frame.at(x, y))) {
                return "pixel " + std::to_string(x) + ", " + std::to_string(y) + " differs";
            }
        }
    }
    return "";
}

// The window made smaller and then as large as before, with nothing shown in
// between, as a window manager or a tool may do within one frame.
void resize_away_and_back() {
    int w = 0, h = 0;
    SDL_GetWindowSize(display.window, &w, &h);
    SDL_SetWindowSize(display.window, w / 2, h / 2);
    SDL_SetWindowSize(display.window, w, h);
}

struct Case {
    const char* name;
    // Draws frame n (1..kFrames) and whatever happens before it is presented.
    std::function<void(int n, const std::string& root)> frame;
    int kept;  // frames that keep the pixels of the one before (frames 2..kFrames can)
};

class FrameReuse : public DisplayTest {
  protected:
    // Runs the case's frames and answers the pictures of every presented
    // frame and of the screenshots, in order. The window must show every
    // frame once it has been presented.
    std::vector<std::string> run(const Case& c, bool every_frame, int& kept) {
        const std::string pattern = root + "/frame-%d.png";
        for (int n = 1; n <= kFrames; ++n) std::remove((root + "/shot-" + std::to_string(n) + ".png").c_str());
        start("--fixed-step --capture 1,2,3,4 --capture-to " + pattern + (every_frame ? " --draw-every-frame" : ""));
        std::vector<std::string> pictures;
        for (int n = 1; n <= kFrames; ++n) {
            c.frame(n, root);
            plat_show_frame();
            const std::string frame = root + "/frame-" + std::to_string(n) + ".png";
            EXPECT_EQ(window_shows(window_picture(), read_png_rgb(frame)), "")
                << "the window after frame " << n << (every_frame ? " (every frame drawn)" : "");
        }
        kept = plat_test_frames_reused();
        for (int n = 1; n <= kFrames; ++n) pictures.push_back(read_host_file(root + "/frame-" + std::to_string(n) + ".png"));
        for (int n = 1; n <= kFrames; ++n) {
            const std::string shot = root + "/shot-" + std::to_string(n) + ".png";
            if (host_file_exists(shot)) pictures.push_back(read_host_file(shot));
        }
        return pictures;
    }
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"the same drawing every frame", [](int n, const std::string&) {
             if (n == 1) checker_sprite(5, 0xFF0000FFu, 0xFFFFFFFFu);
             scene(5);
         }, 3},
        {"a rectangle one pixel further in frame 3", [](int n, const std::string&) {
             if (n == 1) checker_sprite(5, 0xFF0000FFu, 0xFFFFFFFFu);
             scene(5);
             plat_fill_rect(n == 3 ? 31 : 30, 100, 20, 20, 0x00FF00);
         }, 1},
        {"another colour in frame 3", [](int n, const std::string&) {
             plat_fill_rect(30, 100, 20, 20, n == 3 ? 0x00FF01 : 0x00FF00);
         }, 1},
        {"another blend strength in frame 3", [](int n, const std::string&) {
             plat_fill_rect(0, 0, 240, 320, 0x808080);
             plat_set_alpha(n == 3 ? -0.6f : -0.5f);
             plat_fill_rect(30, 100, 50, 50, 0x0000FF);
             plat_set_alpha(0);
         }, 1},
        {"the other blend mode in frame 3", [](int n, const std::string&) {
             plat_fill_rect(0, 0, 240, 320, 0x808080);
             plat_set_alpha(n == 3 ? 0.5f : -0.5f);
             plat_fill_rect(30, 100, 50, 50, 0x0000FF);
             plat_set_alpha(0);
         }, 1},
        {"a sprite made again under its number with other pixels", [](int n, const std::string&) {
             if (n == 1) checker_sprite(5, 0xFF0000FFu, 0xFFFFFFFFu);
             if (n == 3) checker_sprite(5, 0xFF00FF00u, 0xFFFFFFFFu);
             scene(5);
         }, 2},
        {"a sprite made again with the same pixels", [](int, const std::string&) {
             // The platform cannot tell the pixels are the same: a new
             // picture is rasterised anew, with the same result.
             checker_sprite(5, 0xFF0000FFu, 0xFFFFFFFFu);
             scene(5);
         }, 0},
        {"a transparent colour for the sprite made again", [](int n, const std::string&) {
             if (n == 3) plat_set_transparent_colour(0xFF00FF);
             if (n == 1 || n == 3) checker_sprite(5, 0xFF0000FFu, 0xFFFFFFFFu);
             plat_set_transparent_colour(-1);
             scene(5);
         }, 2},
        {"a render target drawn into between frames", [](int n, const std::string&) {
             if (n == 1) plat_create_render_target(2, 7, 20, 20);
             if (n == 3) {
                 plat_use_render_target(2);
                 plat_fill_rect(0, 0, 10, 10, 0x0000FF);
                 plat_use_render_target(-1);
             }
             plat_fill_rect(0, 0, 240, 320, 0x404040);
             plat_draw_sprite(7, 50, 50);
         }, 2},
        {"a render target drawn into after its sprite in frame 2", [](int n, const std::string&) {
             // Frame 3 draws what frame 2 drew, but the sprite holds more now.
             if (n == 1) plat_create_render_target(2, 7, 20, 20);
             plat_fill_rect(0, 0, 240, 320, 0x404040);
             plat_draw_sprite(7, 50, 50);
             if (n == 2) {
                 plat_use_render_target(2);
                 plat_fill_rect(5, 5, 10, 10, 0xFF8000);
                 plat_use_render_target(-1);
             }
         }, 1},
        {"a render target drawn into in every frame", [](int n, const std::string&) {
             if (n == 1) plat_create_render_target(2, 7, 20, 20);
             plat_draw_sprite(7, 50, 50);
             plat_use_render_target(2);
             plat_set_alpha(-0.5f);
             plat_fill_rect(0, 0, 20, 20, 0x00FF00);
             plat_set_alpha(0);
             plat_use_render_target(-1);
             plat_draw_sprite(7, 80, 50);
         }, 0},
        {"another clear colour from frame 3", [](int n, const std::string&) {
             if (n == 2) plat_set_clear_colour(0x00FFFF);  // fills frame 2 at once, clears frame 3 on
             plat_fill_rect(30, 100, 20, 20, 0x00FF00);
         }, 1},
        {"the window resized away and back before frame 3", [](int n, const std::string&) {
             if (n == 1) checker_sprite(5, 0xFF0000FFu, 0xFFFFFFFFu);
             if (n == 3) resize_away_and_back();
             scene(5);
         }, 3},
        {"the same text", [](int, const std::string&) { plat_print_text(PlatStr("Hello"), 10, 10, 1); }, 3},
        {"another text in frame 3", [](int n, const std::string&) {
             plat_print_text(PlatStr(n == 3 ? "Hellp" : "Hello"), 10, 10, 1);
         }, 1},
        {"another font in the same slot in frame 3", [](int n, const std::string& root) {
             if (n == 1 || n == 3) {
                 write_file(root + "/font.png", n == 1 ? font_image(255, 0, 0) : font_image(0, 0, 255));
                 ASSERT_EQ(plat_load_font(PlatStr("/font.png"), 4), 1);
             }
             plat_set_font(4);
             plat_print_text(PlatStr("Hello"), 10, 10, 0);
             plat_set_font(0);
         }, 2},
        {"a polygon corner moved in frame 3", [](int n, const std::string&) {
             plat_poly_begin(-1, 1);
             plat_poly_vertex(10, 10, 0, 0, 0x0000FF);
             plat_poly_vertex(100, n == 3 ? 10.5f : 10.0f, 0, 0, 0x00FF00);
             plat_poly_vertex(50, 90, 0, 0, 0xFF0000);
             plat_poly_end();
         }, 1},
        {"a sprite turned further in frame 3", [](int n, const std::string&) {
             if (n == 1) checker_sprite(5, 0xFF0000FFu, 0xFFFFFFFFu);
             plat_draw_sprite_rotozoom(5, 100, 100, n == 3 ? 10.001f : 10.0f, 2.0f);
         }, 1},
        {"a screenshot in frame 2", [](int n, const std::string&) {
             if (n == 1) checker_sprite(5, 0xFF0000FFu, 0xFFFFFFFFu);
             scene(5);
             if (n == 2) plat_save_screenshot(PlatStr("/shot-2.png"));
             plat_draw_sprite(5, 200, 10);
         }, 2},
        {"a screenshot between two halves of the same drawing", [](int n, const std::string&) {
             if (n == 1) checker_sprite(5, 0xFF0000FFu, 0xFFFFFFFFu);
             plat_fill_rect(0, 0, 100, 100, 0x0000FF);
             plat_save_screenshot(PlatStr(("/shot-" + std::to_string(n) + ".png").c_str()));
             plat_draw_sprite(5, 50, 50);
         }, 0},
    };
    return all;
}

TEST_F(FrameReuse, PicturesAreTheSameWithAndWithoutKeepingFrames) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        int kept = 0, kept_when_off = 0;
        const std::vector<std::string> usual = run(c, false, kept);
        if (HasFatalFailure()) return;
        const std::vector<std::string> fresh = run(c, true, kept_when_off);
        if (HasFatalFailure()) return;
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(kept_when_off, 0);
        ASSERT_EQ(usual.size(), fresh.size());
        for (size_t k = 0; k < usual.size(); ++k) {
            EXPECT_FALSE(usual[k].empty()) << "picture " << k;
            EXPECT_TRUE(usual[k] == fresh[k]) << "picture " << k << " differs";
        }
    }
}

// Drawing waits in the frame's list; a render target drawn into later in the
// frame must not change what an earlier drawing of its sprite showed.
TEST_F(FrameReuse, ASpriteDrawnBeforeItsTargetChangesShowsWhatItHeldThen) {
    start("--fixed-step --capture 1 --capture-to " + root + "/f-%d.png");
    plat_create_render_target(1, 9, 4, 4);
    plat_use_render_target(1);
    plat_fill_rect(0, 0, 4, 4, 0x0000FF);
    plat_use_render_target(-1);
    plat_draw_sprite(9, 0, 0);
    plat_use_render_target(1);
    plat_fill_rect(0, 0, 4, 4, 0xFF0000);
    plat_use_render_target(-1);
    plat_draw_sprite(9, 10, 0);
    EXPECT_TRUE(pixel_near(1, 1, 0x0000FF));
    EXPECT_TRUE(pixel_near(11, 1, 0xFF0000));
    plat_show_frame();
    const RgbPicture picture = read_png_rgb(root + "/f-1.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.at(1, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(picture.at(11, 1), (Rgb{0, 0, 255}));
}

// The back buffer keeps the presented frame until the next frame's drawing
// is needed; reading it then sees the next frame's clear, as always.
TEST_F(FrameReuse, AfterAKeptFrameTheBackBufferReadsAsTheNextFrame) {
    start("--fixed-step");
    plat_set_clear_colour(0x102030);
    for (int n = 0; n < 3; ++n) {
        plat_fill_rect(5, 5, 10, 10, 0x00FF00);
        plat_show_frame();
    }
    // The first frame cleared in black and then in the new colour; the second
    // only in the new one, and the third drew the same as the second.
    EXPECT_EQ(plat_test_frames_reused(), 1);
    EXPECT_TRUE(pixel_near(7, 7, 0x102030));
    plat_fill_rect(5, 5, 10, 10, 0x00FF00);
    EXPECT_TRUE(pixel_near(7, 7, 0x00FF00));
    EXPECT_TRUE(pixel_near(20, 20, 0x102030));
}

}  // namespace
