// Shared by the sound service's tests: WAV files written by the test, the
// recording read back, and a device with the mixer open for each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/plat.h"
#include "platform/plat_internal.h"
#include "support/device_fixture.h"
#include "support/scoped_environment.h"
#include "support/wav_writer.h"

namespace sound_test {

using wav_writer::put_le;
using wav_writer::tone;
using wav_writer::wav_file;

// A WAV file as read back: its format and its 16-bit samples.
struct WavContents {
    bool ok = false;
    std::string problem;
    uint32_t riff_size = 0;
    uint32_t data_size = 0;
    int format = 0;
    int channels = 0;
    int rate = 0;
    int byte_rate = 0;
    int block_align = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

inline uint32_t get_le(const std::string& bytes, size_t at, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// Reads the fixed 44-byte header that the recorder writes and the samples
// that the data size announces.
inline WavContents read_wav(const std::string& bytes) {
    WavContents w;
    if (bytes.size() < 44) {
        w.problem = "shorter than a header";
        return w;
    }
    if (bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0) {
        w.problem = "not the expected RIFF/WAVE layout";
        return w;
    }
    w.riff_size = get_le(bytes, 4, 4);
    w.format = static_cast<int>(get_le(bytes, 20, 2));
    w.channels = static_cast<int>(get_le(bytes, 22, 2));
    w.rate = static_cast<int>(get_le(bytes, 24, 4));
    w.byte_rate = static_cast<int>(get_le(bytes, 28, 4));
    w.block_align = static_cast<int>(get_le(bytes, 32, 2));
    w.bits = static_cast<int>(get_le(bytes, 34, 2));
    w.data_size = get_le(bytes, 40, 4);
    if (44 + static_cast<size_t>(w.data_size) > bytes.size()) {
        w.problem = "data size beyond the end of the file";
        return w;
    }
    w.samples.resize(w.data_size / 2);
    for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<int16_t>(get_le(bytes, 44 + 2 * i, 2));
    w.ok = true;
    return w;
}

// Polls until the condition holds or the time-out passes; answers whether it
// held. Time-outs are generous: they only keep a broken service from hanging
// the test.
inline bool wait_until(const std::function<bool()>& condition, int timeout_ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Index of the first sample that is not silence, or -1.
inline long first_sound(const std::vector<int16_t>& samples, size_t from = 0) {
    for (size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != 0) return static_cast<long>(i);
    }
    return -1;
}

// How many samples of `expected` the recording holds unchanged from `at` on.
inline size_t matching_run(const std::vector<int16_t>& recorded, size_t at, const std::vector<int16_t>& expected) {
    size_t n = 0;
    while (at + n < recorded.size() && n < expected.size() && recorded[at + n] == expected[n]) ++n;
    return n;
}

// What the mixer makes of a sample at channel volume v of 128.
inline std::vector<int16_t> at_volume(const std::vector<int16_t>& samples, int v) {
    std::vector<int16_t> out;
    out.reserve(samples.size());
    for (int16_t s : samples) out.push_back(static_cast<int16_t>(s * v / 128));
    return out;
}

}  // namespace sound_test

// A fresh device whose mixer records its output into a file of the test's
// temporary root. Each test opens the mixer itself; the device is closed
// again at the end of every test.
class SoundTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Tests are never heard: SDL's silent driver unless the one who runs
        // them names another.
        environment.set("SDL_AUDIODRIVER", "dummy", false);
        plat_test_sound_shutdown();
        recording = root + "/recording.wav";
        plat_options.record_audio = recording;
    }
    void TearDown() override {
        plat_test_sound_shutdown();
        plat_options.record_audio.clear();
        plat_options.headless = false;
        environment.restore();
        DeviceTest::TearDown();
    }

    // Writes the samples as a WAV file at the device path.
    void write_sound(const char* device_path, const std::vector<int16_t>& samples) {
        write_host_file(host_path(device_path), sound_test::wav_file(samples));
    }
    int load(const char* device_path, int sound) { return plat_load_sound(PlatStr(device_path), sound, 1); }
    // sox converts the host file into "/My Documents/" + name with the
    // options; answers what sox said when it failed, "" when it did not.
    std::string sox_convert(const std::string& from, const char* name, const char* options) {
        int status = -1;
        const std::string out = host_path((std::string("/My Documents/") + name).c_str());
        const std::string said = run_command("sox '" + from + "' " + options + " '" + out + "' 2>&1", &status);
        return status == 0 ? "" : said + " (status " + std::to_string(status) + ")";
    }

    // Closes the device, which finishes the recording, and reads it back.
    sound_test::WavContents finish_recording() {
        plat_test_sound_shutdown();
        return sound_test::read_wav(read_host_file(recording));
    }

    std::string recording;
    ScopedEnvironment environment;
};
