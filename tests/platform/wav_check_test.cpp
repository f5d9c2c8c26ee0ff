// The WAV check in front of the mixer, on bytes in memory: the frames it
// counts for each format the mixer decodes, the bounds of rate and length,
// the lengths it rewrites for files cut short or streamed, and the files it
// refuses untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "platform/plat_wav_check.h"
#include "support/hostile_files.h"
#include "support/wav_writer.h"

namespace {

using hostile::WavFormat;
using wav_writer::put_le;

// The output rate handed to the check; the length after conversion is worked out against it.
constexpr long kMixRate = 44100;

// The check rewrites lengths and trims the file in place, so each test gives it a byte vector of
// its own to change.
std::vector<unsigned char> bytes_of(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

uint32_t le32_at(const std::vector<unsigned char>& b, size_t at) {
    // Each byte is widened to 32 unsigned bits before the shift, since shifting a high byte by 24
    // as an int could reach the sign bit. The caller must make sure four bytes are there.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Where the data chunk's header starts in a file made by hostile::wav.
size_t data_header_at(const std::vector<unsigned char>& b) {
    // Chunks start at 12, after "RIFF", its length and "WAVE". A step is the 8-byte header, the
    // content and a pad byte when the length is odd: a 16-byte format chunk leads from 12 to 36.
    // The data chunk returns before its own length is used, so a streamed length of 0xFFFFFFFF
    // does no harm here.
    for (size_t at = 12; at + 8 <= b.size();) {
        if (std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) == "data") return at;
        at += 8 + le32_at(b, at + 4) + (le32_at(b, at + 4) & 1);
    }
    // No chunk can start at 0, so 0 serves as "not found".
    return 0;
}

// The same file with its format chunk made an extensible one of `sub_tag`.
std::string extensible(const WavFormat& f, uint16_t sub_tag, const std::string& data, size_t format_length = 40) {
    // The fields add up to 40 bytes: 16 of the plain format, the 2-byte extension length, then 2 +
    // 4 + 2 + 14. The sub-format's tag sits at bytes 24 and 25, so a format_length of 24 cuts the
    // chunk just before it.
    std::string format;
    put_le(format, 0xFFFE, 2);
    put_le(format, f.channels, 2);
    put_le(format, f.rate, 4);
    put_le(format, f.rate * f.block_align, 4);
    put_le(format, f.block_align, 2);
    put_le(format, f.bits, 2);
    put_le(format, 22, 2);
    put_le(format, f.bits, 2);
    put_le(format, 3, 4);
    put_le(format, sub_tag, 2);
    // The explicit count of 14 is needed: the literal begins with a zero byte, and without the
    // count the string would be empty.
    format += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // Cuts or zero-fills before the chunk length is written, so even a shortened chunk declares
    // the size it has and the chunks after it can still be found.
    format.resize(format_length, '\0');
    std::string body = "WAVEfmt ";
    put_le(body, static_cast<uint32_t>(format.size()), 4);
    body += format + "data";
    put_le(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    std::string out = "RIFF";
    put_le(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

TEST(WavCheck, CountsTheFramesOfEachFormatTheMixerDecodes) {
    struct Case {
        const char* what;
        WavFormat format;
        size_t data_bytes;
        uint64_t frames;
    };
    const WavFormat alaw{6, 1, 8000, 1, 8, 0};
    const WavFormat mulaw_stereo{7, 2, 8000, 2, 8, 0};
    const WavFormat float_stereo{3, 2, 48000, 8, 32, 0};
    // Plain formats give whole frames: 1002 bytes at 4 bytes a frame are 250, the last 2 bytes
    // dropped. ADPCM goes by started blocks instead: 1025 bytes are four blocks of 256 and one
    // begun, so 5 * 514 = 2570. Stereo blocks of 512 bytes hold 256 for each channel and so the
    // same 514 frames.
    const Case cases[] = {
        {"8-bit mono", hostile::pcm(22050, 1, 8), 1001, 1001},
        {"16-bit mono", hostile::pcm(44100, 1, 16), 1000, 500},
        {"16-bit stereo, a partial frame dropped", hostile::pcm(44100, 2, 16), 1002, 250},
        {"24-bit stereo", hostile::pcm(96000, 2, 24), 600, 100},
        {"32-bit mono", hostile::pcm(192000, 1, 32), 400, 100},
        {"float stereo", float_stereo, 800, 100},
        {"A-law", alaw, 333, 333},
        {"mu-law stereo", mulaw_stereo, 334, 167},
        // Each started block counts whole, at the most frames its bytes
        // could hold: 514 in 256 bytes of mono, where encoders write 505.
        {"IMA ADPCM mono, four blocks", hostile::ima_adpcm(22050, 1, 256), 1024, 4 * 514},
        {"IMA ADPCM mono, a block started", hostile::ima_adpcm(22050, 1, 256), 1025, 5 * 514},
        {"IMA ADPCM stereo", hostile::ima_adpcm(22050, 2, 512), 1024, 2 * 514},
        {"MS ADPCM mono", hostile::ms_adpcm(22050, 1, 256), 512, 2 * 514},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> b = bytes_of(hostile::wav(c.format, hostile::wav_data(c.format, c.data_bytes)));
        WavFacts facts;
        ASSERT_TRUE(wav_check_for_mixer(b, kMixRate, &facts));
        EXPECT_EQ(facts.format_tag, c.format.tag);
        EXPECT_EQ(facts.channels, c.format.channels);
        EXPECT_EQ(facts.rate, static_cast<long>(c.format.rate));
        EXPECT_EQ(facts.frames, c.frames);
        // Rounded up, so a partial frame after conversion still counts. The 333 A-law frames at
        // 8000 Hz make 1835.7 at 44100 Hz, expected as 1836.
        EXPECT_EQ(facts.mixer_frames, (c.frames * kMixRate + c.format.rate - 1) / c.format.rate);
    }
}

TEST(WavCheck, AnExtensibleFormatChunkIsReadByItsSubFormat) {
    const WavFormat f = hostile::pcm(48000, 2, 16);
    std::vector<unsigned char> b = bytes_of(extensible(f, 1, std::string(400, '\x10')));
    WavFacts facts;
    ASSERT_TRUE(wav_check_for_mixer(b, kMixRate, &facts));
    // The facts carry the sub-format's tag, not the outer 0xFFFE, so a caller sees ordinary PCM.
    // The 400 bytes at 4 a frame are 100 frames.
    EXPECT_EQ(facts.format_tag, 1);
    EXPECT_EQ(facts.frames, 100u);
    std::vector<unsigned char> mp3 = bytes_of(extensible(f, 0x55, std::string(400, '\x10')));
    EXPECT_FALSE(wav_check_for_mixer(mp3, kMixRate)) << "a sub-format the mixer does not decode";
    std::vector<unsigned char> cut = bytes_of(extensible(f, 1, std::string(400, '\x10'), 24));
    EXPECT_FALSE(wav_check_for_mixer(cut, kMixRate)) << "an extensible chunk too short for its sub-format";
}

// The bounds of rate and length, each just inside and just outside.
TEST(WavCheck, RatesAndLengthsAreBoundedOnBothSides) {
    // The limit counts samples over all channels: 2 * most bytes of 16-bit audio pass in mono and
    // in stereo, though stereo has half the frames.
    const uint64_t most = plat_max_sound_samples;
    struct Case {
        const char* what;
        WavFormat format;
        size_t data_bytes;
        bool passes;
    };
    // 1 Hz matters because 12174 bytes would become 536,873,400 frames at the mixer's rate, and 0
    // Hz because the conversion divides by the rate. At 1000 Hz the division rounds down, so that
    // count still fits after conversion and one frame more does not. At 384000 Hz conversion
    // shrinks the sound, so a limit on the converted length alone would let a file over eight
    // times as long through.
    const Case cases[] = {
        {"the lowest rate", hostile::pcm(plat_min_sound_rate, 1, 16), 200, true},
        {"below the lowest rate", hostile::pcm(plat_min_sound_rate - 1, 1, 16), 200, false},
        {"the highest rate", hostile::pcm(plat_max_sound_rate, 1, 16), 200, true},
        {"above the highest rate", hostile::pcm(plat_max_sound_rate + 1, 1, 16), 200, false},
        {"1 Hz", hostile::pcm(1, 1, 8), 12174, false},
        {"0 Hz", hostile::pcm(0, 1, 8), 100, false},
        // At 44100 Hz nothing is converted: the samples themselves count.
        {"the most samples, mono", hostile::pcm(44100, 1, 16), 2 * most, true},
        {"a sample more, mono", hostile::pcm(44100, 1, 16), 2 * most + 2, false},
        {"the most samples, stereo", hostile::pcm(44100, 2, 16), 2 * most, true},
        {"a frame more, stereo", hostile::pcm(44100, 2, 16), 2 * most + 4, false},
        // At 1000 Hz the conversion makes 44.1 frames of each.
        {"the most after conversion", hostile::pcm(1000, 1, 8), most * 1000 / 44100, true},
        {"a frame more after conversion", hostile::pcm(1000, 1, 8), most * 1000 / 44100 + 1, false},
        // At 384000 Hz the file's own frames count.
        {"the most before conversion", hostile::pcm(384000, 2, 8), most, true},
        {"a frame more before conversion", hostile::pcm(384000, 2, 8), most + 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the sizes matter here, so the sample bytes are a constant filler.
        std::vector<unsigned char> b = bytes_of(hostile::wav(c.format, std::string(c.data_bytes, '\x01')));
        EXPECT_EQ(wav_check_for_mixer(b, kMixRate), c.passes);
    }
}

// Lengths beyond the file are taken as what it holds, in whole frames, and
// the file handed on ends with its samples.
TEST(WavCheck, FilesCutShortOrStreamedEndWithTheFramesTheyHold) {
    const WavFormat mono16 = hostile::pcm(44100, 1, 16);
    const WavFormat mono8 = hostile::pcm(8000, 1, 8);
    const std::string samples(1000, '\x22');
    // Takes one byte off the end while the declared lengths stay. Of 1000 bytes 999 remain: 16-bit
    // mono keeps 998 of them, 8-bit mono keeps 999.
    auto cut = [](const std::string& file) { return file.substr(0, file.size() - 1); };
    struct Case {
        const char* what;
        std::string file;
        uint64_t data_bytes;
    };
    const Case cases[] = {
        {"whole", hostile::wav(mono16, samples), 1000},
        {"streamed", hostile::wav(mono16, samples, 0xFFFFFFFFll, 0xFFFFFFFFll), 1000},
        {"data length 0 in the RIFF length", hostile::wav(mono16, samples, 0), 1000},
        {"a few bytes short", hostile::wav(mono16, samples, -1, 1003), 1000},
        {"short by an odd byte: the partial frame dropped", cut(hostile::wav(mono16, samples, -1, 2000)), 998},
        {"8-bit, an odd length: a pad byte added", cut(hostile::wav(mono8, samples, -1, 5000)), 999},
        {"a chunk after the samples", hostile::wav(mono16, samples) + "LIST" + std::string("\x04\0\0\0INFO", 8), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> b = bytes_of(c.file);
        // Found before the check runs; the comparisons below rely on the header staying at this
        // place while the lengths behind it change.
        const size_t at = data_header_at(b);
        ASSERT_GT(at, 0u);
        WavFacts facts;
        ASSERT_TRUE(wav_check_for_mixer(b, kMixRate, &facts));
        EXPECT_EQ(facts.data_bytes, c.data_bytes);
        EXPECT_EQ(le32_at(b, at + 4), c.data_bytes) << "the data length";
        // A pad byte follows an odd length but is not part of it. With 999 bytes and the header at
        // 36 the file is 36 + 8 + 999 + 1 = 1044 bytes, the data length 999 and the RIFF length
        // 1036. A chunk that followed the samples is gone.
        EXPECT_EQ(b.size(), at + 8 + c.data_bytes + (c.data_bytes & 1)) << "the file ends with the samples";
        EXPECT_EQ(le32_at(b, 4), b.size() - 8) << "the RIFF length";
        EXPECT_EQ(std::string(b.begin() + static_cast<long>(at) + 8, b.begin() + static_cast<long>(at) + 8 + 4),
                  c.file.substr(at + 8, 4))
            << "the samples are left as they were";
    }
}

TEST(WavCheck, FilesItCannotVouchForAreRefusedUntouched) {
    const WavFormat mono16 = hostile::pcm(44100, 1, 16);
    // The file has 144 bytes: the RIFF length at 4, "WAVE" at 8, the format chunk at 12 with its
    // length at 16, the sample chunk at 36 with its length at 40, and the samples from 44. The
    // offsets in the cases below rest on this layout.
    const std::string good = hostile::wav(mono16, std::string(100, '\x01'));
    // Overwrites as many bytes as the replacement has, so what follows keeps its place and the
    // file differs from the good one in that field alone.
    auto with = [&](size_t at, const std::string& replacement) {
        std::string s = good;
        s.replace(at, replacement.size(), replacement);
        return s;
    };
    auto le = [](uint32_t v) {
        std::string s;
        put_le(s, v, 4);
        return s;
    };
    WavFormat adpcm_no_blocks = hostile::ima_adpcm(22050, 1, 256);
    // Frames are counted by blocks, so a block size of 0 leaves nothing to divide by.
    adpcm_no_blocks.block_align = 0;
    const WavFormat mp3{0x55, 1, 44100, 1, 0, 0};
    const WavFormat no_channels{1, 0, 44100, 2, 16, 0};
    const WavFormat no_bits{1, 1, 44100, 2, 0, 0};
    const std::string list = "LIST" + le(8) + "INFOabcd";
    const std::string fmt_chunk = good.substr(12, 24);
    struct Case {
        const char* what;
        std::string file;
    };
    // Added to position 20 in 32 bits, 0xFFFFFFF0 would wrap to 4 and look inside the file. The
    // odd chunk ends at 49 while its padded end is 50, so a search going on from there must not
    // read past the end. A RIFF length of 20 ends at byte 28, before the samples' header at 36; in
    // the list case the same 28 falls exactly where the format chunk starts.
    const Case cases[] = {
        {"empty", ""},
        {"RIFF alone", good.substr(0, 12)},
        {"not RIFF", with(0, "RIFX")},
        {"not WAVE", with(8, "AVI ")},
        {"the format chunk beyond the file", with(16, le(0xFFFFFFF0u))},
        {"the format chunk one byte beyond the file", with(16, le(static_cast<uint32_t>(good.size()) - 20 + 1))},
        {"a chunk before the samples beyond the file",
         good.substr(0, 36) + "LIST" + le(0x7FFFFFFF) + good.substr(36)},
        {"no sample chunk", good.substr(0, 36)},
        {"no sample chunk after an odd chunk that ends the file, without its pad byte",
         good.substr(0, 36) + "LIST" + le(5) + "INFOx"},
        {"the sample chunk's header cut", good.substr(0, 40)},
        {"no format chunk", good.substr(0, 12) + good.substr(36)},
        {"the format after the samples", good.substr(0, 12) + good.substr(36) + fmt_chunk},
        {"two format chunks", good.substr(0, 36) + fmt_chunk + good.substr(36)},
        {"a format chunk of 14 bytes", good.substr(0, 16) + le(14) + good.substr(20, 14) + good.substr(36)},
        {"the RIFF length ends before the samples", with(4, le(20))},
        {"the RIFF length ends before the format", with(4, le(4))},
        {"a list chunk, then the RIFF length ends", "RIFF" + le(4 + static_cast<uint32_t>(list.size())) + "WAVE" + list +
                                                        good.substr(12)},
        {"no channels", hostile::wav(no_channels, std::string(100, '\x01'))},
        {"no bits", hostile::wav(no_bits, std::string(100, '\x01'))},
        {"ADPCM without a block size", hostile::wav(adpcm_no_blocks, std::string(100, '\x01'))},
        {"MPEG audio", hostile::wav(mp3, std::string(100, '\x01'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> b = bytes_of(c.file);
        const std::vector<unsigned char> before = b;
        EXPECT_FALSE(wav_check_for_mixer(b, kMixRate));
        // A refusal must come before the first rewrite: lengths corrected in a file that is then
        // refused would show up here.
        EXPECT_TRUE(b == before) << "the bytes were changed";
    }
    // A RIFF length that ends after the sample chunk's header still reaches
    // it, as SDL's reader has it.
    std::vector<unsigned char> b = bytes_of(with(4, le(36 + 4)));
    // The RIFF length of 40 ends at byte 48, four bytes into the samples, and passes, unlike the
    // case above that ended at 28, before the sample chunk began.
    EXPECT_TRUE(wav_check_for_mixer(b, kMixRate));
}

}  // namespace
