// Start-up of the real binary, headless, with the real clock: from the process
// start to the first frame of the main loop. The twelve progress frames are
// paced at 60 per second, so everything else should hide inside that pacing.
#include <benchmark/benchmark.h>

#include <string>

#include "support/binary_run.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

void BM_StartToFirstMainLoopFrame(benchmark::State& state) {
    ScratchFolder device;
    double beyond_pacing_ms = 0;
    for (auto _ : state) {
        // Frame 13 is the main loop's first; the platform ends the program right after it.
        const BinaryRun run = run_tembrel({"--headless", "--root", device.path(), "--frames", "13"});
        if (run.status != 0) {
            state.SkipWithError(("tembrel failed: " + run.err).c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        beyond_pacing_ms = run.seconds * 1000.0 - 12 * kFrameMs;
    }
    state.counters["ms_beyond_12_paced_frames"] = beyond_pacing_ms;
}
BENCHMARK(BM_StartToFirstMainLoopFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
