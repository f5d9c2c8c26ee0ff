// The WAV check in front of SDL_mixer's loader.
//
// SDL's reader allocates each chunk at the length the chunk declares before it
// reads a byte of it, and SDL_mixer converts the samples to the mixer's rate
// in a buffer whose size it multiplies out in 32 bits. A file of a few bytes
// could therefore ask for gigabytes, or wrap that product and have the
// converter write far past a small buffer. So the file's format is read here
// first and the work is measured in 64 bits; the file goes on to SDL only when
// every length in it lies inside it and the conversion stays within the
// program's bound.
#include "plat_wav_check.h"

#include <cstring>

#include "plat.h"
#include "plat_little_endian.h"

namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kMsAdpcm = 2;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kALaw = 6;
constexpr uint16_t kMuLaw = 7;
constexpr uint16_t kImaAdpcm = 0x11;
// The real tag of an extensible format chunk stands in the first two bytes
// of its sub-format.
constexpr uint16_t kExtensible = 0xFFFE;

struct Format {
    uint16_t tag = 0;
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t block_align = 0;
    uint32_t bits = 0;
    uint32_t frames_per_block = 0;  // as an ADPCM chunk declares it; 0 when absent
};

bool read_format(const unsigned char* chunk, uint32_t length, Format& f) {
    if (length < 16) return false;
    f.tag = static_cast<uint16_t>(plat_le16(chunk));
    f.channels = plat_le16(chunk + 2);
    f.rate = plat_le32(chunk + 4);
    f.block_align = plat_le16(chunk + 12);
    f.bits = plat_le16(chunk + 14);
    // The extension's first field: an ADPCM block's frames, or for an
    // extensible chunk the same word (it holds either).
    if (length >= 20) f.frames_per_block = plat_le16(chunk + 18);
    if (f.tag == kExtensible) {
        if (length < 40) return false;
        f.tag = static_cast<uint16_t>(plat_le16(chunk + 24));
    }
    return true;
}

// The most frames the decoder can make of the data: for ADPCM every started
// block counts whole, at the larger of the frames it declares and the frames
// its nibbles can hold; for the others the smaller of the frame sizes the
// chunk implies.
uint64_t most_frames(const Format& f, uint64_t data_bytes) {
    if (f.tag == kMsAdpcm || f.tag == kImaAdpcm) {
        const uint64_t blocks = (data_bytes + f.block_align - 1) / f.block_align;
        const uint64_t nibbles = uint64_t{f.block_align} * 2 / f.channels + 2;
        return blocks * (f.frames_per_block > nibbles ? f.frames_per_block : nibbles);
    }
    uint64_t frame = f.channels;
    if (f.tag == kPcm || f.tag == kFloat) frame *= (f.bits + 7) / 8;
    if (f.block_align > 0 && f.block_align < frame) frame = f.block_align;
    return data_bytes / frame;
}

// Bytes of whole frames of the data; ADPCM keeps its last block as it is,
// which the decoder takes the whole frames of.
uint64_t whole_frames_bytes(const Format& f, uint64_t data_bytes) {
    if (f.tag == kMsAdpcm || f.tag == kImaAdpcm) return data_bytes;
    uint64_t frame = f.channels;
    if (f.tag == kPcm || f.tag == kFloat) frame *= (f.bits + 7) / 8;
    return data_bytes - data_bytes % frame;
}

bool decodable(const Format& f) {
    switch (f.tag) {
        case kPcm:
        case kFloat: return f.bits > 0;
        case kALaw:
        case kMuLaw: return true;
        case kMsAdpcm:
        case kImaAdpcm: return f.block_align > 0;
        default: return false;
    }
}

}  // namespace

bool wav_check_for_mixer(std::vector<unsigned char>& bytes, long mixer_rate, WavFacts* facts) {
    const uint64_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    // As SDL reads it: no chunk starting at or after the end the RIFF length
    // gives is seen, unless the length is 0.
    const uint64_t riff_length = plat_le32(bytes.data() + 4);
    const uint64_t riff_end = riff_length == 0 ? UINT64_MAX : 8 + riff_length;
    Format format;
    bool have_format = false;
    uint64_t at = 12;
    for (;;) {
        // The pad byte of an odd chunk at the very end leaves `at` past it.
        if (at >= riff_end || at > size || size - at < 8) return false;  // no sample chunk
        const unsigned char* chunk = bytes.data() + at;
        const uint64_t length = plat_le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) break;
        if (length > size - at - 8) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Two would leave it open which one the reader goes by.
            if (have_format || !read_format(chunk + 8, static_cast<uint32_t>(length), format)) return false;
            have_format = true;
        }
        at += 8 + length + (length & 1);  // chunks keep an even alignment
    }
    if (!have_format || format.channels == 0 || !decodable(format)) return false;
    if (format.rate < plat_min_sound_rate || format.rate > plat_max_sound_rate) return false;

    const uint64_t data_at = at + 8;
    const uint64_t declared = plat_le32(bytes.data() + at + 4);
    const uint64_t held = declared < size - data_at ? declared : size - data_at;
    const uint64_t data_bytes = whole_frames_bytes(format, held);
    const uint64_t frames = most_frames(format, data_bytes);
    // Frames first, so that the products below stay far inside 64 bits.
    if (frames > static_cast<uint64_t>(plat_max_sound_samples)) return false;
    if (frames * format.channels > static_cast<uint64_t>(plat_max_sound_samples)) return false;
    const uint64_t mixer_frames = (frames * static_cast<uint64_t>(mixer_rate) + format.rate - 1) / format.rate;
    if (mixer_frames * format.channels > static_cast<uint64_t>(plat_max_sound_samples)) return false;

    // The file as SDL is to read it: up to the end of its samples (and the
    // pad byte of an odd length), with lengths that say so.
    bytes.resize(data_at + data_bytes);
    if (data_bytes & 1) bytes.push_back(0);
    plat_put_le32(bytes.data() + at + 4, static_cast<uint32_t>(data_bytes));
    plat_put_le32(bytes.data() + 4, static_cast<uint32_t>(bytes.size() - 8));
    if (facts != nullptr) {
        facts->format_tag = format.tag;
        facts->channels = static_cast<int>(format.channels);
        facts->rate = static_cast<long>(format.rate);
        facts->data_bytes = data_bytes;
        facts->frames = frames;
        facts->mixer_frames = mixer_frames;
    }
    return true;
}
