// WAV files written by tests and benchmarks: RIFF/WAVE PCM of 16-bit samples,
// laid out from the file format alone.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace wav_writer {

inline void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The whole file, samples interleaved when channels > 1.
inline std::string wav_file(const std::vector<int16_t>& samples, int rate = 44100, int channels = 1) {
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    put_le(out, data + 36, 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, 1, 2);
    put_le(out, static_cast<uint32_t>(channels), 2);
    put_le(out, static_cast<uint32_t>(rate), 4);
    put_le(out, static_cast<uint32_t>(rate * channels * 2), 4);
    put_le(out, static_cast<uint32_t>(channels * 2), 2);
    put_le(out, 16, 2);
    out += "data";
    put_le(out, data, 4);
    for (int16_t s : samples) put_le(out, static_cast<uint16_t>(s), 2);
    return out;
}

// A cosine tone at 44100 Hz: it starts at its full amplitude, so the first
// sample that is not silence in a recording is the tone's first sample.
inline std::vector<int16_t> tone(int frames, double hz, int amplitude) {
    std::vector<int16_t> out(static_cast<size_t>(frames));
    for (int k = 0; k < frames; ++k) {
        out[static_cast<size_t>(k)] =
            static_cast<int16_t>(std::lround(amplitude * std::cos(2.0 * std::numbers::pi * hz * k / 44100.0)));
    }
    return out;
}

}  // namespace wav_writer
