// Speed of the sound-effect synthesiser: samples synthesised per second for
// each wave type, and the whole writing of a sound file beside it, so that the
// cost of the file shows against the passes it contains (a counting pass and
// a synthesis pass).
//
// Targets: one second of sound (44100 samples) synthesised in under 2 ms,
// that is at least 22.05 M samples per second; and write_sound_file costing at
// most 25 % more than two synthesis passes (compare write_file/default_square
// with twice synthesis/default_square). file_only/default_square shows the
// platform's part of the file alone: opening, the 16-bit writes and closing;
// counting/* the writer's first pass, which follows the pitch and the
// envelope alone.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/plat.h"
#include "platform/plat_test.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"
#include "synth/sfx_presets.h"
#include "synth/sfx_wav.h"

namespace {

const char* const kDefaultText = "0,0,0.3,0,0.4,0.3,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0";

// A temporary device for the file benchmarks, removed at the process exit.
std::string& device_folder() {
    static std::string folder;
    return folder;
}

void remove_device() {
    std::error_code ignored;
    if (!device_folder().empty()) std::filesystem::remove_all(device_folder(), ignored);
}

void ensure_device() {
    if (!device_folder().empty()) return;
    char pattern[] = "/tmp/tembrel-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) std::abort();
    device_folder() = made;
    plat_test_set_device_root(made);
    std::atexit(remove_device);
}

// The first preset text of the kind whose wave type is the wanted one, from
// a fixed seed, so that every run measures the same sound.
std::string preset_of_wave(int kind, int wave) {
    for (int seed = 1; seed < 100000; ++seed) {
        plat_seed_random(seed);
        const PlatStr text = preset_sound_params(kind);
        if (text.to_int() == wave) return text.c_str();
    }
    std::abort();
}

// Samples a dry run makes of the sound: up to and including the one that
// finishes it.
int samples_of(sfx_params record) {
    reset_sfx_state(record, 1);
    for (int s = 0;; ++s) {
        write_sfx_samples(record, -1, 1);
        if (record.finished == 1) return s + 1;
    }
}

// The text of a measured sound: the default set (kind -1), or the preset of
// the kind with the wave type. Worked out when first measured, not while the
// program's statics are still being set up.
std::string sound_text(int kind, int wave) { return kind < 0 ? std::string(kDefaultText) : preset_of_wave(kind, wave); }

// One full synthesis pass (a dry run to the finish), or with counting the
// writer's counting pass, which follows the pitch and the envelope's stages
// (and the noise's period ends) alone; both in blocks of 256 samples.
void pass(benchmark::State& state, int kind, int wave, bool counting) {
    const std::string text = sound_text(kind, wave);
    plat_seed_random(99);
    sfx_params record;
    sfx_synth_state_init(record);
    if (parse_sfx_params(record, PlatStr(text.c_str())) != 1) {
        state.SkipWithError("text does not parse");
        return;
    }
    const int samples = samples_of(record);
    for (auto _ : state) {
        reset_sfx_state(record, 1);
        record.finished = 0;
        do {
            if (counting) {
                count_sfx_samples(record, 256);
            } else {
                write_sfx_samples(record, -1, 256);
            }
        } while (record.finished != 1);
        benchmark::DoNotOptimize(record.env_time);
        benchmark::DoNotOptimize(record.super_sample);
    }
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["samples"] = samples;
    // Time taken for one second of sound (44100 samples); the target is 2 ms.
    state.counters["per_second_of_sound"] =
        benchmark::Counter(static_cast<double>(samples) / 44100.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void synthesis(benchmark::State& state, int kind, int wave) { pass(state, kind, wave, false); }
void counting(benchmark::State& state, int kind, int wave) { pass(state, kind, wave, true); }

void write_file(benchmark::State& state, int kind, int wave) {
    const std::string text = sound_text(kind, wave);
    ensure_device();
    plat_seed_random(99);
    sfx_params record;
    sfx_synth_state_init(record);
    parse_sfx_params(record, PlatStr(text.c_str()));
    const int samples = samples_of(record);
    const PlatStr path("/My Documents/bench.wav");
    for (auto _ : state) write_sound_file(PlatStr(text.c_str()), path);
    // Items are the samples of the sound; each is synthesised twice.
    state.SetItemsProcessed(state.iterations() * samples);
    if (!plat_file_exists(path)) state.SkipWithError("no file written");
}

// The platform's part of a file on its own: open, a 44-byte header, the
// samples as 16-bit writes (none for header_only), close; no synthesis.
void file_only(benchmark::State& state, int kind, int wave, bool header_only) {
    const std::string text = sound_text(kind, wave);
    ensure_device();
    sfx_params record;
    sfx_synth_state_init(record);
    parse_sfx_params(record, PlatStr(text.c_str()));
    const int samples = samples_of(record);
    const int count = header_only ? 0 : (samples + 255) / 256 * 256;
    const PlatStr path("/My Documents/bench.raw");
    for (auto _ : state) {
        const int channel = plat_free_file_channel();
        if (plat_open_file(channel, path, 0) == 0) {
            state.SkipWithError("cannot open");
            return;
        }
        for (int i = 0; i < 11; ++i) plat_write_32(channel, i);
        for (int i = 0; i < count; ++i) plat_write_16_alt(channel, i & 0x7fff);
        plat_close_file(channel);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK_CAPTURE(synthesis, default_square, -1, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesis, preset5_square, 5, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesis, preset3_sawtooth, 3, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesis, preset6_sine, 6, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesis, preset2_noise, 2, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(counting, default_square, -1, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(counting, preset2_noise, 2, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(write_file, default_square, -1, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(write_file, preset6_sine, 6, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(file_only, default_square, -1, 0, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(file_only, header_only, -1, 0, true)->Unit(benchmark::kMicrosecond);
