// From a click on a board button to its first samples at the sound server:
// the real binary in a window on Xvfb beside a PulseAudio of the benchmark's
// own, clicked through xdotool, its sound recorded from the null sink's
// monitor with the time each sample was played. Clicks follow each other
// closely (the sound device open), or each after a pause of four seconds (in
// which the device, if it closes when quiet, has closed). Each delay includes
// the wait for the next frame, which reads the click (up to a frame interval),
// so the figures are means over many clicks.
//
// The monitor is recorded with the smallest latency, which keeps the null sink
// playing in small blocks as a sound card's sink does; an idle null sink with
// nobody listening would play in blocks of two seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board_process.h"
#include "fake_pointer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAudible = 16;          // a sample this loud is heard (the sink adds no noise)
constexpr double kHeardWithin = 0.3;  // seconds from a click to its sound at the latest

struct Board {
    pid_t pid = -1;
    unsigned long window = 0;  // its X window
    FakePointer* pointer = nullptr;
};

// Clicks the back-buffer point (the window is at scale 1); answers the moment
// the X server had the click.
Clock::time_point click(const Board& board, int x, int y) {
    board.pointer->click(board.window, x, y);
    return Clock::now();
}

// The delay from the click to the first sound after it, in ms; -1 when none
// came.
double delay_ms(const SinkRecording& sink, Clock::time_point clicked) {
    for (const Clock::time_point onset : sink.onsets(kAudible)) {
        // The monitor's times come from block arrivals; a sound can seem to
        // start a little before the click took effect, never long before.
        if (onset < clicked - std::chrono::milliseconds(5)) continue;
        const double ms = std::chrono::duration<double, std::milli>(onset - clicked).count();
        return ms <= kHeardWithin * 1000 ? ms : -1;
    }
    return -1;
}

// The centre of a slot's button face.
void face_centre(int slot, int& x, int& y) {
    x = slot % 3 * 80 + 6 + 34;
    y = 30 + slot / 3 * 72 + 6 + 30;
}

// A slot of the board whose sound is heard, -1 when none is: about half of a
// set's sounds are silent.
int sounding_slot(const Board& board, const SinkRecording& sink) {
    for (int slot = 0; slot < 12; ++slot) {
        int x, y;
        face_centre(slot, x, y);
        const Clock::time_point clicked = click(board, x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (delay_ms(sink, clicked) >= 0) return slot;
    }
    return -1;
}

struct Delays {
    std::vector<double> ms;
    int missed = 0;
};

Delays clicks(const Board& board, const SinkRecording& sink, int slot, int count, double pause_seconds) {
    int x, y;
    face_centre(slot, x, y);
    Delays d;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::duration<double>(pause_seconds));
        const Clock::time_point clicked = click(board, x, y);
        std::this_thread::sleep_for(std::chrono::duration<double>(kHeardWithin + 0.05));
        const double ms = delay_ms(sink, clicked);
        if (ms < 0) {
            ++d.missed;
        } else {
            d.ms.push_back(ms);
        }
    }
    return d;
}

void report(benchmark::State& state, const std::string& name, const Delays& d) {
    double total = 0;
    for (double ms : d.ms) total += ms;
    state.counters[name + "_mean_ms"] = d.ms.empty() ? -1 : total / static_cast<double>(d.ms.size());
    state.counters[name + "_max_ms"] = d.ms.empty() ? -1 : *std::max_element(d.ms.begin(), d.ms.end());
    state.counters[name + "_missed"] = d.missed;
}

void BM_ClickToFirstSamplesBesideASoundServer(benchmark::State& state) {
    const BesideASoundServer servers;
    if (!servers.problem().empty()) {
        state.SkipWithError(servers.problem().c_str());
        return;
    }
    SinkRecording sink(servers.sound);
    if (!sink.wait_until_recording(10)) {
        state.SkipWithError("nothing comes from the sound server's monitor (is parec installed?)");
        return;
    }
    FakePointer pointer(servers.x.display());
    if (!pointer.ok()) {
        state.SkipWithError("the X server has no XTEST extension");
        return;
    }
    ScratchFolder device;
    for (auto _ : state) {
        Board board;
        board.pointer = &pointer;
        board.pid = servers.start_board(device, {"--scale", "1"});
        if (board.pid < 0) {
            state.SkipWithError("the board did not reach its main loop");
            break;
        }
        const std::vector<unsigned long> windows = servers.windows_of(board.pid);
        if (windows.empty()) {
            stop(board.pid);
            state.SkipWithError("the board's window is not found");
            break;
        }
        board.window = windows.front();
        // A set where no sound is heard is made anew by the regenerate button.
        int slot = -1;
        for (int set = 0; set < 5 && slot < 0; ++set) {
            slot = sounding_slot(board, sink);
            if (slot < 0) click(board, 137, 15);
        }
        if (slot < 0) {
            stop(board.pid);
            state.SkipWithError("no set with a sound that is heard");
            break;
        }
        report(state, "open", clicks(board, sink, slot, 40, 0.1));
        report(state, "after_pause", clicks(board, sink, slot, 8, 4.0));
        stop(board.pid);
    }
}
BENCHMARK(BM_ClickToFirstSamplesBesideASoundServer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
