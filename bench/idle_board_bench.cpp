// The real binary standing idle on its board, headless and in a desktop window
// on an X server of the benchmark's own (Xvfb, which has no graphics
// hardware): the share of one core it uses over 8 s of the main loop, its peak
// memory, and in the window the time from the process start to the first
// frame of the main loop (the 13th presented, after the twelve progress
// frames paced at 60 per second), all without a sound server. Beside a sound
// server of the benchmark's own (PulseAudio on a null sink) it measures the
// board and the server together, idle and while the window is minimised.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board_process.h"

namespace {

constexpr double kIdleSeconds = 8.0;

// Without a sound server: a server named that does not exist, so that the
// board finds none on a machine that runs one, and PulseAudio's client
// library (which starts a server for a user who names none) starts none.
EnvironmentSettings without_a_sound_server(const ScratchFolder& device) {
    return {{"PULSE_SERVER", "unix:" + device.file("no-sound-server")}};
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
        const pid_t pid = start_tembrel(args, window ? x->display() : "", without_a_sound_server(device));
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

// What one phase of the run costs: the board, the sound server and the X
// server, each as a share of one core.
struct PhaseCost {
    double board = 0, sound_server = 0, x_server = 0;
};

PhaseCost measure_phase(pid_t board, pid_t sound_server, pid_t x_server, double seconds) {
    const double b0 = process_cpu_seconds(board), s0 = process_cpu_seconds(sound_server),
                 x0 = process_cpu_seconds(x_server);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double b1 = process_cpu_seconds(board), s1 = process_cpu_seconds(sound_server),
                 x1 = process_cpu_seconds(x_server);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return {100.0 * (b1 - b0) / wall, 100.0 * (s1 - s0) / wall, 100.0 * (x1 - x0) / wall};
}

void report(benchmark::State& state, const std::string& phase, const PhaseCost& cost) {
    state.counters[phase + "_board_cpu_percent"] = cost.board;
    state.counters[phase + "_sound_server_cpu_percent"] = cost.sound_server;
    state.counters[phase + "_together_cpu_percent"] = cost.board + cost.sound_server;
    state.counters[phase + "_x_server_cpu_percent"] = cost.x_server;
}

// Seconds after the main loop's first frame before the idle board is
// measured: the sound device, open for the loading of the sounds, closes
// after three seconds in which nothing is heard.
constexpr double kSettleSeconds = 4.0;

// The board in a window beside the sound server: idle, and then minimised.
// Xvfb has no window manager, so the benchmark unmaps the window itself, as
// minimising does.
void BM_IdleBoardBesideASoundServer(benchmark::State& state) {
    const BesideASoundServer servers;
    if (!servers.problem().empty()) {
        state.SkipWithError(servers.problem().c_str());
        return;
    }
    ScratchFolder device;
    for (auto _ : state) {
        const pid_t pid = servers.start_board(device, {});
        if (pid < 0) {
            state.SkipWithError("the board did not reach its main loop");
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        const PhaseCost idle = measure_phase(pid, servers.sound.pid(), servers.x.pid(), kIdleSeconds);
        state.counters["idle_sound_streams"] = servers.sound.playback_streams();
        int unmapped = 0;
        for (const unsigned long window : servers.windows_of(pid)) {
            int status = -1;
            run_command("DISPLAY=" + servers.x.display() + " xdotool windowunmap --sync " + std::to_string(window) +
                            " 2>/dev/null",
                        &status);
            unmapped += status == 0;
        }
        if (unmapped == 0) {
            stop(pid);
            state.SkipWithError("the board's window could not be unmapped");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const PhaseCost held = measure_phase(pid, servers.sound.pid(), servers.x.pid(), kIdleSeconds);
        state.counters["held_sound_streams"] = servers.sound.playback_streams();
        report(state, "idle", idle);
        report(state, "held", held);
        stop(pid);
    }
}
BENCHMARK(BM_IdleBoardBesideASoundServer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
                                        x.display(), without_a_sound_server(device));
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
