// What the sound service costs the board: the per-frame play and poll of a
// held button, and the loading of the twelve 556-byte sounds that every
// regeneration writes. The mixer runs on SDL's silent driver.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/plat.h"
#include "platform/plat_test.h"
#include "support/wav_writer.h"

namespace {

constexpr int kNothingStarted = 65535;

// A mono 16-bit 44100 Hz WAV file of a tone, as the board's writer makes them.
std::string wav_file(int frames, double hz) { return wav_writer::wav_file(wav_writer::tone(frames, hz, 8000)); }

std::string device_root;

void remove_device() {
    plat_test_sound_shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(device_root, ignored);
}

// One temporary device for the whole run: twelve board sounds and a long one.
void ensure_device() {
    if (!device_root.empty()) return;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/tembrel-bench-XXXXXX";
    device_root = ::mkdtemp(pattern);
    plat_test_set_device_root(device_root.c_str());
    std::atexit(remove_device);
    auto write = [](const std::string& device_path, const std::string& bytes) {
        std::ofstream out(plat_host_path(PlatStr(device_path.c_str())).c_str(), std::ios::binary | std::ios::trunc);
        out << bytes;
    };
    for (int i = 0; i < 12; ++i) {
        write("/My Documents/sound" + std::to_string(i) + ".wav", wav_file(256, 300.0 + 100.0 * i));
    }
    write("/My Documents/long.wav", wav_file(44100 * 30, 220.0));
}

PlatStr board_path(int i) { return PlatStr(("/My Documents/sound" + std::to_string(i) + ".wav").c_str()); }

// A fresh device with the twelve board sounds in numbers 0..11 and the long
// sound in 12, nothing playing.
void fresh_board() {
    ensure_device();
    plat_test_sound_shutdown();
    for (int i = 0; i < 12; ++i) plat_load_sound(board_path(i), i, 1);
    plat_load_sound(PlatStr("/My Documents/long.wav"), 12, 1);
}

void wait_all_quiet() {
    for (int tries = 0; tries < 5000; ++tries) {
        bool any = false;
        for (int c = 2; c <= 9; ++c) any = any || plat_sound_playing(c) != 0;
        if (!any) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// One plat_sound_playing call on a channel that is playing.
void BM_SoundPlayingPoll(benchmark::State& state) {
    fresh_board();
    const int channel = plat_play_sound(12, 0.0f, 1.0f);
    for (auto _ : state) benchmark::DoNotOptimize(plat_sound_playing(channel));
    plat_test_sound_shutdown();
}
BENCHMARK(BM_SoundPlayingPoll);

// The board's sound work in one frame while a finger holds a button: poll its
// channel, start the 256-sample sound again when it has finished. Most
// iterations only poll, as most frames of a held button do.
void BM_BoardFrameHeldButton(benchmark::State& state) {
    fresh_board();
    int channel = -1;
    int64_t starts = 0;
    for (auto _ : state) {
        if (channel == -1 || plat_sound_playing(channel) == 0) {
            channel = plat_play_sound(3, 0.0f, 1.0f);
            ++starts;
        }
        benchmark::DoNotOptimize(channel);
    }
    state.counters["starts"] = static_cast<double>(starts);
    plat_test_sound_shutdown();
}
BENCHMARK(BM_BoardFrameHeldButton);

// One plat_play_sound that starts a channel. Eight starts fill the channels;
// the device is then reopened outside the timing.
void BM_PlaySoundStart(benchmark::State& state) {
    fresh_board();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 8; ++i) benchmark::DoNotOptimize(plat_play_sound(12, 0.0f, 1.0f));
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / 8.0);
        fresh_board();
    }
}
BENCHMARK(BM_PlaySoundStart)->UseManualTime()->Iterations(300);

// plat_play_sound with all eight channels busy: 65535.
void BM_PlaySoundAllBusy(benchmark::State& state) {
    fresh_board();
    for (int i = 0; i < 8; ++i) plat_play_sound(12, 0.0f, 1.0f);
    for (auto _ : state) {
        const int c = plat_play_sound(12, 0.0f, 1.0f);
        if (c != kNothingStarted) state.SkipWithError("a channel was free");
        benchmark::DoNotOptimize(c);
    }
    plat_test_sound_shutdown();
}
BENCHMARK(BM_PlaySoundAllBusy);

// plat_load_sound of one 556-byte board sound into a number that holds one.
void BM_LoadBoardSound(benchmark::State& state) {
    fresh_board();
    for (auto _ : state) {
        if (plat_load_sound(board_path(0), 0, 1) != 1) state.SkipWithError("load failed");
    }
    plat_test_sound_shutdown();
}
BENCHMARK(BM_LoadBoardSound);

// The same while the number's old sound plays on a channel: the old sound is
// kept until its channel finishes.
void BM_LoadBoardSoundWhileItPlays(benchmark::State& state) {
    fresh_board();
    plat_load_sound(PlatStr("/My Documents/long.wav"), 0, 1);
    plat_play_sound(0, 0.0f, 1.0f);
    for (auto _ : state) {
        if (plat_load_sound(board_path(0), 0, 1) != 1) state.SkipWithError("load failed");
    }
    plat_test_sound_shutdown();
}
BENCHMARK(BM_LoadBoardSoundWhileItPlays);

// A regeneration's loading: the twelve board sounds into numbers 0..11.
void BM_LoadTwelveBoardSounds(benchmark::State& state) {
    fresh_board();
    for (auto _ : state) {
        for (int i = 0; i < 12; ++i) {
            if (plat_load_sound(board_path(i), i, 1) != 1) state.SkipWithError("load failed");
        }
    }
    plat_test_sound_shutdown();
}
BENCHMARK(BM_LoadTwelveBoardSounds);

// How long after its start a 256-sample board sound is reported finished:
// the time a held button waits before its sound starts again.
void BM_BoardSoundSeenFinished(benchmark::State& state) {
    fresh_board();
    double worst = 0.0;
    for (auto _ : state) {
        wait_all_quiet();
        const auto t0 = std::chrono::steady_clock::now();
        const int channel = plat_play_sound(5, 0.0f, 1.0f);
        while (plat_sound_playing(channel) != 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, s);
        state.SetIterationTime(s);
    }
    state.counters["worst_ms"] = worst * 1000.0;
    plat_test_sound_shutdown();
}
BENCHMARK(BM_BoardSoundSeenFinished)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
