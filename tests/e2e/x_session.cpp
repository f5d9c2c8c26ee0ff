/*
 * Runs child processes against a private X server and inspects their windows through the test's
 * own Xlib connection. The server comes first; the window manager and the program are forked with
 * DISPLAY pointing at it, and die with the test through PR_SET_PDEATHSIG. Start-up and window
 * waits poll both the X server and the child, so a child that exits early ends the wait. Each
 * child is reaped once, and its pid or ended flag then records that it must not be signalled
 * again. Failed X requests do not abort the test; they surface as zero or null results that the
 * helpers turn into empty values or error texts.
 */
#include "e2e/x_session.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/device_fixture.h"

// Last: Xlib's macros would spoil the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Requests about windows that are gone are expected here (the tests destroy
// the program's window): Xlib's default handler would end the test.
int note_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The error handler belongs to the whole process, not to one connection, so it is still in force
// for every XServer made later.
XServer::XServer(int width, int height) : server_(width, height) {
    ::XSetErrorHandler(&note_x_error);
    if (!server_.running()) {
        problem_ = server_.problem();
        return;
    }
    connection_ = ::XOpenDisplay(server_.display().c_str());
    if (connection_ == nullptr) problem_ = "cannot connect to Xvfb on " + server_.display();
}

XServer::~XServer() {
    if (connection_ != nullptr) ::XCloseDisplay(connection_);
}

int XServer::xdotool(const std::string& arguments) const {
    int status = -1;
    run_command("DISPLAY=" + name() + " xdotool " + arguments + " >/dev/null 2>&1", &status);
    return status;
}

// The test's own connection is closed before the server ends, because Xlib exits the process when
// it finds a connection broken. The pointer is cleared so that the destructor does not close it a
// second time and ok() turns false.
void XServer::stop() {
    if (connection_ != nullptr) ::XCloseDisplay(connection_);
    connection_ = nullptr;
    server_.stop();
}

WindowManager::WindowManager(const XServer& x) {
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::setenv("DISPLAY", x.name().c_str(), 1);
        const int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(quiet, 0);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) {
        problem_ = "cannot fork";
        return;
    }
    // A window manager that has taken the screen names itself on the root
    // window (the check window of the desktop's conventions).
    Display* d = x.connection();
    const Atom check = ::XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    // The wait stops on either outcome: openbox has exited, or the property is there. An exit is
    // reaped here and pid_ becomes -1, so kill() cannot signal a pid the system may have given to
    // another process, and the checks below can tell the two outcomes apart.
    const bool managing = wait_until(30, [&] {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // Success alone is not enough: Xlib also answers Success for a property that does not
        // exist, with a count of 0.
        const bool named = ::XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type,
                                                &format, &count, &left, &data) == Success &&
                           count == 1;
        if (data != nullptr) ::XFree(data);
        return named;
    });
    if (pid_ <= 0) {
        problem_ = "openbox did not start (is the openbox package installed? scripts/install-deps test)";
    } else if (!managing) {
        problem_ = "openbox does not manage the screen";
    }
}

WindowManager::~WindowManager() { kill(); }

// May be called repeatedly: the destructor calls it again after a test has killed the manager, and
// pid_ at -1 makes that a no-op. Inside, the leading :: is needed to reach the system call, since
// this method hides its name.
void WindowManager::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

XProgram::XProgram(const XServer& x, const std::vector<std::string>& args) : x_(x) {
    std::vector<std::string> all = {TEMBREL_BINARY, "--root", root()};
    // An argument "@/sound.wav" becomes the path of sound.wav in the scratch folder; others pass
    // unchanged.
    for (const std::string& a : args) all.push_back(a.compare(0, 2, "@/") == 0 ? file(a.substr(2)) : a);
    const std::string out = file("stdout.txt"), err = file("stderr.txt");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A desktop run: the X display, not the test's headless video driver.
        // Nothing needs to be heard, only recorded: the silent audio driver.
        ::setenv("DISPLAY", x_.name().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The desktop's libraries that SDL loads for a window (D-Bus, the X
        // and GL drivers) keep some memory to the end of the process, which
        // the leak checker of a sanitizer build would report as the
        // program's. The headless runs check the program's own memory.
        if (const char* asan = std::getenv("ASAN_OPTIONS")) {
            ::setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // The pointers refer to the strings in `all`, which must stay unchanged until execv; the
        // list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

XProgram::~XProgram() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

namespace {

// The process that says it owns the window (_NET_WM_PID), -1 when none does.
long window_pid(Display* d, ::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (::XGetWindowProperty(d, window, ::XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                             &format, &count, &left, &data) == Success &&
        count == 1 && format == 32) {
        // Xlib hands over format 32 items as an array of long, even where long has 64 bits, hence
        // the cast to long and not to a 32-bit type.
        pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) ::XFree(data);
    return pid;
}

// The program's window below `parent`: a child of the root, or of the frame a
// window manager puts around it.
::Window find_window_of(Display* d, pid_t pid, ::Window parent, int depth) {
    ::Window root_back, parent_back;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (::XQueryTree(d, parent, &root_back, &parent_back, &children, &count) == 0) return 0;
    ::Window found = 0;
    // Checks each child before descending into it. Called with depth 2 on the root, it looks at
    // three levels: the root's children, their children and the children of those. The loop ends
    // at the first match, and the list is freed either way.
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (::XFetchName(d, children[i], &name) != 0 && name != nullptr) {
            // The title alone would not do: two boards on one server share it, and only the pid
            // tells them apart.
            if (std::strcmp(name, "Tembrel") == 0 && window_pid(d, children[i]) == pid) found = children[i];
            ::XFree(name);
        }
        if (found == 0 && depth > 0) found = find_window_of(d, pid, children[i], depth - 1);
    }
    if (children != nullptr) ::XFree(children);
    return found;
}

}  // namespace

::Window XProgram::wait_for_window(double seconds) {
    Display* d = x_.connection();
    ::Window found = 0;
    wait_until(seconds, [&] {
        found = find_window_of(d, pid_, DefaultRootWindow(d), 2);
        // A program that has ended can no longer show a window, so the wait is cut short and the
        // answer is 0.
        return found != 0 || !running();
    });
    return found;
}

// Polls without blocking. The first call after the end reaps the child and keeps its exit status,
// -1 if a signal ended it; later calls answer from ended_ without asking the system again.
bool XProgram::running() {
    if (ended_) return false;
    int wstatus = 0;
    if (::waitpid(pid_, &wstatus, WNOHANG) == pid_) {
        ended_ = true;
        status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    return !ended_;
}

// Also works on a program that has already ended: wait_until tests the condition before the time,
// so finish(0) then returns the stored status and the output. On a running program finish(0) kills
// it almost at once.
BinaryRun XProgram::finish(double seconds) {
    BinaryRun run;
    if (!wait_until(seconds, [&] { return !running(); })) {
        run.timed_out = true;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ended_ = true;
    }
    run.status = run.timed_out ? -1 : status_;
    run.out = file_bytes(file("stdout.txt"));
    run.err = file_bytes(file("stderr.txt"));
    return run;
}

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

Size window_size(Display* x, ::Window window) {
    XWindowAttributes a;
    if (::XGetWindowAttributes(x, window, &a) == 0) return {};
    return {a.width, a.height};
}

// Translates the window's own origin to the root, because under a window manager its parent may be
// a frame and its position relative to that parent would not be its place on the screen.
Place window_place(XConnection x, XWindowId window) {
    Place place;
    ::Window child;
    ::XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &place.x, &place.y, &child);
    return place;
}

bool window_viewable(XConnection x, XWindowId window) {
    XWindowAttributes a;
    return ::XGetWindowAttributes(x, window, &a) != 0 && a.map_state == IsViewable;
}

void resize_away_and_back(XConnection x, XWindowId window, Size away, Size back) {
    ::XResizeWindow(x, window, static_cast<unsigned>(away.width), static_cast<unsigned>(away.height));
    ::XResizeWindow(x, window, static_cast<unsigned>(back.width), static_cast<unsigned>(back.height));
    ::XSync(x, False);
}

RgbPicture screen_picture(XConnection x, XWindowId window) {
    RgbPicture picture;
    const Size size = window_size(x, window);
    int left = 0, top = 0;
    ::Window child;
    if (size.width <= 0 ||
        ::XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child) == 0) {
        picture.error = "the window is not on the screen";
        return picture;
    }
    // Reads from the root window so that covering windows are included. The rectangle must lie
    // wholly on the screen; otherwise the server refuses the request and the result is null.
    XImage* image = ::XGetImage(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(size.width),
                                static_cast<unsigned>(size.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        picture.error = "the screen's pixels cannot be read";
        return picture;
    }
    // Shifts the pixel down by the mask's trailing zeros and keeps eight bits. With mask 0xFF0000
    // and pixel 0x123456 the shift is 16 and the result 0x12. The test for a zero mask keeps the
    // loop from running forever.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<unsigned char>((pixel >> shift) & 0xFF);
    };
    picture.width = size.width;
    picture.height = size.height;
    // The cast comes first so that the product is computed in size_t; a 480 x 640 window needs
    // 921600 bytes.
    picture.rgb.reserve(static_cast<size_t>(size.width) * size.height * 3);
    for (int y = 0; y < size.height; ++y) {
        for (int px = 0; px < size.width; ++px) {
            const unsigned long p = XGetPixel(image, px, y);
            picture.rgb.push_back(channel(p, image->red_mask));
            picture.rgb.push_back(channel(p, image->green_mask));
            picture.rgb.push_back(channel(p, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return picture;
}

XWindowId cover_with_focus(XConnection x, XWindowId below, int left, int top, int width, int height) {
    int at_x = 0, at_y = 0;
    ::Window child;
    if (::XTranslateCoordinates(x, below, DefaultRootWindow(x), left, top, &at_x, &at_y, &child) == 0) return 0;
    XSetWindowAttributes a;
    std::memset(&a, 0, sizeof a);
    // Keeps a window manager from framing or moving the cover, so it lands exactly at the
    // translated point.
    a.override_redirect = True;
    a.background_pixel = 0xFF00FF;
    const ::Window cover = ::XCreateWindow(x, DefaultRootWindow(x), at_x, at_y, static_cast<unsigned>(width),
                                           static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                           CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    ::XMapRaised(x, cover);
    ::XSync(x, False);
    // The server refuses the focus to a window that is not viewable, and the error handler would
    // swallow that refusal, so the focus request waits for this.
    if (!wait_until(10, [&] { return window_viewable(x, cover); })) return 0;
    ::XSetInputFocus(x, cover, RevertToPointerRoot, CurrentTime);
    ::XSync(x, False);
    return cover;
}

void destroy_window(XConnection x, XWindowId window) {
    ::XDestroyWindow(x, window);
    ::XSync(x, False);
}

// Only sends a message: the window stays until the program acts on it. With an empty event mask
// the server delivers it to the client that created the window. Format 32 means the data is read
// as longs, the protocol's atom first and then the time.
void ask_to_close(Display* x, ::Window window) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = ::XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(::XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    ::XSendEvent(x, window, False, NoEventMask, &e);
    ::XFlush(x);
}
