/*
 * Launches the Tembrel binary as a child process and watches it from outside through /proc, the
 * files it writes and its X windows. start_tembrel prepares the child's environment between fork
 * and exec. BesideASoundServer builds on it: start_board points the child at its own sound and X
 * servers, then uses the first captured frame as the sign that the main loop runs. A pid it
 * returns belongs to the caller, who ends the process with stop.
 */
#include "board_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// The one object is built during static initialisation, so it holds the values from before main;
// later changes by this process do not alter it. The flags keep an unset variable apart from an
// empty one, and restore reproduces either.
struct StartingDrivers {
    std::string video, audio;
    bool video_set = false, audio_set = false;
    StartingDrivers() {
        const char* v = std::getenv("SDL_VIDEODRIVER");
        const char* a = std::getenv("SDL_AUDIODRIVER");
        video_set = v != nullptr;
        audio_set = a != nullptr;
        if (video_set) video = v;
        if (audio_set) audio = a;
    }
    static void put(const char* name, bool set, const std::string& value) {
        if (set) {
            ::setenv(name, value.c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    void restore() const {
        put("SDL_VIDEODRIVER", video_set, video);
        put("SDL_AUDIODRIVER", audio_set, audio);
    }
} starting_drivers;

}  // namespace

pid_t start_tembrel(const std::vector<std::string>& args, const std::string& display,
                    const EnvironmentSettings& environment) {
    const pid_t pid = ::fork();
    // The parent returns here, also with -1 when the fork failed; everything below runs in the
    // child.
    if (pid != 0) return pid;
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
    }
    starting_drivers.restore();
    ::unsetenv("WAYLAND_DISPLAY");
    if (display.empty()) {
        ::unsetenv("DISPLAY");
    } else {
        ::setenv("DISPLAY", display.c_str(), 1);
    }
    // Applied last, so a caller's entry wins over the restored drivers: start_board's "pulseaudio"
    // replaces whatever SDL_AUDIODRIVER was at start.
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::string binary = TEMBREL_BINARY;
    std::vector<std::string> copies = args;
    // argv holds pointers into binary and copies, so both must stay alive and unchanged until
    // execv, which needs the closing null pointer.
    std::vector<char*> argv{binary.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
}

double process_cpu_seconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    DIR* dir = ::opendir(tasks.c_str());
    if (dir == nullptr) return -1;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        // schedstat: nanoseconds on a CPU first.
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        double ns = 0;
        // A thread whose file cannot be read, for instance because it has just ended, adds
        // nothing; 2500000000 ns adds 2.5 s.
        if (in >> ns) total += ns * 1e-9;
    }
    ::closedir(dir);
    return total;
}

long status_field(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // The colon makes the whole name match, not just a prefix of it. stol skips the blanks and
        // stops at the unit, so "VmHWM: 5120 kB" gives 5120.
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

bool wait_for_file(const std::string& path, pid_t pid, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    struct stat st;
    while (::stat(path.c_str(), &st) != 0) {
        // With WNOHANG, waitpid answers 0 while the child runs. The file is tested first, so one
        // that already exists counts even if the process has ended.
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid, nullptr, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void stop(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

BesideASoundServer::BesideASoundServer() {
    if (!sound.running()) {
        problem_ = sound.problem();
    } else if (!x.running()) {
        problem_ = x.problem();
    }
}

pid_t BesideASoundServer::start_board(const ScratchFolder& device, const std::vector<std::string>& options) const {
    // The name "f-%d.png" takes for frame 13. A file left by an earlier run on the same device is
    // removed before the start, or the wait would succeed at once.
    const std::string first_frame = device.file("f-13.png");
    ::unlink(first_frame.c_str());
    std::vector<std::string> args = {"--root", device.path(), "--capture", "13", "--capture-to", device.file("f-%d.png")};
    args.insert(args.end(), options.begin(), options.end());
    const pid_t pid =
        start_tembrel(args, x.display(), {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", sound.address()}});
    if (wait_for_file(first_frame, pid, 60)) return pid;
    stop(pid);
    return -1;
}

std::vector<unsigned long> BesideASoundServer::windows_of(pid_t board) const {
    // --sync makes xdotool wait until a window turns up, so this call can block.
    const std::string found =
        run_command("DISPLAY=" + x.display() + " xdotool search --sync --pid " + std::to_string(board) + " 2>/dev/null");
    std::vector<unsigned long> windows;
    size_t at = 0;
    while (at < found.size()) {
        size_t end = found.find('\n', at);
        // A last line without a newline runs to the end of the text: "41\n42" gives 41 and 42, and
        // at = 6 then ends the loop.
        if (end == std::string::npos) end = found.size();
        const std::string id = found.substr(at, end - at);
        if (!id.empty()) windows.push_back(std::stoul(id));
        at = end + 1;
    }
    return windows;
}
