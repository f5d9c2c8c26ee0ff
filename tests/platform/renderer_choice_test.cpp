// The renderer of a desktop window, on an X server of the test's own (Xvfb,
// where OpenGL can only be Mesa's software rasteriser): without a graphics
// device SDL's software renderer is taken at once, and OpenGL is never
// loaded; an accelerated renderer that turns out to be a software
// rasteriser is given up for SDL's software renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/plat_display_internal.h"
#include "support/xvfb_server.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Mesa's OpenGL driver keeps a few bytes it never frees once it is unloaded;
// the leak check of the sanitizer build looks away while it is in use.
struct OpenGlDriverAtWork {
#if defined(__SANITIZE_ADDRESS__)
    OpenGlDriverAtWork() { __lsan_disable(); }
    ~OpenGlDriverAtWork() { __lsan_enable(); }
#endif
};

bool opengl_loaded() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    const std::string m = text.str();
    return m.find("libGL.so") != std::string::npos || m.find("libGLX") != std::string::npos ||
           m.find("libEGL") != std::string::npos;
}

bool draws_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The renderer fills its window with a colour and reads it back.
Uint32 filled_pixel(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 10, 200, 30, 255);
    SDL_RenderClear(renderer);
    Uint32 pixel = 0;
    const SDL_Rect one{5, 5, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    return pixel;
}

class RendererChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.running()) << x.problem();
        x.use_from_this_process();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("renderer choice", 0, 0, 240, 320, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    XvfbServer x;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

const Uint32 kGreen = 10u | (200u << 8) | (30u << 16) | (255u << 24);

TEST_F(RendererChoice, WithoutAGraphicsDeviceTheSoftwareRendererComesWithoutOpenGL) {
    renderer = display_window_renderer(window, false);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    EXPECT_TRUE(draws_in_software(renderer));
    EXPECT_TRUE(renderer_is_software_rasteriser(renderer));
    EXPECT_FALSE(opengl_loaded()) << "no OpenGL was tried on the way";
    EXPECT_EQ(filled_pixel(renderer), kGreen);
}

TEST_F(RendererChoice, AnAcceleratedRendererOnASoftwareRasteriserIsReplaced) {
    // SDL's accelerated renderer here is OpenGL on llvmpipe, softpipe or swrast.
    [[maybe_unused]] const OpenGlDriverAtWork driver;
    SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(accelerated, nullptr) << SDL_GetError();
    EXPECT_FALSE(draws_in_software(accelerated));
    EXPECT_TRUE(renderer_is_software_rasteriser(accelerated));
    SDL_DestroyRenderer(accelerated);
    SDL_DestroyWindow(window);
    window = SDL_CreateWindow("renderer choice", 0, 0, 240, 320, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    const Uint32 first_window = SDL_GetWindowID(window);
    renderer = display_window_renderer(window, true);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(SDL_GetWindowID(window), first_window) << "a fresh window for the software renderer";
    EXPECT_TRUE(draws_in_software(renderer));
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "renderer choice");
    EXPECT_EQ(filled_pixel(renderer), kGreen);
}

// SDL's video starts for the window with the environment and the process's
// locale left as they were, whatever LC_ALL held.
TEST(DesktopVideo, StartsWithTheEnvironmentAndTheLocaleAsTheyWere) {
    XvfbServer x;
    ASSERT_TRUE(x.running()) << x.problem();
    x.use_from_this_process();
    ScopedEnvironment environment;
    environment.set("LANG", "C.UTF-8");
    for (const char* lc_all : {static_cast<const char*>(nullptr), "C.UTF-8"}) {
        if (lc_all == nullptr) {
            environment.unset("LC_ALL");
        } else {
            environment.set("LC_ALL", lc_all);
        }
        ASSERT_EQ(display_start_desktop_video(), 0) << SDL_GetError();
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
        if (lc_all == nullptr) {
            EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
        } else {
            EXPECT_STREQ(std::getenv("LC_ALL"), lc_all);
        }
        SDL_Quit();
    }
}

}  // namespace
