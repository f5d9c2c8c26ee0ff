/*
 * Starts Xvfb as a child process, learns its display number through a pipe and, when asked, points
 * this process's environment at it. A failed start leaves pid_ at -1 and a text in problem_.
 */
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "support/binary_run.h"

XvfbServer::XvfbServer(int width, int height) {
    // Xvfb picks a free display number itself and writes it to the pipe once
    // it accepts connections, so several servers of parallel tests never meet.
    int ready[2];
    if (::pipe(ready) != 0) {
        problem_ = "no pipe";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(ready[0]);
        const int quiet = ::open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            ::dup2(quiet, 0);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
        }
        // The pipe's write end stays open across exec under the same number, so Xvfb can be told
        // it as text.
        const std::string fd = std::to_string(ready[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    if (pid < 0) {
        ::close(ready[0]);
        problem_ = "cannot fork";
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The newline marks a complete number, since a read may bring only part of it: "1" and then
    // "2\n" is display 12. Each poll waits at most 100 ms, so the deadline is checked even when
    // nothing arrives.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{ready[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char chunk[32];
        const ssize_t n = ::read(ready[0], chunk, sizeof chunk);
        // With the parent's write end closed, a child that exits closes the pipe, and read()
        // returns 0 without waiting out the 30 seconds.
        if (n <= 0) break;  // the server ended before it was ready
        number.append(chunk, static_cast<size_t>(n));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        problem_ = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    pid_ = pid;
    // "7\n" becomes ":7".
    display_ = number.substr(0, number.find('\n'));
    display_.insert(display_.begin(), ':');
}

void XvfbServer::use_from_this_process() {
    environment_.set("DISPLAY", display_);
    environment_.unset("WAYLAND_DISPLAY");
    environment_.unset("SDL_VIDEODRIVER");
    // Unlike DISPLAY, a bus address that is already set is kept.
    environment_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tembrel-test-bus", false);
}

// The server ends before environment_ is destroyed, so the variables are put back after it has
// gone.
XvfbServer::~XvfbServer() { stop(); }

void XvfbServer::stop() {
    if (pid_ <= 0) return;
    const pid_t pid = pid_;
    // Cleared before the child is ended, so a second call, such as the destructor's after an
    // explicit stop(), returns at once and does not signal an old process id.
    pid_ = -1;
    end_child_process(pid, 10);
}
