// The desktop window's dealings with the window system: the scale it opens at,
// and its destruction by another program.
//
// On X a program may destroy any window (xdotool windowclose, XDestroyWindow).
// SDL then keeps sending requests for the vanished window, and Xlib's default
// answer to the first error is to print it and end the process with status 1,
// skipping the program's orderly end. So the platform puts its own error
// handler in front of Xlib's before SDL starts, learns from the window's
// DestroyNotify or from the first error about it that the window is gone, and
// the input dispatch then ends the program the orderly way. Errors about the
// window, and every error once it is gone, are dropped: the end still has to
// release SDL's window and renderer, whose requests fail the same way. Other
// errors go on to the handler that was there before.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#include "plat.h"
#include "plat_display_internal.h"

namespace {

XErrorHandler earlier_handler = nullptr;
bool handler_installed = false;
::Window watched = 0;
bool destroyed = false;

int on_x_error(Display* connection, XErrorEvent* error) {
    const bool gone_error = error->error_code == BadWindow || error->error_code == BadDrawable;
    const bool about_the_window = watched != 0 && error->resourceid == watched && gone_error;
    if (about_the_window || destroyed) {
        destroyed = true;
        return 0;
    }
    return earlier_handler != nullptr ? earlier_handler(connection, error) : 0;
}

}  // namespace

int window_fit_scale(int width, int height, int scale, bool asked) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return scale;
    int fit = scale;
    while (fit > 1 && (width * fit > usable.w || height * fit > usable.h)) --fit;
    if (asked && fit < scale) {
        std::fprintf(stderr,
                     "tembrel: --scale %d makes a %d x %d window, larger than the usable display area of %d x %d: "
                     "scale %d instead\n",
                     scale, width * scale, height * scale, usable.w, usable.h, fit);
    }
    return fit;
}

void window_prepare_watch() {
    if (handler_installed) return;
    // XSetErrorHandler is process-wide and needs no connection. Installed
    // before SDL's video starts, it stays behind SDL's own handler, which
    // passes every error on to the handler it found.
    earlier_handler = XSetErrorHandler(&on_x_error);
    handler_installed = true;
}

void window_watch(SDL_Window* window) {
    watched = 0;
    destroyed = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !handler_installed || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    watched = info.info.x11.window;
    // SDL passes on the window system's own messages only when asked: the
    // DestroyNotify is among them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void window_system_event(const SDL_Event& e) {
    if (watched == 0 || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) destroyed = true;
}

bool window_destroyed() { return destroyed; }
