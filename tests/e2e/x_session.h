// The real program in a real X window: a private X server (Xvfb) for one
// test, the program started on it while the test acts on its window, and the
// few X requests the tests make themselves (what a window manager or another
// program would do to the window).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/binary_run.h"
#include "support/png_reader.h"
#include "support/xvfb_server.h"

// Xlib's own types, without its header: its macros (None, Bool, Status, ...)
// would clash with GoogleTest's names.
struct _XDisplay;
using XConnection = _XDisplay*;
using XWindowId = unsigned long;

// Xvfb of the test's own, and the test's connection to it.
class XServer {
  public:
    XServer(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return connection_ != nullptr; }
    const std::string& problem() const { return problem_; }
    const std::string& name() const { return server_.display(); }  // ":N"
    XConnection connection() const { return connection_; }

    // Runs xdotool on this display; answers its exit status.
    int xdotool(const std::string& arguments) const;
    // Ends the server under the programs on it, as a session's end does.
    void stop();

  private:
    XvfbServer server_;
    std::string problem_;
    XConnection connection_ = nullptr;
};

// A window manager (openbox) on the X server, managing its windows until it
// is killed or the object goes.
class WindowManager {
  public:
    explicit WindowManager(const XServer& x);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it runs and manages the screen (problem() tells why not).
    bool ok() const { return pid_ > 0 && problem_.empty(); }
    const std::string& problem() const { return problem_; }
    // Ends it at once (SIGKILL), as a crash does, and waits for its end.
    void kill();

  private:
    pid_t pid_ = -1;
    std::string problem_;
};

// The program on the X server, with the platform's options (an option that
// begins with "@/" names a file in the run's own folder); its output goes to
// files until it ends.
class XProgram {
  public:
    XProgram(const XServer& x, const std::vector<std::string>& args);
    ~XProgram();
    XProgram(const XProgram&) = delete;
    XProgram& operator=(const XProgram&) = delete;

    // Waits for the program's window; 0 when none appears in time.
    XWindowId wait_for_window(double seconds);
    // Whether the program still runs.
    bool running();
    // Waits for the end; a program still running after `seconds` is killed.
    BinaryRun finish(double seconds);

    std::string file(const std::string& name) const { return folder_.file(name); }
    std::string root() const { return folder_.file("root"); }

  private:
    const XServer& x_;
    ScratchFolder folder_;
    pid_t pid_ = -1;
    int status_ = -1;
    bool ended_ = false;
};

// Waits until the condition holds, checking every 20 ms; false when it did not
// within `seconds`.
template <class Condition>
bool wait_until(double seconds, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool file_exists(const std::string& path);

// The window's size in pixels.
struct Size {
    int width = 0, height = 0;
};
Size window_size(XConnection x, XWindowId window);
// Where the window's top left corner is on the screen.
struct Place {
    int x = 0, y = 0;
    friend bool operator==(const Place&, const Place&) = default;
};
Place window_place(XConnection x, XWindowId window);
// Whether the window and all above it are mapped.
bool window_viewable(XConnection x, XWindowId window);
// Resizes the window to `away` and at once back to `back`, both requests
// reaching the server before the program can draw in between.
void resize_away_and_back(XConnection x, XWindowId window, Size away, Size back);

// What the screen shows where the window is, as RGB pixels: the window's own
// pixels and whatever lies over them.
RgbPicture screen_picture(XConnection x, XWindowId window);
// A window of plain magenta over part of `below` (x, y, width and height in its
// pixels), mapped and given the focus; 0 when it could not be made.
XWindowId cover_with_focus(XConnection x, XWindowId below, int left, int top, int width, int height);
void destroy_window(XConnection x, XWindowId window);

// What a window manager does when the user closes the window: it sends
// WM_DELETE_WINDOW.
void ask_to_close(XConnection x, XWindowId window);
