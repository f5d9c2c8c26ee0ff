// The display's cost, headless on the software renderer: one presented frame of
// the board (and how many of those frames were presented from the kept
// pixels), what pacing to 60 frames per second costs and how evenly it spaces
// the frames, and the rate a frame whose work overruns the interval still
// reaches.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/plat.h"
#include "platform/plat_test.h"

namespace {

constexpr int kTitle = 0;
constexpr int kButton = 1;

std::string& device_root() {
    static std::string root;
    return root;
}

void remove_device_root() {
    std::error_code ignored;
    std::filesystem::remove_all(device_root(), ignored);
}

void start_display() {
    if (device_root().empty()) {
        char pattern[] = "/tmp/tembrel-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) std::abort();
        device_root() = made;
        plat_test_set_device_root(made);
        std::atexit(remove_device_root);
    }
    // Platform options for the display, for example "--scale 2" to measure the
    // scaled copy a desktop window at twice the size costs the software renderer.
    const char* options = std::getenv("TEMBREL_BENCH_OPTIONS");
    const PlatStr problem = plat_test_start_headless(options != nullptr ? options : "");
    if (problem.length > 0) {
        std::fprintf(stderr, "no headless display: %s\n", problem.c_str());
        std::exit(1);
    }
}

// The board's pictures: an opaque 320 x 129 title and a 68 x 60 button face
// whose edge is partly transparent.
void make_board_sprites() {
    PlatArr<int> pixels;
    pixels.dim(320 * 129);
    for (int y = 0; y < 129; ++y) {
        for (int x = 0; x < 320; ++x) {
            const unsigned grey = static_cast<unsigned>((x + y) & 0xFF);
            pixels.at(y * 320 + x) = static_cast<int>(0xFF000000u | grey | (grey << 8) | (grey << 16));
        }
    }
    plat_sprite_from_pixels(pixels, kTitle, 320, 129);
    pixels.dim(68 * 60);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 68; ++x) {
            const bool edge = x < 3 || y < 3 || x >= 65 || y >= 57;
            const unsigned alpha = edge ? 0x60u : 0xFFu;
            const unsigned shade = y < 30 ? 0xF0u : 0xC0u;
            pixels.at(y * 68 + x) = static_cast<int>((alpha << 24) | shade | (shade << 8) | (shade << 16));
        }
    }
    plat_sprite_from_pixels(pixels, kButton, 68, 60);
}

// Twelve 80 x 72 cells with the face and two blended rectangles each, and
// the title, as the board's busiest frame has them.
void draw_board() {
    for (int k = 0; k < 12; ++k) {
        const int x = (k % 3) * 80, y = (k / 3) * 72 + 30;
        plat_set_alpha(-0.9f);
        plat_fill_rect(x, y, 80, 72, 0);
        plat_draw_sprite_stretched(kButton, x + 6, y + 6, 68, 60);
        plat_set_alpha(-0.5f);
        plat_fill_rect(x + 6, y + 6, 68, 60, 0x00D7FF);
    }
    plat_set_alpha(0);
    plat_draw_sprite(kTitle, -40, 95);
}

// The share of the timed frames that were presented from the kept pixels of
// the frame before, without rasterising: a frame that repeats the last costs
// little only while it is seen to repeat it.
void report_reuse(benchmark::State& state, int reused_before) {
    const double frames = static_cast<double>(state.iterations());
    if (frames > 0) state.counters["reused_percent"] = 100.0 * (plat_test_frames_reused() - reused_before) / frames;
}

void BM_BoardFrame(benchmark::State& state) {
    start_display();
    make_board_sprites();
    plat_test_manual_clock(1);  // no pacing: the cost of the frame alone
    const int reused_before = plat_test_frames_reused();
    for (auto _ : state) {
        draw_board();
        plat_show_frame();
    }
    plat_test_manual_clock(0);
    report_reuse(state, reused_before);
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    start_display();
    plat_test_manual_clock(1);
    const int reused_before = plat_test_frames_reused();
    for (auto _ : state) plat_show_frame();
    plat_test_manual_clock(0);
    report_reuse(state, reused_before);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

double cpu_seconds() {
    rusage use;
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Frames at 60 per second with the real clock for about 1.5 s: the share of one
// core used, and the intervals between the frames.
void paced_run(benchmark::State& state, bool board) {
    start_display();
    if (board) make_board_sprites();
    constexpr int kFrames = 90;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        std::vector<double> intervals;
        plat_show_frame();  // starts the pacing
        const double cpu0 = cpu_seconds();
        const auto t0 = Clock::now();
        auto last = t0;
        for (int f = 0; f < kFrames; ++f) {
            if (board) draw_board();
            plat_show_frame();
            const auto now = Clock::now();
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        const double wall = std::chrono::duration<double>(last - t0).count();
        const double cpu = cpu_seconds() - cpu0;
        double sum = 0, max = 0, min = 1e9;
        for (double v : intervals) {
            sum += v;
            max = v > max ? v : max;
            min = v < min ? v : min;
        }
        const double mean = sum / intervals.size();
        double var = 0;
        for (double v : intervals) var += (v - mean) * (v - mean);
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["fps"] = kFrames / wall;
        state.counters["interval_mean_ms"] = mean;
        state.counters["interval_stddev_ms"] = std::sqrt(var / intervals.size());
        state.counters["interval_min_ms"] = min;
        state.counters["interval_max_ms"] = max;
    }
}

void BM_IdleAt60(benchmark::State& state) { paced_run(state, false); }
BENCHMARK(BM_IdleAt60)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoardAt60(benchmark::State& state) { paced_run(state, true); }
BENCHMARK(BM_BoardAt60)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames whose work takes the argument's milliseconds on the real clock (a
// sleep standing for it): above the 16.7 ms interval every frame is late, and
// is presented as soon as its work is done, so 20 ms of work should give 50
// frames a second and 30 ms about 33.
void BM_FramesWithWork(benchmark::State& state) {
    start_display();
    const auto work = std::chrono::milliseconds(state.range(0));
    constexpr int kFrames = 60;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        plat_show_frame();  // starts the pacing
        const auto t0 = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            std::this_thread::sleep_for(work);
            plat_show_frame();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        state.counters["fps"] = kFrames / wall;
    }
}
BENCHMARK(BM_FramesWithWork)->Arg(5)->Arg(20)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
