// An X server of its own for tests and benchmarks that need a real desktop
// window: Xvfb on the first free display number, ended when the object goes
// (and killed with the process that started it, should that end first).
#pragma once

#include <sys/types.h>

#include <string>

#include "support/scoped_environment.h"

class XvfbServer {
  public:
    // Starts the server and waits until it takes connections; running() says
    // whether that worked (problem() tells why not).
    explicit XvfbServer(int width = 1024, int height = 768);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& problem() const { return problem_; }
    // The value for DISPLAY, such as ":3".
    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }
    // Makes SDL in this process and the programs it starts use this server:
    // DISPLAY names it, no Wayland or headless driver is chosen, and a session
    // bus that tests do not have is not looked for (without an address libdbus
    // tries to launch one, and leaks a little when it cannot). The variables
    // are put back as they were when the server goes.
    void use_from_this_process();
    // Ends the server, as a user's session ending does; running() is then false.
    void stop();

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string problem_;
    ScopedEnvironment environment_;
};
