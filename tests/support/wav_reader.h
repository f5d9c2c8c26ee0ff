// Reads RIFF/WAVE PCM files: the format chunk and the 16-bit samples of the
// data chunk. Written from the file format alone, so it checks what the
// program wrote rather than sharing its code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavSound {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int16_t> samples;  // interleaved when there is more than one channel
    std::string error;             // empty when the file is a well-formed 16-bit PCM file

    bool ok() const { return error.empty(); }
};

WavSound read_wav(const std::string& path);

// The largest magnitude of the samples from `first` to before `last`.
int peak_of(const std::vector<int16_t>& samples, size_t first = 0, size_t last = SIZE_MAX);
