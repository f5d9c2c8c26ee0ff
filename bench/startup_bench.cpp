// Start-up of the real binary, headless, with the real clock: from the process
// start to the first frame of the main loop. The twelve progress frames are
// paced at 60 per second, so everything else should hide inside that pacing.
// The moment the main loop's first frame (the 13th presented) is shown is taken
// from the picture the platform saves of it.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "support/binary_run.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

double seconds_since_epoch(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9; }

void BM_StartToFirstMainLoopFrame(benchmark::State& state) {
    ScratchFolder device;
    const std::string picture = device.file("first-frame-%d.png");
    double beyond_pacing_ms = 0;
    double total_ms = 0;
    for (auto _ : state) {
        const double start =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        const BinaryRun run = run_tembrel({"--headless", "--root", device.path(), "--frames", "13", "--capture", "13",
                                           "--capture-to", picture});
        struct stat st;
        if (run.status != 0 || ::stat(device.file("first-frame-13.png").c_str(), &st) != 0) {
            state.SkipWithError(("tembrel failed: " + run.err).c_str());
            break;
        }
        const double shown = seconds_since_epoch(st.st_mtim) - start;
        state.SetIterationTime(shown);
        total_ms += shown * 1000.0;
        beyond_pacing_ms += shown * 1000.0 - 12 * kFrameMs;
    }
    if (state.iterations() > 0) {
        state.counters["ms_to_first_main_loop_frame"] = total_ms / static_cast<double>(state.iterations());
        state.counters["ms_beyond_12_paced_frames"] = beyond_pacing_ms / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_StartToFirstMainLoopFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
