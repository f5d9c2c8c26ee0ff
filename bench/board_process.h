// The real binary as a process of a benchmark: started with the platform's
// options on an X display or headless, with the environment a run needs, and
// measured from outside (its processor time, its memory).
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/binary_run.h"
#include "support/pulse_server.h"
#include "support/xvfb_server.h"

using EnvironmentSettings = std::vector<std::pair<std::string, std::string>>;

// The binary started with the arguments; DISPLAY names the X server, or
// nothing for a headless run; `environment` adds variables of its own. SDL's
// driver choices are those this process started with (the display benchmarks
// that run in-process choose the headless drivers for themselves, which a
// child must not inherit). Output goes nowhere.
pid_t start_tembrel(const std::vector<std::string>& args, const std::string& display,
                    const EnvironmentSettings& environment = {});
// Processor time of all of a process's threads so far, in seconds.
double process_cpu_seconds(pid_t pid);
// A field of /proc/PID/status in kB ("VmHWM", "Threads" as a count), -1 if missing.
long status_field(pid_t pid, const std::string& field);
// Waits until the file exists; false when the process ended first or the time ran out.
bool wait_for_file(const std::string& path, pid_t pid, double seconds);
// Kills the process and waits for it.
void stop(pid_t pid);

// A sound server (PulseAudio on a null sink) and an X server of the
// benchmark's own, and the board in a window on the one, playing to the other.
class BesideASoundServer {
  public:
    BesideASoundServer();
    // "" when both servers run, else why not.
    const std::string& problem() const { return problem_; }
    // Starts the board on the device with the further options and waits for
    // its main loop's first frame; -1 when it did not come (the board is then
    // stopped).
    pid_t start_board(const ScratchFolder& device, const std::vector<std::string>& options) const;
    // The board's X windows.
    std::vector<unsigned long> windows_of(pid_t board) const;

    PulseServer sound;
    XvfbServer x;

  private:
    std::string problem_;
};
