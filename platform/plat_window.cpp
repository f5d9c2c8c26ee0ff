// The desktop window's dealings with the window system: where and at what
// scale it opens, whether it has the keyboard focus, its destruction by
// another program, and the loss of the connection to the X server.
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
//
// A program may also close the whole connection (xkill and xdotool windowkill
// have the server drop it), or the server may stop. Xlib then calls its
// connection-lost handler at the first request or read that fails, and ends
// the process with status 1 if that handler returns. The platform's handler
// ends the program the orderly way there and then, as a close does; from then
// on nothing may speak to the server again (window_system_lost), or Xlib would
// call the handler once more.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_internal.h"

namespace {

// Xlib's handlers are the process's: installed once, and a connection once
// lost stays lost.
struct XlibHandlers {
    XErrorHandler earlier = nullptr;
    bool installed = false;
    bool lost = false;
};
XlibHandlers handlers;

// The desktop window watched for its destruction; watching a newly opened
// window begins it anew.
struct WatchedWindow {
    Display* connection = nullptr;
    ::Window window = 0;
    bool destroyed = false;
};
WatchedWindow watched;

int on_x_error(Display* display, XErrorEvent* error) {
    const bool gone_error = error->error_code == BadWindow || error->error_code == BadDrawable;
    const bool about_the_window = watched.window != 0 && error->resourceid == watched.window && gone_error;
    if (about_the_window || watched.destroyed) {
        watched.destroyed = true;
        return 0;
    }
    return handlers.earlier != nullptr ? handlers.earlier(display, error) : 0;
}

int on_connection_lost(Display*) {
    handlers.lost = true;
    plat_end_program();
    // The end was already under way when the connection went, and what is
    // left of it would only speak to the server again: the files are closed
    // and the process ends as the end would have ended it.
    plat_close_all_file_channels();
    std::fflush(stdout);
    std::_Exit(0);
}

// The window's X window, or 0 when it has none (another video driver).
::Window x_window_of(SDL_Window* window, Display** display) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    *display = info.info.x11.display;
    return info.info.x11.window;
}

::Window parent_of(::Window window) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(watched.connection, window, &root, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    return parent == root ? 0 : parent;
}

// Whether `window` is `ancestor` or lies inside it.
bool within(::Window window, ::Window ancestor) {
    for (int depth = 0; window != 0 && depth < 64; ++depth) {
        if (window == ancestor) return true;
        window = parent_of(window);
    }
    return false;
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

SDL_Window* window_open(const char* title, int width, int height) {
    // SDL tells the window manager to put a window where SDL would, centred
    // on the screen, even when it was not told where: two boards would then
    // open exactly over each other. Made hidden, the window loses that
    // position from its size hints before it is shown, and the window manager
    // places it as any new window.
    SDL_Window* window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_HIDDEN);
    if (window == nullptr) return nullptr;
    Display* display = nullptr;
    const ::Window x = x_window_of(window, &display);
    if (x != 0) {
        XSizeHints* hints = XAllocSizeHints();
        long supplied = 0;
        if (hints != nullptr && XGetWMNormalHints(display, x, hints, &supplied) != 0) {
            hints->flags &= ~(USPosition | PPosition);
            XSetWMNormalHints(display, x, hints);
        }
        if (hints != nullptr) XFree(hints);
    }
    SDL_ShowWindow(window);
    return window;
}

void window_prepare_watch() {
    if (handlers.installed) return;
    // Both handlers are process-wide and need no connection. Installed before
    // SDL's video starts, the error handler stays behind SDL's own, which
    // passes every error on to the handler it found.
    handlers.earlier = XSetErrorHandler(&on_x_error);
    XSetIOErrorHandler(&on_connection_lost);
    handlers.installed = true;
}

void window_watch(SDL_Window* window) {
    watched = WatchedWindow{};
    if (!handlers.installed) return;
    watched.window = x_window_of(window, &watched.connection);
    if (watched.window == 0) return;
    // SDL passes on the window system's own messages only when asked: the
    // DestroyNotify is among them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void window_system_event(const SDL_Event& e) {
    if (watched.window == 0 || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched.window) watched.destroyed = true;
}

bool window_destroyed() { return watched.destroyed; }

bool window_system_lost() { return handlers.lost; }

bool window_has_focus() {
    if (watched.window == 0 || watched.destroyed || handlers.lost) return false;
    XWindowAttributes state;
    if (XGetWindowAttributes(watched.connection, watched.window, &state) == 0 || state.map_state != IsViewable) return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(watched.connection, &focus, &revert);
    if (focus == None) return false;
    if (focus != PointerRoot) return within(focus, watched.window);
    // The keys go to the window under the pointer: focus follows the mouse,
    // as on a server left without a window manager.
    ::Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned buttons = 0;
    if (XQueryPointer(watched.connection, state.root, &root, &child, &root_x, &root_y, &x, &y, &buttons) == 0) return false;
    while (child != 0) {
        if (child == watched.window) return true;
        ::Window inner = 0;
        if (XQueryPointer(watched.connection, child, &root, &inner, &root_x, &root_y, &x, &y, &buttons) == 0) return false;
        child = inner;
    }
    return false;
}

std::string window_system_unreachable() {
    // XOpenDisplay reads DISPLAY as SDL does; XDisplayName gives its value.
    const std::string name = XDisplayName(nullptr);
    Display* probe = XOpenDisplay(nullptr);
    if (probe != nullptr) {
        XCloseDisplay(probe);
        return "";
    }
    return "no X server answered on the display " + (name.empty() ? std::string("(DISPLAY is empty)") : name);
}
