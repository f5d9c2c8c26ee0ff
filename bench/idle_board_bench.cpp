// The real binary standing idle on its board, headless and in a desktop window
// on an X server of the benchmark's own (Xvfb, which has no graphics
// hardware): the share of one core it uses over 8 s of the main loop, its peak
// memory, and in the window the time from the process start to the first
// frame of the main loop (the 13th presented, after the twelve progress
// frames paced at 60 per second).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/binary_run.h"
#include "support/xvfb_server.h"

namespace {

constexpr double kIdleSeconds = 8.0;

// SDL's driver choices as this process started: the display benchmarks that
// run in-process choose the headless drivers for it, which a child must not
// inherit.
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

// The binary started with the arguments; DISPLAY names the X server, or
// nothing for a headless run. Output goes nowhere.
pid_t start_tembrel(const std::vector<std::string>& args, const std::string& display) {
    const pid_t pid = ::fork();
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
    std::string binary = TEMBREL_BINARY;
    std::vector<std::string> copies = args;
    std::vector<char*> argv{binary.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
}

// CPU time of all the process's threads so far, in seconds.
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
        if (in >> ns) total += ns * 1e-9;
    }
    ::closedir(dir);
    return total;
}

// A field of /proc/PID/status in kB ("VmHWM", "Threads" as a count), -1 if missing.
long status_field(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

bool wait_for_file(const std::string& path, pid_t pid, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    struct stat st;
    while (::stat(path.c_str(), &st) != 0) {
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid, nullptr, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void stop(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

void idle_board(benchmark::State& state, bool window) {
    std::unique_ptr<XvfbServer> x;
    if (window) {
        x = std::make_unique<XvfbServer>();
        if (!x->running()) {
            state.SkipWithError(x->problem().c_str());
            return;
        }
    }
    ScratchFolder device;
    for (auto _ : state) {
        std::vector<std::string> args{"--root", device.path(), "--capture", "13", "--capture-to", device.file("f-%d.png")};
        if (!window) args.insert(args.begin(), "--headless");
        ::unlink(device.file("f-13.png").c_str());
        const pid_t pid = start_tembrel(args, window ? x->display() : "");
        if (!wait_for_file(device.file("f-13.png"), pid, 60)) {
            stop(pid);
            state.SkipWithError("the board did not reach its main loop");
            break;
        }
        const double cpu0 = process_cpu_seconds(pid);
        const double server0 = window ? process_cpu_seconds(x->pid()) : 0;
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
        const double cpu1 = process_cpu_seconds(pid);
        const double server1 = window ? process_cpu_seconds(x->pid()) : 0;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["cpu_percent_of_core"] = 100.0 * (cpu1 - cpu0) / wall;
        state.counters["peak_mib"] = static_cast<double>(status_field(pid, "VmHWM")) / 1024.0;
        state.counters["threads"] = static_cast<double>(status_field(pid, "Threads"));
        if (window) state.counters["x_server_cpu_percent"] = 100.0 * (server1 - server0) / wall;
        stop(pid);
    }
}

void BM_IdleBoardHeadless(benchmark::State& state) { idle_board(state, false); }
BENCHMARK(BM_IdleBoardHeadless)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_IdleBoardInWindow(benchmark::State& state) { idle_board(state, true); }
BENCHMARK(BM_IdleBoardInWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

double seconds_since_epoch(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9; }

// The moment the main loop's first frame is shown is taken from the picture
// the platform saves of it; best and mean of the runs.
void BM_WindowStartToFirstMainLoopFrame(benchmark::State& state) {
    XvfbServer x;
    if (!x.running()) {
        state.SkipWithError(x.problem().c_str());
        return;
    }
    ScratchFolder device;
    double best_ms = 1e9, total_ms = 0;
    for (auto _ : state) {
        const std::string picture = device.file("f-13.png");
        ::unlink(picture.c_str());
        const double start =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        const pid_t pid = start_tembrel({"--root", device.path(), "--frames", "13", "--capture", "13", "--capture-to",
                                         device.file("f-%d.png")},
                                        x.display());
        int status = 0;
        ::waitpid(pid, &status, 0);
        struct stat st;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ::stat(picture.c_str(), &st) != 0) {
            state.SkipWithError("tembrel failed in the window");
            break;
        }
        const double shown = seconds_since_epoch(st.st_mtim) - start;
        state.SetIterationTime(shown);
        best_ms = shown * 1000.0 < best_ms ? shown * 1000.0 : best_ms;
        total_ms += shown * 1000.0;
    }
    if (state.iterations() > 0) {
        state.counters["best_ms"] = best_ms;
        state.counters["mean_ms"] = total_ms / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_WindowStartToFirstMainLoopFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
