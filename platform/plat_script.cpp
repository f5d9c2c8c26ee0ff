// The input script of headless runs (--script FILE): events by frame number,
// fed into SDL's event queue at the start of the frame's event dispatch, so
// that they take the same way through the platform as mouse and keyboard.
//
// The format, one event per line:
//
//     <frame> move <x> <y>       pointer 0 moves to back-buffer pixel x, y
//     <frame> press <button>     button 1 (the finger, left mouse button) or 2 goes down
//     <frame> release <button>   ... and up
//     <frame> keydown <code>     the key with that PC scan code goes down (1 Esc, 28 Enter, 200 up, ...)
//     <frame> keyup <code>       ... and up
//     <frame> close              the window manager asks the window to close
//     <frame> minimise           the window is minimised (the program holds inside plat_show_frame)
//     <frame> restore            ... and shown again
//
// Frames are counted from 1: the events of frame n reach the program while it
// draws the n-th frame that it presents, after n - 1 frames have been shown.
// Lines may come in any order of frames; events of one frame keep their order.
// A press and its release in the same frame are a quick click, as a tap brings
// it: the program sees the button down in that frame and up in the next (so
// too a key's keydown and keyup).
// Words are separated by blanks or tabs; everything from "#" to the end of the
// line is a comment, and blank lines are skipped. Any other line is an error,
// reported with its line number, and the run does not start; so is a line
// holding a NUL byte anywhere (the numbers are read as C texts, which would
// end at it).
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_test.h"

namespace {

// The running script; installing one begins it all anew.
struct ScriptState {
    std::vector<ScriptEvent> events;
    size_t next_event = 0;
    // Where the scripted pointer is, in window pixels, and its buttons.
    int x = 0, y = 0;
    Uint32 buttons = 0;
};
ScriptState script;

bool whole_number(const std::string& word, long low, long high, int& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

std::string at_line(int line, const std::string& problem) { return "line " + std::to_string(line) + ": " + problem; }

void window_point(int x, int y, int& wx, int& wy) {
    int ww = 0, wh = 0;
    if (display.window != nullptr) SDL_GetWindowSize(display.window, &ww, &wh);
    if (ww <= 0) ww = display.width;
    if (wh <= 0) wh = display.height;
    wx = static_cast<int>(static_cast<long long>(x) * ww / display.width);
    wy = static_cast<int>(static_cast<long long>(y) * wh / display.height);
}

void push(const ScriptEvent& s) {
    SDL_Event e;
    SDL_zero(e);
    const Uint32 window = display.window != nullptr ? SDL_GetWindowID(display.window) : 0;
    switch (s.kind) {
        case ScriptEvent::move: {
            int wx = 0, wy = 0;
            window_point(s.a, s.b, wx, wy);
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = window;
            e.motion.which = 0;
            e.motion.state = script.buttons;
            e.motion.x = wx;
            e.motion.y = wy;
            e.motion.xrel = wx - script.x;
            e.motion.yrel = wy - script.y;
            script.x = wx;
            script.y = wy;
            break;
        }
        case ScriptEvent::press:
        case ScriptEvent::release: {
            const Uint8 button = s.a == 1 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
            const bool down = s.kind == ScriptEvent::press;
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = window;
            e.button.which = 0;
            e.button.button = button;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = script.x;
            e.button.y = script.y;
            if (down) {
                script.buttons |= SDL_BUTTON(button);
            } else {
                script.buttons &= ~SDL_BUTTON(button);
            }
            break;
        }
        case ScriptEvent::key_down:
        case ScriptEvent::key_up: {
            const bool down = s.kind == ScriptEvent::key_down;
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = window;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = sdl_from_scan_code(s.a);
            e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
            break;
        }
        case ScriptEvent::close:
        case ScriptEvent::minimise:
        case ScriptEvent::restore:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = window;
            e.window.event = s.kind == ScriptEvent::close      ? SDL_WINDOWEVENT_CLOSE
                             : s.kind == ScriptEvent::minimise ? SDL_WINDOWEVENT_MINIMIZED
                                                               : SDL_WINDOWEVENT_RESTORED;
            break;
    }
    SDL_PushEvent(&e);
}

}  // namespace

std::string script_parse(const std::string& text, std::vector<ScriptEvent>& out) {
    out.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.find('\0') != std::string::npos) return at_line(number, "a NUL byte has no place in a script");
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        ScriptEvent e{ScriptEvent::move, 0, 0, 0, number};
        if (!whole_number(words[0], 1, 100000000, e.frame)) {
            return at_line(number, "a frame number of 1 or more comes first, not \"" + words[0] + "\"");
        }
        if (words.size() < 2) return at_line(number, "an event must follow the frame number");
        const std::string& verb = words[1];
        const size_t args = words.size() - 2;
        auto want = [&](size_t n) -> std::string {
            if (args == n) return "";
            return at_line(number, verb + " takes " + std::to_string(n) + (n == 1 ? " number" : " numbers") + ", not " +
                                       std::to_string(args));
        };
        std::string problem;
        if (verb == "move") {
            e.kind = ScriptEvent::move;
            if (!(problem = want(2)).empty()) return problem;
            if (!whole_number(words[2], 0, 32767, e.a) || !whole_number(words[3], 0, 32767, e.b)) {
                return at_line(number, "move needs pixel positions 0..32767");
            }
        } else if (verb == "press" || verb == "release") {
            e.kind = verb == "press" ? ScriptEvent::press : ScriptEvent::release;
            if (!(problem = want(1)).empty()) return problem;
            if (!whole_number(words[2], 1, 2, e.a)) return at_line(number, verb + " needs button 1 or 2");
        } else if (verb == "keydown" || verb == "keyup") {
            e.kind = verb == "keydown" ? ScriptEvent::key_down : ScriptEvent::key_up;
            if (!(problem = want(1)).empty()) return problem;
            if (!whole_number(words[2], 1, 255, e.a) || sdl_from_scan_code(e.a) == SDL_SCANCODE_UNKNOWN) {
                return at_line(number, "no key has the scan code \"" + words[2] + "\"");
            }
        } else if (verb == "close" || verb == "minimise" || verb == "restore") {
            e.kind = verb == "close" ? ScriptEvent::close : verb == "minimise" ? ScriptEvent::minimise : ScriptEvent::restore;
            if (!(problem = want(0)).empty()) return problem;
        } else {
            return at_line(number, "unknown event \"" + verb +
                                       "\" (move, press, release, keydown, keyup, close, minimise, restore)");
        }
        out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return "";
}

void script_install(std::vector<ScriptEvent> events) { script = ScriptState{std::move(events)}; }

void script_clear() { script_install({}); }

void script_push_due(int frame) {
    while (script.next_event < script.events.size() && script.events[script.next_event].frame <= frame) {
        push(script.events[script.next_event++]);
    }
}

bool script_pending() { return script.next_event < script.events.size(); }

int script_next_frame() { return script_pending() ? script.events[script.next_event].frame : -1; }

PlatStr plat_test_parse_script(const char* text) {
    std::vector<ScriptEvent> events;
    return PlatStr(script_parse(text != nullptr ? text : "", events).c_str());
}
