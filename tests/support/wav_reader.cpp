/*
 * Loads the whole file into memory, checks the RIFF header and walks the chunks until the data
 * chunk gives the samples. Once the file is open, a failed check sets the error and clears the
 * samples, but the format fields may already be filled.
 */
#include "support/wav_reader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Reads a little-endian number of up to four bytes, last byte first: 44 AC 00 00 gives 0xAC44 =
// 44100. The caller makes sure that the bytes exist.
uint32_t le(const std::string& bytes, size_t at, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

WavSound read_wav(const std::string& path) {
    WavSound sound;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        sound.error = path + ": cannot be opened";
        return sound;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto fail = [&](const std::string& why) {
        sound.error = path + ": " + why;
        sound.samples.clear();
        return sound;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return fail("not a RIFF/WAVE file");
    }
    // The RIFF size leaves out its own field and the id before it, 8 bytes in all: a file of 144
    // bytes states 136.
    if (le(bytes, 4, 4) != bytes.size() - 8) return fail("the RIFF size does not match the file's length");
    bool have_format = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = le(bytes, at + 4, 4);
        const size_t body = at + 8;
        // Compared with the bytes that remain, which the loop's condition keeps from going below
        // zero, so a huge size cannot overflow a sum.
        if (size > bytes.size() - body) return fail("chunk \"" + id + "\" runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16) return fail("format chunk too short");
            if (le(bytes, body, 2) != 1) return fail("not PCM");
            sound.channels = static_cast<int>(le(bytes, body + 2, 2));
            sound.rate = static_cast<int>(le(bytes, body + 4, 4));
            const uint32_t byte_rate = le(bytes, body + 8, 4);
            const uint32_t block_align = le(bytes, body + 12, 2);
            sound.bits = static_cast<int>(le(bytes, body + 14, 2));
            if (sound.bits != 16) return fail("not 16-bit");
            // For 16-bit stereo at 44100 Hz the block is 4 bytes and the byte rate 176400.
            if (sound.channels < 1 || block_align != static_cast<uint32_t>(sound.channels) * 2 ||
                byte_rate != static_cast<uint32_t>(sound.rate) * block_align) {
                return fail("inconsistent format chunk");
            }
            have_format = true;
        } else if (id == "data") {
            // The frame check below divides by the channel count, which is known to be at least 1
            // only after the format chunk.
            if (!have_format) return fail("data before the format chunk");
            if (size % (static_cast<uint32_t>(sound.channels) * 2) != 0) return fail("data not whole sample frames");
            sound.samples.resize(size / 2);
            for (size_t i = 0; i < sound.samples.size(); ++i) {
                sound.samples[i] = static_cast<int16_t>(le(bytes, body + 2 * i, 2));
            }
            return sound;
        }
        // A chunk of 5 bytes with its body at 20 is followed by the next at 26, not 25.
        at = body + size + (size & 1);  // chunks are padded to even lengths
    }
    return fail("no data chunk");
}

int peak_of(const std::vector<int16_t>& samples, size_t first, size_t last) {
    int peak = 0;
    // Cuts the default SIZE_MAX to the length; a range that is empty or starts past the end gives
    // 0.
    last = std::min(last, samples.size());
    for (size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}
