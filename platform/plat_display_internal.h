// What the display's service files (window and frame, pacing and the hold,
// run options, drawing, images, fonts, input and the input script) share.
// Only platform/ includes this header.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "plat.h"

// ---------------------------------------------------------------------------
// Limits. Numbers outside them are ignored (drawing, queries answer nothing).
// ---------------------------------------------------------------------------
constexpr int kSpriteSlots = 4096;
constexpr int kRenderTargets = 32;
constexpr int kFontSlots = 32;
// Largest side of a sprite, an image or a render target, in pixels.
constexpr int kMaxImageSide = plat_max_sprite_side;
// Most pixels of a sprite or an image.
constexpr long long kMaxImagePixels = plat_max_sprite_pixels;
// Vertices one polygon batch holds; later vertices of the batch are dropped.
constexpr int kMaxBatchVertices = 65536;

// ---------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------

// One texture of the renderer, shared by whoever draws it or into it (a sprite
// slot and a render target can hold the same one). It is destroyed when the
// last holder lets go, and never outlives the renderer: the display empties
// every table before it destroys the renderer. Its serial number is never
// given to another texture; edits counts the drawing done into it.
struct PlatTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t serial;
    std::uint64_t edits = 0;
    PlatTexture(SDL_Texture* t, int w, int h) : texture(t), width(w), height(h), serial(++made) {}
    ~PlatTexture();
    PlatTexture(const PlatTexture&) = delete;
    PlatTexture& operator=(const PlatTexture&) = delete;

  private:
    static inline std::uint64_t made = 0;
};
using TextureRef = std::shared_ptr<PlatTexture>;

// A texture in the renderer's own format from width x height pixels in byte
// order R, G, B, A (rows without padding); null when the renderer refuses or
// the size is outside the limits.
TextureRef display_texture_from_rgba(const unsigned char* rgba, int width, int height);
// The same from pixels in any of SDL's formats, rows `pitch` bytes apart, with
// the transparent colour applied on the way when keyed (the pixels themselves
// are left as they are).
TextureRef display_texture_from_pixels(const void* pixels, Uint32 format, int pitch, int width, int height, bool keyed);
// A texture that can be drawn into, cleared to transparent black.
TextureRef display_target_texture(int width, int height);

// ---------------------------------------------------------------------------
// The display
// ---------------------------------------------------------------------------

// The handheld's own screen and frame rate, for a program that sets none.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kFrameRate = 60;

struct DisplayState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    TextureRef back_buffer;      // the screen all drawing goes to
    SDL_Texture* current = nullptr;  // texture drawing goes to now (back buffer or a target)
    int current_target = -1;     // -1 the screen
    int width = kScreenWidth;    // back-buffer size
    int height = kScreenHeight;
    int scale = 0;               // the window scale asked for when it opened
    bool headless = false;
    bool software = false;       // the software renderer draws
    bool open = false;
};
extern DisplayState display;

// How the display is to start: the program's start and a test's differ only
// in these.
struct DisplayStart {
    const char* title;
    bool headless;
    int scale;  // whole-number window scale (lowered on a desktop whose screen it does not fit)
};
// Opens the display at the size of the start-up settings (opening it anew
// when it is open otherwise), then gives display, drawing, fonts, input and
// pacing a fresh start and applies the run options of plat_options. Answers
// "" or the problem; `opened` tells that the display itself could be had, so
// that the problem lies with the run options.
std::string display_start(const DisplayStart& start, bool& opened);
// Shows the back buffer in the window, with the close box when it is active;
// `kept` tells that the back buffer holds the frame the window last showed
// (frame_finish). Between a frame's presentation and the next frame's first
// drawing, display_present(false) shows the presented frame again.
void display_present(bool kept);

// SDL_InitSubSystem(SDL_INIT_VIDEO) for a desktop window (plat_renderer.cpp),
// with the window system's input method opened in the C locale.
int display_start_desktop_video();
// The renderer for a desktop window (plat_renderer.cpp): SDL's accelerated
// one when there is a graphics device and it is not a software rasteriser,
// else SDL's software renderer. Switching from the accelerated renderer
// replaces the window by a fresh one of the same title and size. Null when
// neither can be had.
SDL_Renderer* display_window_renderer(SDL_Window*& window, bool graphics_device);
// The machine has a device that OpenGL could drive in hardware.
bool host_has_graphics_device();
// The renderer draws in software: SDL's own, or OpenGL on llvmpipe,
// softpipe or swrast.
bool renderer_is_software_rasteriser(SDL_Renderer* renderer);

// Sets the renderer's target to the texture drawing currently goes to (after a
// step that drew elsewhere).
void display_restore_target();
// Reads w x h pixels at x, y of a texture into out (byte order R, G, B, A);
// the current target is restored afterwards.
bool display_read_rgba(SDL_Texture* texture, int x, int y, int w, int h, unsigned char* out);

// ---------------------------------------------------------------------------
// Blending (plat_set_alpha)
// ---------------------------------------------------------------------------

// How a fill, a line or a clear colours its pixels: blend mode and colour.
struct FramePaint {
    SDL_BlendMode mode;
    Uint8 r, g, b, a;
    bool operator==(const FramePaint&) const = default;
};
// How a texture is laid on: blend mode, strength and colour modulation.
struct FrameTint {
    SDL_BlendMode mode;
    Uint8 alpha, r, g, b;
    bool operator==(const FrameTint&) const = default;
};
// The blend value for a texture about to be drawn: opaque drawing still
// honours the texture's own alpha (transparent pixels stay transparent).
FrameTint blend_tint(Uint8 r = 255, Uint8 g = 255, Uint8 b = 255);
// The blend value for a fill in colour 0x00BBGGRR.
FramePaint blend_paint(int colour);

// ---------------------------------------------------------------------------
// The frame (plat_frame_cache.cpp)
// ---------------------------------------------------------------------------

// Drawing on the current target. On the back buffer it waits in the frame's
// list until its pixels are needed; on a render target it is done at once.
void frame_fill_rect(const FramePaint& paint, const SDL_Rect& rect);
void frame_draw_line(const FramePaint& paint, int x1, int y1, int x2, int y2);
void frame_clear(int colour);  // the whole target, opaque, colour 0x00BBGGRR
void frame_copy(const TextureRef& texture, const FrameTint& tint, const SDL_Rect* src, const SDL_Rect& dst);
void frame_copy_f(const TextureRef& texture, const FrameTint& tint, const SDL_FRect& dst);
void frame_copy_ex_f(const TextureRef& texture, const FrameTint& tint, const SDL_FRect& dst, double angle,
                     SDL_RendererFlip flip);
void frame_geometry(const TextureRef& texture, SDL_BlendMode mode, const SDL_Vertex* vertices, int count,
                    const int* indices, int index_count);
// Rasterises the frame's pending drawing (before the back buffer is read).
void frame_flush();
// Makes the back buffer hold the frame about to be presented. True when the
// frame drew exactly what the previous one did and the kept pixels stand.
bool frame_finish();
// Whether the window's pixels can stay as they are for the frame about to be
// presented: true when the frame kept its pixels (frame_finish), the window
// holds them from the last presentation with the same output size and close
// box, and the renderer keeps the window's pixels between presentations (SDL's
// software renderer; a hardware renderer's buffer is undefined after each).
// Otherwise the caller copies the back buffer into the window, and the window
// counts as holding that frame from then on.
bool frame_window_holds(bool frame_kept, int out_w, int out_h, bool close_box);
// The window's pixels are no longer those last copied there (its size changed).
void frame_forget_window();
// Starts the next frame: the back buffer cleared in the colour 0x00BBGGRR.
void frame_begin(int clear_colour);
// Forgets every list (the display closes or starts afresh).
void frame_reset();
// Off: every frame is rasterised anew, even one that repeats the last.
void frame_allow_reuse(bool on);
// The current render target was drawn into (plat_draw.cpp).
void draw_note_target_changed();

// ---------------------------------------------------------------------------
// Sprites (plat_draw.cpp)
// ---------------------------------------------------------------------------

struct SpriteSlot {
    TextureRef texture;
    int frame_width = 0;   // animation frames, 0 when the sprite is not cut
    int frame_height = 0;
};
// The sprite in slot n, or null for an empty or out-of-range number.
SpriteSlot* sprite_slot(int n);
// Puts a texture into a sprite slot (replacing what it held); false for an
// out-of-range number.
bool sprite_store(int n, TextureRef texture, int frame_width = 0, int frame_height = 0);
// Makes pixels whose colour equals the transparent colour fully transparent.
void apply_transparent_colour(unsigned char* rgba, int pixel_count);
// The same for pixels in the renderer's format, 0xAARRGGBB.
void apply_transparent_colour_argb(Uint32* argb, size_t pixel_count);
// Empties sprites, render targets and polygon state (the display closes or
// starts afresh).
void draw_reset_all();
// Opaque drawing and no transparent colour, as at a fresh start.
void draw_settings_reset();

// ---------------------------------------------------------------------------
// Images (plat_image.cpp)
// ---------------------------------------------------------------------------

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // R, G, B, A per pixel, rows top down
};
// The bytes of a regular file; false for a missing file, a folder, a read error.
bool read_host_bytes(const std::string& host_path, std::vector<unsigned char>& out);
// Reads a PNG, JPEG or BMP file (told apart by their first bytes) by its
// device path, from the resource archives when one holds it.
bool image_read_file(const PlatStr& file, RgbaImage& out);
// Writes R, G, B, A pixels into an open file as an opaque picture: PNG, JPEG
// (quality 0..100) or BMP. The file stays open, for its opener to close.
bool image_write_png(FILE* file, const unsigned char* rgba, int width, int height);
bool image_write_jpeg(FILE* file, const unsigned char* rgba, int width, int height, int quality);
bool image_write_bmp(FILE* file, const unsigned char* rgba, int width, int height);

// ---------------------------------------------------------------------------
// Fonts (plat_fonts.cpp)
// ---------------------------------------------------------------------------

// Gives slot 0 the default font, drawn when the slot is first used (a line on
// standard error then if the font file cannot be read).
void fonts_make_default();
// Empties every font slot; slot 0 becomes current.
void fonts_reset_all();

// ---------------------------------------------------------------------------
// Input (plat_input.cpp, plat_script.cpp)
// ---------------------------------------------------------------------------

// Pushes the scripted events that are due, then handles every waiting event:
// pointer and key state, window state, close requests. Between two
// presentations the events of the frame being drawn are due (the frames
// presented so far + 1); plat_show_frame's own dispatch still belongs to the
// frame it has just presented.
void input_dispatch();
void input_dispatch_for_frame(int frame);
// Forgets all pointer, key and window state.
void input_reset();
// Esc went down, or the close box was tapped, since the last call (clears).
bool input_take_escape_request();
// The window is minimised or has lost the focus.
bool input_window_inactive();
// While the window is held for the lost focus alone: asks the window system
// whether the window has the focus again, and ends that hold when it has.
void input_look_for_focus();
// Part of the window was exposed since the last call (clears): what it shows
// must be painted again.
bool input_take_exposed();
// The close box sits in this corner of the back buffer, side in pixels.
constexpr int kCloseBoxSide = 16;
// The close box is drawn and taps on it count.
bool display_close_box_active();

// PC scan code of an SDL scancode (0 when the key has none), and back.
int scan_code_from_sdl(SDL_Scancode code);
SDL_Scancode sdl_from_scan_code(int scan_code);

// The scripted input: events by frame number, fed into SDL's queue.
struct ScriptEvent {
    enum Kind { move, press, release, key_down, key_up, close, minimise, restore } kind;
    int frame;
    int a;  // x, button or scan code
    int b;  // y
    int line;
};
// Parses the script text; answers "" or "line N: problem".
std::string script_parse(const std::string& text, std::vector<ScriptEvent>& out);
// Makes the events the running script (replacing any earlier one).
void script_install(std::vector<ScriptEvent> events);
void script_clear();
// Pushes the events of every frame up to `frame` that are not yet pushed.
void script_push_due(int frame);
// Events still waiting to be pushed.
bool script_pending();
// The frame number of the next waiting event (-1 when none).
int script_next_frame();

// Frames presented so far.
int display_frames_presented();

// ---------------------------------------------------------------------------
// Pacing and the hold (plat_pacing.cpp)
// ---------------------------------------------------------------------------

// Paces anew from now at the frame rate: the next frame is shown as soon as
// it is drawn.
void pacing_start(int frame_rate);
double pacing_frame_interval_ms();
// Waits until the frame about to be presented is due. Answers whether it
// came late, after the time it was due: it is then presented at once.
bool pacing_wait_until_due();
// The frame was presented at `presented_ms`: when the next one is due.
void pacing_presented(bool late, double presented_ms);
// While the window is minimised or has lost the focus the program is held
// here, inside the frame, looking every 100 ms whether the window is back,
// with the sound device resting.
void pacing_hold_while_inactive();

// ---------------------------------------------------------------------------
// Run options and captures (plat_run_options.cpp)
// ---------------------------------------------------------------------------

// The run options of plat_options for a fresh start: the input script, the
// frames to capture, the fixed-step clock (started at 0), whether a frame
// that repeats the last is rasterised anew. Answers "" or the problem.
std::string run_options_apply();
// Saves the frame just presented as a picture when the run asked for it.
void run_capture_presented(int frame);
// After the frame: the fixed-step clock moves on by one frame interval.
// True when the run is to end with this frame (--frames N).
bool run_step_after_frame(int frame);

// ---------------------------------------------------------------------------
// The desktop window and the window system (plat_window.cpp)
// ---------------------------------------------------------------------------

// The scale to open a width x height window at: the largest whole number up
// to `scale` at which it fits the usable area of the display, at least 1. An
// asked scale that is lowered is said on standard error.
int window_fit_scale(int width, int height, int scale, bool asked);
// A desktop window of the title and size, shown where the window manager
// places it; null when SDL cannot make it.
SDL_Window* window_open(const char* title, int width, int height);
// Before SDL's video starts: lets the platform learn that another program
// destroyed the window, instead of the window system's library ending the
// process at the first failed request, and ends the program the orderly way
// when the connection to the window system is lost.
void window_prepare_watch();
// Watches a newly opened desktop window for that.
void window_watch(SDL_Window* window);
// Looks at a window-system message that SDL passes on (SDL_SYSWMEVENT).
void window_system_event(const SDL_Event& e);
// The window has been destroyed from outside.
bool window_destroyed();
// The connection to the window system is lost: the end must not speak to it.
bool window_system_lost();
// The window is viewable and the keyboard's input goes to it, whoever gave it
// the focus (SDL does not tell every way); false without an X window.
bool window_has_focus();
// Why no X display could be opened, naming it, when no X server answers there;
// empty when one does.
std::string window_system_unreachable();
