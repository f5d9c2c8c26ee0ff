// Pointer and keys. The platform keeps its own state from the events it
// handles (mouse, touch, keyboard, window), whether they came from the devices
// or from the input script: SDL's own state queries do not see pushed events.
//
// Pointer 0 is the mouse (left button = button 1, the finger; right button =
// button 2) or the first finger on a touch screen. Positions are back-buffer
// pixels whatever the window's scale.
//
// plat_pointer_axis answers the movement gathered since that axis was last
// read, and reading it starts the axis afresh: the program reads each axis once
// per frame, so it gets that frame's movement.
//
// Buttons and keys are latched: each change of state is shown for a frame of
// its own. A quick tap, a touchpad's tap-to-click or a synthetic click brings
// its press and its release between two frames; answering the latest state
// would hide the press from a program that compares each frame with the one
// before. So a change that comes while another change of the same button or
// key is already shown in the frame being drawn waits for the next frame: the
// press is down in one frame and up in the next. Within a frame every read of
// a button or key gives the same answer.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_internal.h"

namespace {

// One button or key. `shown` is what the program reads; `waiting` counts the
// changes that came after it and are not shown yet (they alternate between down
// and up, so their number says everything).
struct Latch {
    bool shown = false;
    int waiting = 0;
    long long shown_in = -1;  // the frame in which `shown` was first shown
    long long read_in = -1;   // the last frame in which the program read it
};

struct PointerState {
    float x = 0, y = 0;      // back-buffer pixels
    Latch button1, button2;
    double move_x = 0, move_y = 0;  // gathered movement, back-buffer pixels
};

// What the input service knows of pointer, keys and window; a fresh start of
// the display forgets it all (input_reset).
struct InputState {
    // Each poll of plat_wait_tap_or_enter reads afresh, and so counts as a
    // frame of its own.
    long long wait_polls = 0;
    PointerState pointer;
    int selected_pointer = 0;
    Latch keys[256];
    bool escape_request = false;
    bool exposed = false;
    bool minimised = false;
    bool focus_lost = false;
    bool finger_down = false;
    SDL_FingerID finger = 0;
};
InputState input;

// The frame the program is reading in: the frames presented so far, and the
// polls of a wait.
long long reading_frame() { return display_frames_presented() + input.wait_polls; }

// The last frame whose state is settled: the one in which the shown state was
// first shown, or a later one in which the program has read it.
long long settled_until(const Latch& l) { return std::max(l.shown_in, l.read_in); }

// Shows the changes that have waited long enough: one per frame after the
// settled ones.
void catch_up(Latch& l) {
    if (l.waiting == 0) return;
    const long long now = reading_frame();
    const long long settled = settled_until(l);
    if (now <= settled) return;
    const long long steps = std::min<long long>(now - settled, l.waiting);
    l.waiting -= static_cast<int>(steps);
    if (steps % 2 == 1) l.shown = !l.shown;
    l.shown_in = settled + steps;
}

// The state the device is in now, shown or not.
bool latest(const Latch& l) { return l.shown != (l.waiting % 2 == 1); }

void latch_set(Latch& l, bool down) {
    catch_up(l);
    if (down == latest(l)) return;
    const long long now = reading_frame();
    if (l.waiting == 0 && now > settled_until(l)) {
        l.shown = down;
        l.shown_in = now;
    } else {
        ++l.waiting;
    }
}

bool latch_read(Latch& l) {
    catch_up(l);
    l.read_in = std::max(l.read_in, reading_frame());
    return l.shown;
}

// PC scan codes (set 1; keys with the E0 prefix are 128 + their code) of SDL's
// scancodes.
struct KeyPair {
    SDL_Scancode sdl;
    int pc;
};
const KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_NONUSHASH, 43}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62}, {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66}, {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88}, {SDL_SCANCODE_F13, 100}, {SDL_SCANCODE_F14, 101},
    {SDL_SCANCODE_F15, 102}, {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_PAUSE, 197}, {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_PAGEUP, 201}, {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_LGUI, 219}, {SDL_SCANCODE_RGUI, 220}, {SDL_SCANCODE_APPLICATION, 221},
};

constexpr int kEscape = 1;
constexpr int kEnter = 28;
constexpr int kUp = 200, kLeft = 203, kRight = 205, kDown = 208;

// Window pixels to back-buffer pixels along one side.
double window_to_back_buffer(int side_window, int side_back) {
    return side_window > 0 ? static_cast<double>(side_back) / side_window : 1.0;
}

void window_size(int& w, int& h) {
    w = h = 0;
    if (display.window != nullptr) SDL_GetWindowSize(display.window, &w, &h);
    if (w <= 0) w = display.width;
    if (h <= 0) h = display.height;
}

void release_everything() {
    latch_set(input.pointer.button1, false);
    latch_set(input.pointer.button2, false);
    input.finger_down = false;
    for (Latch& k : input.keys) latch_set(k, false);
}

void press_at(float x, float y) {
    latch_set(input.pointer.button1, true);
    if (display_close_box_active() && x >= display.width - kCloseBoxSide && y < kCloseBoxSide) input.escape_request = true;
}

void end_by_request() {
    if (plat_ending() == 0) plat_end();
}

// While the program is held its input is dropped: a press made then is not
// kept to act later, when the window is back. Only a press of a pointer
// button inside the window counts, when the window is visible: it ends a hold
// that the lost focus alone began (without a window manager nothing gives the
// focus back, and a click on the window is the user's way back to it).
bool dropped_while_held(const SDL_Event& e) {
    if (!input.minimised && !input.focus_lost) return false;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            break;
        case SDL_FINGERDOWN:
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            return true;
        default:
            return false;
    }
    if (input.minimised) return true;
    input.focus_lost = false;
    return false;
}

void handle(const SDL_Event& e) {
    int ww, wh;
    if (dropped_while_held(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            end_by_request();
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: end_by_request(); return;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: input.minimised = true; release_everything(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: input.minimised = false; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: input.focus_lost = true; release_everything(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: input.focus_lost = false; break;
                case SDL_WINDOWEVENT_EXPOSED: input.exposed = true; break;
                default: break;
            }
            return;
        case SDL_SYSWMEVENT:
            window_system_event(e);
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger's own events count
            window_size(ww, wh);
            input.pointer.x = static_cast<float>(std::floor(e.motion.x * window_to_back_buffer(ww, display.width)));
            input.pointer.y = static_cast<float>(std::floor(e.motion.y * window_to_back_buffer(wh, display.height)));
            input.pointer.move_x += e.motion.xrel * window_to_back_buffer(ww, display.width);
            input.pointer.move_y += e.motion.yrel * window_to_back_buffer(wh, display.height);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            window_size(ww, wh);
            input.pointer.x = static_cast<float>(std::floor(e.button.x * window_to_back_buffer(ww, display.width)));
            input.pointer.y = static_cast<float>(std::floor(e.button.y * window_to_back_buffer(wh, display.height)));
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down) {
                    press_at(input.pointer.x, input.pointer.y);
                } else {
                    latch_set(input.pointer.button1, false);
                }
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                latch_set(input.pointer.button2, down);
            }
            return;
        }
        case SDL_FINGERDOWN:
            if (input.finger_down) return;  // pointer 0 follows the first finger only
            input.finger_down = true;
            input.finger = e.tfinger.fingerId;
            input.pointer.x = static_cast<float>(std::floor(e.tfinger.x * display.width));
            input.pointer.y = static_cast<float>(std::floor(e.tfinger.y * display.height));
            press_at(input.pointer.x, input.pointer.y);
            return;
        case SDL_FINGERMOTION:
            if (!input.finger_down || e.tfinger.fingerId != input.finger) return;
            input.pointer.x = static_cast<float>(std::floor(e.tfinger.x * display.width));
            input.pointer.y = static_cast<float>(std::floor(e.tfinger.y * display.height));
            input.pointer.move_x += e.tfinger.dx * display.width;
            input.pointer.move_y += e.tfinger.dy * display.height;
            return;
        case SDL_FINGERUP:
            if (!input.finger_down || e.tfinger.fingerId != input.finger) return;
            input.finger_down = false;
            latch_set(input.pointer.button1, false);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = scan_code_from_sdl(e.key.keysym.scancode);
            if (code <= 0) return;
            const bool down = e.type == SDL_KEYDOWN;
            if (down && !latest(input.keys[code]) && code == kEscape) input.escape_request = true;
            latch_set(input.keys[code], down);
            return;
        }
        default:
            return;
    }
}

}  // namespace

int scan_code_from_sdl(SDL_Scancode code) {
    for (const KeyPair& k : kKeys) {
        if (k.sdl == code) return k.pc;
    }
    return 0;
}

SDL_Scancode sdl_from_scan_code(int scan_code) {
    for (const KeyPair& k : kKeys) {
        if (k.pc == scan_code) return k.sdl;
    }
    return SDL_SCANCODE_UNKNOWN;
}

void input_dispatch() { input_dispatch_for_frame(display_frames_presented() + 1); }

void input_dispatch_for_frame(int frame) {
    if (!display.open) return;
    script_push_due(frame);
    SDL_Event e;
    while (display.open && plat_ending() == 0 && SDL_PollEvent(&e)) handle(e);
    // A window destroyed by another program ends the program as a close does.
    if (display.open && window_destroyed()) end_by_request();
}

void input_reset() {
    input = InputState{};
    if (display.open) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

bool input_take_escape_request() {
    const bool was = input.escape_request;
    input.escape_request = false;
    return was;
}

bool input_window_inactive() { return input.minimised || input.focus_lost; }

void input_look_for_focus() {
    if (input.focus_lost && !input.minimised && window_has_focus()) input.focus_lost = false;
}

bool input_take_exposed() {
    const bool was = input.exposed;
    input.exposed = false;
    return was;
}

void plat_pointer_state(float& x, float& y, float& button1, float& button2) {
    input_dispatch();
    if (input.selected_pointer != 0) {
        x = y = button1 = button2 = 0;
        return;
    }
    x = input.pointer.x;
    y = input.pointer.y;
    button1 = latch_read(input.pointer.button1) ? 1.0f : 0.0f;
    button2 = latch_read(input.pointer.button2) ? 1.0f : 0.0f;
}

void plat_select_pointer(int index) { input.selected_pointer = index; }

int plat_pointer_axis(int index) {
    input_dispatch();
    double* axis = index == 0 ? &input.pointer.move_x : index == 1 ? &input.pointer.move_y : nullptr;
    if (axis == nullptr || input.selected_pointer != 0) return 0;
    // Whole pixels are answered; a fraction left over counts towards the next read.
    double whole = std::trunc(*axis);
    if (whole > 2147483647.0) whole = 2147483647.0;
    if (whole < -2147483648.0) whole = -2147483648.0;
    *axis -= whole;
    return static_cast<int>(whole);
}

int plat_key_down(int scan_code) {
    if (scan_code < 0 || scan_code > 255) return 0;
    return latch_read(input.keys[scan_code]) ? 1 : 0;
}

int plat_key_axis_x() { return (latch_read(input.keys[kRight]) ? 1 : 0) - (latch_read(input.keys[kLeft]) ? 1 : 0); }

int plat_key_axis_y() { return (latch_read(input.keys[kDown]) ? 1 : 0) - (latch_read(input.keys[kUp]) ? 1 : 0); }

// Without a window nothing can be typed or tapped: there the script's next
// events are taken at once, and with none left the wait could never end, so
// the program ends in the orderly way.
void plat_wait_tap_or_enter() {
    auto any_down = [] {
        return latch_read(input.pointer.button1) || latch_read(input.pointer.button2) || latch_read(input.keys[kEnter]);
    };
    auto wait_until = [](auto done) -> bool {
        for (;;) {
            ++input.wait_polls;
            input_dispatch();
            if (!display.open || plat_ending() != 0) return false;
            if (done()) return true;
            if (display.headless) {
                if (!script_pending()) {
                    std::fprintf(stderr, "tembrel: waiting for a tap or Enter that no input can bring; ending\n");
                    plat_end();
                    return false;
                }
                script_push_due(script_next_frame());
            } else {
                SDL_Delay(10);
            }
        }
    };
    if (!wait_until([&] { return !any_down(); })) return;
    wait_until(any_down);
}
