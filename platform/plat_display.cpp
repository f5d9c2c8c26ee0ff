// The window, the back buffer and the frame: opening the display (on the desktop
// or headless), presenting, clearing, pacing to the frame rate, holding while
// the window is inactive, the escape exit with its close box, and the headless
// run options (a stop after N frames, pictures of chosen frames, the fixed-step
// clock, the input script).
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_internal.h"
#include "plat_test.h"

DisplayState display;

namespace {

// What the run options asked for, applied when the display opens.
struct RunSettings {
    bool fixed_step = false;
    int stop_after_frames = 0;
    std::set<int> capture_frames;
    std::string capture_pattern;
};
RunSettings run;

int window_scale = 2;
double frame_interval_ms = 1000.0 / 60.0;
int clear_colour = 0;
bool escape_quits = true;
bool close_box_allowed = true;
int frames_presented = 0;
double last_present_ms = 0.0;
double last_frame_ms = 0.0;
double pace_due_ms = -1.0;  // when the next frame is to be presented; below 0: at once
bool pacing_from_start = false;  // the frame about to be presented is the first since the display opened
int wanted_width = 0;
int wanted_height = 0;

constexpr double kSleepWhileAboveMs = 7.0;
constexpr int kInactivePollMs = 100;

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
    window_scale = scale;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::fprintf(stderr, "tembrel: no text: %s\n", TTF_GetError());
    }
    plat_register_shutdown(PlatShutdownStage::devices, &release_display);
    return "";
}

// Everything a fresh start has: nothing drawn, default blending, the default
// font, no input, the frame count at 0.
void reset_display_state() {
    draw_reset_all();
    fonts_reset_all();
    fonts_make_default();
    input_reset();
    script_clear();
    plat_set_alpha(0);
    transparent_colour = -1;
    display.current_target = -1;
    display.current = display.back_buffer->texture;
    SDL_SetRenderTarget(display.renderer, display.current);
    clear_colour = 0;
    frame_clear(clear_colour);
    escape_quits = true;
    // The close box is for devices with a touch screen; the platform asks once.
    close_box_allowed = !plat_program_info(PlatStr("DEVICE")).equals_cstr("SMARTPHONE");
    frames_presented = 0;
    last_present_ms = plat_clock_now_ms();
    last_frame_ms = 0.0;
    // The first frame is shown as soon as it is drawn (schedule_next_frame).
    pace_due_ms = -1.0;
    pacing_from_start = true;
}

std::string read_text_file(const std::string& path, bool& ok) {
    std::vector<unsigned char> bytes;
    ok = read_host_bytes(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

bool parse_frame_list(const std::string& text, std::set<int>& out) {
    out.clear();
    std::string piece;
    std::stringstream list(text);
    while (std::getline(list, piece, ',')) {
        if (piece.empty()) return false;
        char* end = nullptr;
        const long v = std::strtol(piece.c_str(), &end, 10);
        if (*end != '\0' || v < 1 || v > 100000000) return false;
        out.insert(static_cast<int>(v));
    }
    return !out.empty();
}

// The headless run options of plat_options. Answers "" or the problem.
std::string apply_run_options() {
    run = RunSettings{};
    if (!plat_options.script_path.empty()) {
        bool ok = false;
        const std::string text = read_text_file(plat_options.script_path, ok);
        if (!ok) return "--script " + plat_options.script_path + ": cannot be read";
        std::vector<ScriptEvent> events;
        const std::string problem = script_parse(text, events);
        if (!problem.empty()) return "--script " + plat_options.script_path + ": " + problem;
        script_install(std::move(events));
    }
    if (!plat_options.capture_frames.empty()) {
        if (!parse_frame_list(plat_options.capture_frames, run.capture_frames)) {
            return "--capture needs frame numbers 1 or above separated by commas (" + plat_options.capture_frames + ")";
        }
        if (plat_options.capture_pattern.empty()) return "--capture needs --capture-to PATTERN";
    }
    if (!plat_options.capture_pattern.empty() && plat_options.capture_pattern.find("%d") == std::string::npos) {
        return "--capture-to needs %d in the path for the frame number (" + plat_options.capture_pattern + ")";
    }
    run.capture_pattern = plat_options.capture_pattern;
    run.stop_after_frames = plat_options.stop_after_frames;
    run.fixed_step = plat_options.fixed_step;
    frame_allow_reuse(!plat_options.draw_every_frame);
    // The fixed-step clock starts at 0, so that a headless run with it sees the
    // same times, seeds the same random numbers and draws the same frames
    // every time.
    if (run.fixed_step) plat_clock_freeze_at(0);
    return "";
}

std::string capture_path(int frame) {
    std::string path = run.capture_pattern;
    const std::string number = std::to_string(frame);
    for (size_t at = path.find("%d"); at != std::string::npos; at = path.find("%d", at + number.size())) {
        path.replace(at, 2, number);
    }
    return path;
}

void capture_back_buffer(int frame) {
    const int w = display.width, h = display.height;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    const std::string path = capture_path(frame);
    // The pattern is the user's own host path, not a device path.
    bool ok = display_read_rgba(display.back_buffer->texture, 0, 0, w, h, rgba.data());
    FILE* f = ok ? std::fopen(path.c_str(), "wb") : nullptr;
    if (f != nullptr) {
        ok = image_write_png(f, rgba.data(), w, h);
        ok = std::fclose(f) == 0 && ok;
        if (!ok) std::remove(path.c_str());
    }
    if (!ok || f == nullptr) std::fprintf(stderr, "tembrel: cannot save frame %d as %s\n", frame, path.c_str());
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

// Shows the back buffer in the window; `kept` tells that it holds the frame
// the window last showed (frame_finish). From a frame's presentation until
// the next frame's drawing first reaches the back buffer (nothing in
// plat_show_frame after the presentation makes it), the back buffer still
// holds the presented frame, so that a repaint can show it again with
// present_back_buffer(false).
void present_back_buffer(bool kept) {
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

void sleep_ms(double ms) {
    if (ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

// Waits until the frame about to be presented is due: one sleep while more
// than 7 ms remain, then one for the rest (each wake-up of an idle board costs
// a little). Answers whether the frame came late, after the time it was due:
// it is then presented at once, without a wait.
bool wait_until_due() {
    // A driven clock does not move by waiting: each frame is shown as drawn.
    if (plat_clock_is_manual() || pace_due_ms < 0) return true;
    double remaining = pace_due_ms - plat_clock_now_ms();
    if (remaining < 0) return true;
    while (remaining > kSleepWhileAboveMs) {
        sleep_ms(remaining - kSleepWhileAboveMs);
        remaining = pace_due_ms - plat_clock_now_ms();
    }
    while (remaining > 0) {
        sleep_ms(remaining);
        remaining = pace_due_ms - plat_clock_now_ms();
    }
    return false;
}

// The frame after one presented at `presented_ms` is due an interval after
// the one just shown was due, so that the waits' small overshoots do not add
// up; after a late frame, an interval after its presentation: the lost time is
// not made up for by shorter frames, and no frame is ever skipped.
//
// The frame after the first one that comes within an interval of the
// platform's start is due an interval after that start, so that the start-up
// work hides inside the first interval; a later fresh start is simply paced
// from its first frame.
void schedule_next_frame(bool late, double presented_ms) {
    const double started_ms = plat_clock_is_manual() ? 0.0 : plat_clock_start_ms();
    if (pacing_from_start && presented_ms - started_ms < frame_interval_ms) {
        pace_due_ms = started_ms + frame_interval_ms;
    } else {
        pace_due_ms = late ? presented_ms + frame_interval_ms : pace_due_ms + frame_interval_ms;
    }
    pacing_from_start = false;
}

}  // namespace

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

bool display_close_box_active() { return display.open && escape_quits && close_box_allowed; }

int display_frames_presented() { return frames_presented; }

void plat_global_init(void*, int, const char* app_name) {
    if (plat_settings.screen_width > 0 && plat_settings.screen_height > 0) {
        display.width = plat_settings.screen_width;
        display.height = plat_settings.screen_height;
    }
    frame_interval_ms = 1000.0 / (plat_settings.frame_rate > 0 ? plat_settings.frame_rate : 60);
    if (!display.open) {
        const char* named = std::getenv("SDL_VIDEODRIVER");
        const bool headless_driver = named != nullptr && (std::strcmp(named, "dummy") == 0 || std::strcmp(named, "offscreen") == 0);
        const bool headless = plat_options.headless || headless_driver || !have_desktop_display();
        if (headless && !plat_options.headless && !headless_driver) {
            // Nothing will be seen: say why, so a run without a desktop is no mystery.
            std::fprintf(stderr,
                         "tembrel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless "
                         "(Ctrl-C ends it; --frames N stops it after N frames)\n");
        }
        // Headless nothing is shown, and a scaled copy of every frame would only
        // cost time: the window there is as large as the back buffer.
        const std::string problem = open_display(headless, app_name, headless ? 1 : plat_options.window_scale);
        if (!problem.empty()) {
            std::fprintf(stderr, "tembrel: %s\n", problem.c_str());
            std::exit(1);
        }
    }
    reset_display_state();
    const std::string problem = apply_run_options();
    if (!problem.empty()) {
        std::fprintf(stderr, "tembrel: %s\n", problem.c_str());
        std::exit(2);
    }
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    plat_seed_random(static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(wall).count()));
    plat_sound_init();
}

namespace {

// While the window is minimised or has lost the focus the program is held
// here, inside the frame, looking every 100 ms whether the window is back
// (its input meanwhile is dropped, plat_input.cpp). The hold begins and ends
// in this routine alone.
void hold_while_inactive() {
    plat_sound_hold(true);
    while (display.open && input_window_inactive()) {
        sleep_ms(kInactivePollMs);
        if (display.headless) {
            // Nothing but the script can bring the window back.
            if (!script_pending()) {
                std::fprintf(stderr, "tembrel: the window stays inactive and no input can change that; ending\n");
                plat_end();
                break;
            }
            script_push_due(script_next_frame());
        }
        input_dispatch_for_frame(frames_presented);
        if (!display.open) break;
        input_look_for_focus();
        // The back buffer still holds the frame last presented: the next
        // frame's clear waits for its first drawing.
        if (input_take_exposed()) present_back_buffer(false);
    }
    plat_sound_hold(false);
    // The time away is not made up for: the next frame is shown when drawn.
    pace_due_ms = -1.0;
}

}  // namespace

void plat_show_frame() {
    if (!display.open) return;
    const bool kept = frame_finish();
    const bool late = wait_until_due();
    present_back_buffer(kept);
    const double now = plat_clock_now_ms();
    schedule_next_frame(late, now);
    ++frames_presented;
    if (run.capture_frames.count(frames_presented) != 0) capture_back_buffer(frames_presented);
    frame_begin(clear_colour);

    last_frame_ms = now - last_present_ms;
    last_present_ms = now;
    if (run.fixed_step) plat_clock_advance(frame_interval_ms);
    if (run.stop_after_frames > 0 && frames_presented >= run.stop_after_frames) {
        plat_end();
        return;
    }

    input_dispatch_for_frame(frames_presented);
    if (!display.open) return;
    if (escape_quits && input_take_escape_request()) {
        plat_end();
        return;
    }
    if (input_window_inactive()) hold_while_inactive();
}

void plat_set_escape_quits(int on) {
    escape_quits = on != 0;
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

// The display keeps the size it was opened with (the start-up settings); the
// wanted size is only recorded.
void plat_set_screen_size(int width, int height, int) {
    wanted_width = width;
    wanted_height = height;
}

void plat_set_clear_colour(int colour) {
    clear_colour = colour & 0xFFFFFF;
    if (!display.open) return;
    frame_clear(clear_colour);
}

void plat_display_switch_noop(int) {}

void plat_desktop_option(float) {}

float plat_last_frame_ms() {
    return last_frame_ms > 0 ? static_cast<float>(last_frame_ms) : 1.0f;
}

// ---------------------------------------------------------------------------
// Test seams
// ---------------------------------------------------------------------------

PlatStr plat_test_start_headless(const char* options) {
    // A fresh set of options, as a new process would parse them; the device
    // folder and device kind that the test set stay.
    const std::string root = plat_options.device_root;
    const std::string type = plat_options.platform_type;
    plat_options = PlatOptions{};
    plat_options.device_root = root;
    plat_options.platform_type = type;
    std::vector<std::string> words;
    {
        std::istringstream in(options != nullptr ? options : "");
        std::string word;
        while (in >> word) words.push_back(word);
    }
    std::vector<char*> argv;
    static char program_name[] = "tembrel";
    argv.push_back(program_name);
    for (std::string& w : words) argv.push_back(w.data());
    std::string rest;
    std::string problem = plat_parse_options(static_cast<int>(argv.size()), argv.data(), rest);
    plat_test_reset_end();  // a fresh start is not ending
    if (!problem.empty()) return PlatStr(problem.c_str());
    plat_options.headless = true;
    // As headless runs of the program have it, the window is as large as the
    // back buffer unless the test asks for a scale (to try the mapping of
    // window pixels to back-buffer pixels).
    const bool scale_asked = std::string(options != nullptr ? options : "").find("--scale") != std::string::npos;
    const int scale = scale_asked ? plat_options.window_scale : 1;

    if (plat_settings.screen_width <= 0 || plat_settings.screen_height <= 0) {
        plat_settings.screen_width = 240;
        plat_settings.screen_height = 320;
    }
    if (plat_settings.frame_rate <= 0) plat_settings.frame_rate = 60;
    const bool size_changed = display.width != plat_settings.screen_width || display.height != plat_settings.screen_height;
    if (display.open && (!display.headless || size_changed || window_scale != scale)) {
        release_display();
    }
    display.width = plat_settings.screen_width;
    display.height = plat_settings.screen_height;
    frame_interval_ms = 1000.0 / plat_settings.frame_rate;
    if (!display.open) {
        problem = open_display(true, "tembrel test", scale);
        if (!problem.empty()) return PlatStr(problem.c_str());
    }
    reset_display_state();
    problem = apply_run_options();
    return PlatStr(problem.c_str());
}

namespace {

// One pixel of the current target as R, G, B, A; false outside it.
bool read_current_pixel(int x, int y, unsigned char p[4]) {
    if (!display.open || display.current == nullptr) return false;
    int w = 0, h = 0;
    SDL_QueryTexture(display.current, nullptr, nullptr, &w, &h);
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    return display_read_rgba(display.current, x, y, 1, 1, p);
}

}  // namespace

int plat_test_read_pixel(int x, int y) {
    unsigned char p[4];
    return read_current_pixel(x, y, p) ? p[0] | (p[1] << 8) | (p[2] << 16) : -1;
}

int plat_test_read_alpha(int x, int y) {
    unsigned char p[4];
    return read_current_pixel(x, y, p) ? p[3] : -1;
}

int plat_test_frames_presented() { return frames_presented; }

int plat_test_display_is_headless() { return display.open && display.headless ? 1 : 0; }
