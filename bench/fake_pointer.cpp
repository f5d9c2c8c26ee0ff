/*
 * Keeps one X connection, null when the display cannot be opened or lacks XTEST, and sends
 * synthetic mouse events through it.
 */
#include "fake_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

FakePointer::FakePointer(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (display_ != nullptr && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

FakePointer::~FakePointer() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

bool FakePointer::click(unsigned long window, int x, int y) {
    if (display_ == nullptr) return false;
    const int screen = DefaultScreen(display_);
    int root_x = 0, root_y = 0;
    Window child = 0;
    // Fake motion takes root coordinates: pixel 5, 7 of a window whose origin is at 100, 50
    // becomes 105, 57. The call yields False when the window is on another screen.
    if (!XTranslateCoordinates(display_, window, RootWindow(display_, screen), x, y, &root_x, &root_y, &child)) {
        return false;
    }
    XTestFakeMotionEvent(display_, screen, root_x, root_y, CurrentTime);
    XSync(display_, False);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    // Xlib buffers requests, so this flushes press and release and waits until the server has
    // processed them; False keeps queued events.
    XSync(display_, False);
    return true;
}
