// The window, the back buffer and the frame: opening the display (on the desktop
// or headless) and its fresh start, presenting the frame with the close box,
// and the frame loop's own settings. The pacing and the hold stand in
// plat_pacing.cpp, the headless run options in plat_run_options.cpp.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_internal.h"

DisplayState display;

namespace {

// What the program set for its frames, and how many it has presented; a
// fresh start of the display begins them anew.
struct FrameLoop {
    int clear_colour = 0;
    bool escape_quits = true;
    bool close_box_allowed = true;
    int presented = 0;
};
FrameLoop loop;

bool have_desktop_display() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// A change of the window's size gives it new, empty pixels (SDL's software
// renderer draws into a new window surface), even when a resize away and back
// leaves the size as it was: the kept window pixels are forgotten. Watched as
// SDL makes the event, before it waits in the queue, so that no presentation
// comes in between.
int on_window_event(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT &&
        (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e->window.event == SDL_WINDOWEVENT_RESIZED)) {
        frame_forget_window();
    }
    return 0;
}

void release_display() {
    if (!display.open) return;
    SDL_DelEventWatch(&on_window_event, nullptr);
    if (window_system_lost()) {
        // Any word to the lost window system would come back as its loss
        // again: SDL's window, renderer and textures are left as they are,
        // for the process is ending.
        display.renderer = nullptr;
        display.window = nullptr;
    }
    draw_reset_all();
    fonts_reset_all();
    script_clear();
    display.back_buffer.reset();
    display.current = nullptr;
    if (display.renderer != nullptr) SDL_DestroyRenderer(display.renderer);
    if (display.window != nullptr) SDL_DestroyWindow(display.window);
    display.renderer = nullptr;
    display.window = nullptr;
    display.open = false;
    if (TTF_WasInit() > 0) TTF_Quit();
    if (window_system_lost()) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Opens window, renderer and back buffer. Answers "" or what went wrong.
std::string open_display(bool headless, const char* title, int scale) {
    const int asked_scale = scale;
    if (headless) {
        // Headless drawing needs SDL's framebuffer-only drivers; a named
        // offscreen driver is kept, anything else gives way to the dummy one.
        const char* named = std::getenv("SDL_VIDEODRIVER");
        if (named == nullptr || (std::strcmp(named, "dummy") != 0 && std::strcmp(named, "offscreen") != 0)) {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        // With no audio driver named SDL tries the sound hardware first.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Pixel art stays sharp when scaled; the renderer may batch commands (it
    // flushes them itself before any read-back).
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // A click that brings the window to the front counts as a tap as well.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no headless display could be had: ") + SDL_GetError();
    } else {
        // Only a driver that shows a window will do: SDL would otherwise fall
        // back to drawing offscreen, and the board would run unseen.
        window_prepare_watch();
        std::vector<std::string> drivers;
        const char* named = std::getenv("SDL_VIDEODRIVER");
        if (named != nullptr && named[0] != '\0') {
            drivers.push_back(named);
        } else {
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            if (wayland != nullptr && wayland[0] != '\0') drivers.push_back("wayland");
            drivers.push_back("x11");
        }
        std::string problems;
        bool opened = false;
        for (const std::string& driver : drivers) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
            if (display_start_desktop_video() == 0) {
                opened = true;
                break;
            }
            // SDL says only that X11 is not available.
            const std::string unreachable = driver == "x11" ? window_system_unreachable() : "";
            problems += (problems.empty() ? "" : "; ") + driver + ": " + (unreachable.empty() ? SDL_GetError() : unreachable);
        }
        if (!opened) return "cannot open the display (" + problems + ")";
    }
    const int w = display.width;
    const int h = display.height;
    if (!headless) scale = window_fit_scale(w, h, scale, plat_options.window_scale_asked);
    // Shown even headless: SDL draws nothing for a hidden window's renderer.
    const char* name = title != nullptr ? title : "";
    display.window = headless ? SDL_CreateWindow(name, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w * scale,
                                                 h * scale, 0)
                              : window_open(name, w * scale, h * scale);
    if (display.window == nullptr) {
        std::string problem = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return problem;
    }
    // Headless pictures must come out the same on every machine: always the
    // software renderer there. On the desktop a hardware renderer if there is
    // graphics hardware to draw it.
    if (!headless) display.renderer = display_window_renderer(display.window, host_has_graphics_device());
    if (display.renderer == nullptr && display.window != nullptr) {
        display.renderer = SDL_CreateRenderer(display.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (display.renderer == nullptr) {
        std::string problem = std::string("cannot draw into the window: ") + SDL_GetError();
        SDL_DestroyWindow(display.window);
        display.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return problem;
    }
    SDL_RendererInfo info;
    display.software = SDL_GetRendererInfo(display.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_Texture* back = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (back == nullptr) {
        std::string problem = std::string("cannot make the back buffer: ") + SDL_GetError();
        SDL_DestroyRenderer(display.renderer);
        SDL_DestroyWindow(display.window);
        display.renderer = nullptr;
        display.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return problem;
    }
    display.back_buffer = std::make_shared<PlatTexture>(back, w, h);
    if (!headless) window_watch(display.window);
    SDL_AddEventWatch(&on_window_event, nullptr);
    display.headless = headless;
    display.open = true;
    display.scale = asked_scale;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::fprintf(stderr, "tembrel: no text: %s\n", TTF_GetError());
    }
    plat_register_shutdown(PlatShutdownStage::devices, &release_display);
    return "";
}

// Everything a fresh start has: nothing drawn, default blending, the default
// font, no input, the frame count at 0.
void reset_display_state(int frame_rate) {
    draw_reset_all();
    fonts_reset_all();
    fonts_make_default();
    input_reset();
    script_clear();
    draw_settings_reset();
    loop = FrameLoop{};
    frame_clear(loop.clear_colour);
    // The close box is for devices with a touch screen; the platform asks once.
    loop.close_box_allowed = !plat_program_info(PlatStr("DEVICE")).equals_cstr("SMARTPHONE");
    // The first frame is shown as soon as it is drawn (pacing_presented).
    pacing_start(frame_rate);
}

// The start-up settings' size and frame rate, or the handheld's own where
// the program left them unset.
struct ScreenSettings {
    int width = kScreenWidth;
    int height = kScreenHeight;
    int frame_rate = kFrameRate;
};

ScreenSettings screen_settings() {
    ScreenSettings screen;
    if (plat_settings.screen_width > 0 && plat_settings.screen_height > 0) {
        screen.width = plat_settings.screen_width;
        screen.height = plat_settings.screen_height;
    }
    if (plat_settings.frame_rate > 0) screen.frame_rate = plat_settings.frame_rate;
    return screen;
}

void draw_close_box(int out_w, int out_h) {
    const int sx = out_w / display.width > 0 ? out_w / display.width : 1;
    const int sy = out_h / display.height > 0 ? out_h / display.height : 1;
    const SDL_Rect box{out_w - kCloseBoxSide * sx, 0, kCloseBoxSide * sx, kCloseBoxSide * sy};
    SDL_SetRenderDrawBlendMode(display.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(display.renderer, 64, 64, 64, 255);
    SDL_RenderFillRect(display.renderer, &box);
    SDL_SetRenderDrawColor(display.renderer, 230, 230, 230, 255);
    SDL_RenderDrawRect(display.renderer, &box);
    // The cross, as thick as one back-buffer pixel is wide.
    const int m = 4 * sx;
    const int x0 = box.x + m, x1 = box.x + box.w - 1 - m;
    const int y0 = box.y + m, y1 = box.y + box.h - 1 - m;
    for (int t = 0; t < sx; ++t) {
        SDL_RenderDrawLine(display.renderer, x0 + t, y0, x1 + t - sx + 1, y1);
        SDL_RenderDrawLine(display.renderer, x1 - t, y0, x0 - t + sx - 1, y1);
    }
}

// Presents the frame as soon as it is due, and counts it.
void present_when_due() {
    const bool kept = frame_finish();
    const bool late = pacing_wait_until_due();
    display_present(kept);
    pacing_presented(late, plat_clock_now_ms());
    ++loop.presented;
}

// The input that came while the frame was shown: Esc or a tap on the close
// box ends the program when the escape exit is on, and an inactive window
// holds it inside the frame until the window is back.
void take_input_of_the_frame() {
    input_dispatch_for_frame(loop.presented);
    if (!display.open) return;
    if (loop.escape_quits && input_take_escape_request()) {
        plat_end();
        return;
    }
    if (input_window_inactive()) pacing_hold_while_inactive();
}

// Runs headless when asked, when SDL is told to draw off screen, or when
// there is no desktop display to show a window on.
bool choose_headless() {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    const bool headless_driver = named != nullptr && (std::strcmp(named, "dummy") == 0 || std::strcmp(named, "offscreen") == 0);
    const bool headless = plat_options.headless || headless_driver || !have_desktop_display();
    if (headless && !plat_options.headless && !headless_driver) {
        // Nothing will be seen: say why, so a run without a desktop is no mystery.
        std::fprintf(stderr,
                     "tembrel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless "
                     "(Ctrl-C ends it; --frames N stops it after N frames)\n");
    }
    return headless;
}

}  // namespace

std::string display_start(const DisplayStart& start, bool& opened) {
    opened = false;
    const ScreenSettings screen = screen_settings();
    const bool size_changed = display.width != screen.width || display.height != screen.height;
    if (display.open && (display.headless != start.headless || size_changed || display.scale != start.scale)) {
        release_display();
    }
    display.width = screen.width;
    display.height = screen.height;
    if (!display.open) {
        const std::string problem = open_display(start.headless, start.title, start.scale);
        if (!problem.empty()) return problem;
    }
    opened = true;
    reset_display_state(screen.frame_rate);
    return run_options_apply();
}

void display_restore_target() {
    if (display.open) SDL_SetRenderTarget(display.renderer, display.current);
}

bool display_read_rgba(SDL_Texture* texture, int x, int y, int w, int h, unsigned char* out) {
    if (!display.open || texture == nullptr) return false;
    if (texture == display.back_buffer->texture) frame_flush();
    SDL_SetRenderTarget(display.renderer, texture);
    const SDL_Rect area{x, y, w, h};
    const int rc = SDL_RenderReadPixels(display.renderer, &area, SDL_PIXELFORMAT_RGBA32, out, w * 4);
    display_restore_target();
    return rc == 0;
}

// From a frame's presentation until the next frame's drawing first reaches
// the back buffer (nothing in plat_show_frame after the presentation makes
// it), the back buffer still holds the presented frame, so that a repaint can
// show it again.
void display_present(bool kept) {
    SDL_SetRenderTarget(display.renderer, nullptr);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(display.renderer, &out_w, &out_h);
    if (!frame_window_holds(kept, out_w, out_h, display_close_box_active())) {
        SDL_RenderSetViewport(display.renderer, nullptr);
        SDL_SetTextureBlendMode(display.back_buffer->texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(display.back_buffer->texture, 255);
        SDL_SetTextureColorMod(display.back_buffer->texture, 255, 255, 255);
        SDL_RenderCopy(display.renderer, display.back_buffer->texture, nullptr, nullptr);
        if (display_close_box_active()) draw_close_box(out_w, out_h);
    }
    SDL_RenderPresent(display.renderer);
    display_restore_target();
}

bool display_close_box_active() { return display.open && loop.escape_quits && loop.close_box_allowed; }

int display_frames_presented() { return loop.presented; }

void plat_global_init(void*, int, const char* app_name) {
    const bool headless = choose_headless();
    // Headless nothing is shown, and a scaled copy of every frame would only
    // cost time: the window there is as large as the back buffer.
    bool opened = false;
    const std::string problem = display_start({app_name, headless, headless ? 1 : plat_options.window_scale}, opened);
    if (!problem.empty()) {
        std::fprintf(stderr, "tembrel: %s\n", problem.c_str());
        std::exit(opened ? 2 : 1);
    }
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    plat_seed_random(static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(wall).count()));
    plat_sound_init();
}

void plat_show_frame() {
    if (!display.open) return;
    present_when_due();
    run_capture_presented(loop.presented);
    frame_begin(loop.clear_colour);
    if (run_step_after_frame(loop.presented)) {
        plat_end();
        return;
    }
    take_input_of_the_frame();
}

void plat_set_escape_quits(int on) {
    loop.escape_quits = on != 0;
    input_take_escape_request();  // an Esc from before the switch does not count
}

void plat_screen_size(float& width, float& height) {
    if (display.open) {
        width = static_cast<float>(display.width);
        height = static_cast<float>(display.height);
        return;
    }
    width = static_cast<float>(plat_settings.screen_width > 0 ? plat_settings.screen_width : display.width);
    height = static_cast<float>(plat_settings.screen_height > 0 ? plat_settings.screen_height : display.height);
}

// The display keeps the size it was opened with (the start-up settings):
// nothing on this platform would ever read a wanted size.
void plat_set_screen_size(int, int, int) {}

void plat_set_clear_colour(int colour) {
    loop.clear_colour = colour & 0xFFFFFF;
    if (!display.open) return;
    frame_clear(loop.clear_colour);
}

void plat_display_switch_noop(int) {}

void plat_desktop_option(float) {}
