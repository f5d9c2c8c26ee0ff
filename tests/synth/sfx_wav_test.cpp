// The WAV writer: real files in a temporary device, read back by us and by an
// outside reader (sox).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"
#include "synth/sfx_wav.h"

namespace {

// Twenty-three comma-separated values. Expected figures from several tests below rest on this
// text: it finishes in sample 25012, so its file holds 98 blocks of 256 samples, 50220 bytes with
// the header.
const char* const kDefaultText = "0,0,0.3,0,0.4,0.3,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0";
// A falling square whose pitch reaches its limit in sample 255, and one that
// reaches it in sample 256 (checked below).
const char* const kEndsIn255 = "0,0,0.5,0,0.5,1,0.279,-1,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0";
// Differs from kEndsIn255 only in the seventh value. Samples 0 to 255 fill one block exactly, so
// finishing one sample later costs a whole second block.
const char* const kEndsIn256 = "0,0,0.5,0,0.5,1,0.278,-1,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0";
// A sine with vibrato and phaser, a noise with filters and pitch restart, a
// sawtooth with a pitch jump: together they reach every part of the engine.
const char* const kSineText = "2,0.1,0.2,0.3,0.3,0.4,0,0.1,0.05,0.5,0.5,0,1,0,0,0,0.3,0.2,1,0,0,0,0";
const char* const kNoiseText = "3,0,0.2,0.5,0.3,0.5,0,-0.2,0,0,0,0,0,0,0,0.6,0,0,0.6,-0.3,0.5,0.1,0.2";
const char* const kSawText = "1,0,0.2,0.2,0.3,0.4,0,0,0,0,0,0.5,0.7,0.3,0.1,0,0,0,1,0,0,0,0";

// Each byte passes through unsigned char first, because a signed char of 0xC4 would widen to
// 0xFFFFFFC4 and flood the upper bytes. The bytes 24 C4 00 00 give 0xC424, or 50212. The caller
// must make sure that four bytes exist from at onwards.
uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
uint32_t le16(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}

// The header fields widened to 32 bits, so that two-byte and four-byte fields compare alike with
// unsigned literals.
struct Header {
    uint32_t riff_size, format_size, format, channels, rate, byte_rate, block, bits, data_size;
    bool tags_ok;
};

Header read_header(const std::string& b) {
    Header h{};
    // A file too short for a header yields zeros and tags_ok false, so the caller's expectations
    // fail instead of the reads below running past the end.
    if (b.size() < 44) return h;
    // The data tag is looked for at 36 only: the format chunk starts at 12 and takes 8 bytes of
    // tag and size plus 16 of content, with no other chunk between.
    h.tags_ok = b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0 && b.compare(12, 4, "fmt ") == 0 &&
                b.compare(36, 4, "data") == 0;
    h.riff_size = le32(b, 4);
    h.format_size = le32(b, 16);
    h.format = le16(b, 20);
    h.channels = le16(b, 22);
    h.rate = le32(b, 24);
    h.byte_rate = le32(b, 28);
    h.block = le16(b, 32);
    h.bits = le16(b, 34);
    h.data_size = le32(b, 40);
    return h;
}

// Samples of raw data, each scaled to the signed 32-bit range as sox's s32
// output gives them: 16-bit v as v << 16, 8-bit unsigned u as (u - 128) << 24.
std::vector<int64_t> decode(const std::string& data, int bits) {
    std::vector<int64_t> out;
    if (bits == 16) {
        for (size_t i = 0; i + 1 < data.size(); i += 2) {
            // Going through uint16_t to int16_t restores the sign: the bytes FF FF become -1,
            // which is stored as -65536.
            const auto v = static_cast<int16_t>(static_cast<uint16_t>(le16(data, i)));
            out.push_back(static_cast<int64_t>(v) * 65536);
        }
    } else {
        // Unsigned 128 is silence and becomes 0, while 0 becomes -2147483648, the bottom of the
        // 32-bit range.
        for (char c : data) out.push_back((static_cast<int64_t>(static_cast<unsigned char>(c)) - 128) * 16777216);
    }
    return out;
}

std::vector<int64_t> sox_samples(const std::string& host) {
    // The -D option turns off dithering, which would add noise and spoil an exact comparison. The
    // quotes hold a path with a space, such as one in "My Documents", together. Raw s32 comes in
    // the machine's own byte order, so le32 expects a little-endian host.
    const std::string raw = run_command("sox -D '" + host + "' -t s32 - 2>/dev/null");
    std::vector<int64_t> out;
    for (size_t i = 0; i + 3 < raw.size(); i += 4) out.push_back(static_cast<int32_t>(le32(raw, i)));
    return out;
}

std::string soxi(const char* option, const std::string& host) {
    // One soxi option asks for one property. The line end is stripped below so that the answer can
    // be compared with plain text such as "256".
    std::string out = run_command(std::string("soxi ") + option + " '" + host + "' 2>/dev/null");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

class SfxWav : public DeviceTest {
  protected:
    // The samples the engine makes for the text through the same passes as
    // the writer, written raw through a file channel of their own.
    std::string engine_data(const char* text, int rate, int bits, int seed) {
        // Seeding comes first, as in export_with, so that a sound using random numbers gets the
        // same sequence in both helpers.
        plat_seed_random(seed);
        sfx_params r;
        sfx_synth_state_init(r);
        EXPECT_EQ(parse_sfx_params(r, PlatStr(text)), 1);
        r.sample_rate = rate;
        r.sample_bits = bits;
        reset_sfx_state(r, 1);
        r.finished = 0;
        int n = 0;
        // The dry run on channel -1 finds the length in whole blocks. The finished flag is looked
        // at only after each 256 samples, so a sound finishing in sample 255 gives n = 256 and one
        // finishing in sample 256 gives n = 512.
        do {
            write_sfx_samples(r, -1, 256);
            n += 256;
        } while (r.finished != 1);
        // The dry run leaves the record finished, so it is reset before the sound is made again.
        // The random generator is not reseeded here: numbers drawn by the dry run stay drawn, and
        // byte equality with the exporter depends on that order of passes.
        reset_sfx_state(r, 0);
        reset_sfx_state(r, 1);
        r.finished = 0;
        const int channel = plat_free_file_channel();
        EXPECT_EQ(plat_open_file(channel, PlatStr("/Temp/engine.raw"), 0), 1);
        // n counts samples at the full rate, not written ones: at 22050 Hz, n = 512 leaves 256
        // samples in the file.
        write_sfx_samples(r, channel, n);
        // Closed before the file is read back, which also gives the channel back for the next
        // case.
        plat_close_file(channel);
        return read_host_file(host_path("/Temp/engine.raw"));
    }

    // Writes the text through export_sfx_wav with the file settings set on the
    // record, and answers the file's bytes.
    std::string export_with(const char* text, int rate, int bits, int seed, const char* device_path) {
        plat_seed_random(seed);
        sfx_params r;
        sfx_synth_state_init(r);
        EXPECT_EQ(parse_sfx_params(r, PlatStr(text)), 1);
        // write_sound_file takes only a text and a path, so other rates and sample sizes are
        // reached by setting them on the record after parsing.
        r.sample_rate = rate;
        r.sample_bits = bits;
        EXPECT_EQ(export_sfx_wav(r, PlatStr(device_path)), 0);
        return read_host_file(host_path(device_path));
    }

    // The samples, counted from 0, in which the dry run reports the sound finished.
    static int finishing_sample(const char* text) {
        sfx_params r;
        sfx_synth_state_init(r);
        parse_sfx_params(r, PlatStr(text));
        reset_sfx_state(r, 1);
        // Single-sample steps give the exact sample, which the 256-sample passes cannot. The
        // limit, about 22 seconds of sound at 44100 Hz, turns a sound that never ends into -1
        // instead of a hang.
        for (int s = 0; s < 1000000; ++s) {
            write_sfx_samples(r, -1, 1);
            if (r.finished == 1) return s;
        }
        return -1;
    }
};

}  // namespace

TEST_F(SfxWav, DefaultTextGivesTheAnnouncedFile) {
    ASSERT_EQ(write_sound_file(PlatStr(kDefaultText), PlatStr("/My Documents/default.wav")), 0);
    const std::string host = host_path("/My Documents/default.wav");
    const std::string bytes = read_host_file(host);
    // Finishing in sample 25012 needs 98 blocks, thus 25088 samples of two bytes, or 50176 bytes
    // of data, plus the 44-byte header.
    ASSERT_EQ(bytes.size(), 50220u);
    const Header h = read_header(bytes);
    EXPECT_TRUE(h.tags_ok);
    EXPECT_EQ(h.riff_size, 50212u);
    EXPECT_EQ(h.format_size, 16u);
    EXPECT_EQ(h.format, 1u);
    EXPECT_EQ(h.channels, 1u);
    EXPECT_EQ(h.rate, 44100u);
    EXPECT_EQ(h.byte_rate, 88200u);
    EXPECT_EQ(h.block, 2u);
    EXPECT_EQ(h.bits, 16u);
    EXPECT_EQ(h.data_size, 50176u);
    EXPECT_EQ(finishing_sample(kDefaultText), 25012);

    // The default set is a plain square of period 1098 sub-samples and duty
    // 0.5, with a sum of (sub-samples in the high half - 4) over each sample:
    // at volume 1 up to sample 9000, then falling linearly over the 16010.x
    // samples of the decay, and silent from sample 25012 on.
    const std::vector<int64_t> s = decode(bytes.substr(44), 16);
    ASSERT_EQ(s.size(), 25088u);
    // The decay length is built one float operation at a time, 0.16, then 16000, then 16010,
    // because the samples are compared exactly after truncation and a different rounding could
    // shift one by a step.
    float decay_length = 0.4f * 0.4f;
    decay_length = decay_length * 100000.0f;
    decay_length = decay_length + 10.0f;
    const float inv_decay = 1.0f / decay_length;
    // Runs on across samples without a reset, since a period of 1098 sub-samples is 137.25 samples
    // long and so does not end on a sample boundary.
    long long sub = 0;
    int audible_in_decay = 0;
    for (int k = 0; k < 25012; ++k) {
        int high = 0;
        for (int i = 0; i < 8; ++i) {
            // Counted before the test, so sample k covers sub-samples 8k + 1 to 8k + 8. Sample 68
            // covers 545 to 552, of which four are below 549, and comes out as 0.
            ++sub;
            if (sub % 1098 < 549) ++high;
        }
        float volume = 1.0f;
        // Sample 9001 is the first of the decay but has t = 0, so it still plays at full volume.
        if (k > 9000) {
            const float t = static_cast<float>(k - 9001) * inv_decay;
            volume = 1.0f - t;
        }
        // At full volume eight high sub-samples give 4 * 0.125 * 32000 = 16000, and none give
        // -16000.
        float v = volume * static_cast<float>(high - 4);
        v = v * 0.125f;
        v = v * 32000.0f;
        // Dividing by 65536 undoes decode's scaling without a remainder. The cast truncates
        // towards zero, so the expected value does too.
        ASSERT_EQ(s[static_cast<size_t>(k)] / 65536, static_cast<int>(v)) << "sample " << k;
        if (k > 20000 && s[static_cast<size_t>(k)] != 0) ++audible_in_decay;
    }
    // The 76 samples that fill up the last block must be silence.
    for (size_t k = 25012; k < s.size(); ++k) ASSERT_EQ(s[k], 0) << "sample " << k;
    // Shows that the late decay is really heard: at sample 20000 the volume is still about 0.31,
    // an amplitude near 5000.
    EXPECT_GT(audible_in_decay, 1000);
}

TEST_F(SfxWav, BoardTextsGive556ByteFiles) {
    plat_seed_random(4242);
    // The fixed seed makes a failing text come back on the next run. All four kinds from 0 to 3
    // are drawn, and the second dozen of files overwrites the first.
    for (int i = 0; i < 24; ++i) {
        const PlatStr text = random_sound_params(static_cast<float>(i % 4));
        const std::string name = "/My Documents/sound" + std::to_string(i % 12) + ".wav";
        ASSERT_EQ(write_sound_file(text, PlatStr(name.c_str())), 0);
        const std::string bytes = read_host_file(host_path(name.c_str()));
        // One block of 256 two-byte samples after the header: 44 + 512.
        ASSERT_EQ(bytes.size(), 556u) << text.c_str();
        const Header h = read_header(bytes);
        EXPECT_EQ(h.riff_size, 548u);
        EXPECT_EQ(h.data_size, 512u);
        EXPECT_EQ(soxi("-s", host_path(name.c_str())), "256");
    }
}

TEST_F(SfxWav, LengthIsRoundedUpToWholeBlocksOf256) {
    struct Case {
        const char* text;
        int finishes_in;
        size_t file_size;
    };
    const Case cases[] = {
        {kEndsIn255, 255, 44 + 2 * 256},
        {kEndsIn256, 256, 44 + 2 * 512},
        {kDefaultText, 25012, 44 + 2 * 25088},
    };
    for (const Case& c : cases) {
        // The finishing sample is confirmed before the file size, so that a change in the engine
        // shows up as such and not as a rounding error in the writer.
        ASSERT_EQ(finishing_sample(c.text), c.finishes_in) << c.text;
        write_sound_file(PlatStr(c.text), PlatStr("/My Documents/len.wav"));
        EXPECT_EQ(read_host_file(host_path("/My Documents/len.wav")).size(), c.file_size) << c.text;
    }
}

TEST_F(SfxWav, FileSettingsSetOnTheRecordShapeHeaderAndData) {
    struct Case {
        const char* text;
        int rate, bits;
        uint32_t data_size, byte_rate, block;
    };
    // The data size is n times the bytes per sample, halved at 22050 Hz. The default text has n =
    // 25088, so 16 bits at half rate and 8 bits at full rate both give 25088 bytes.
    const Case cases[] = {
        {kEndsIn256, 22050, 16, 512, 44100, 2},    // n = 512: 256 written samples
        {kEndsIn256, 44100, 8, 512, 44100, 1},     // data size n
        {kEndsIn256, 22050, 8, 256, 22050, 1},
        {kDefaultText, 22050, 16, 25088, 44100, 2},
        {kDefaultText, 44100, 8, 25088, 44100, 1},
    };
    for (const Case& c : cases) {
        const std::string bytes = export_with(c.text, c.rate, c.bits, 1, "/My Documents/settings.wav");
        const Header h = read_header(bytes);
        EXPECT_TRUE(h.tags_ok);
        EXPECT_EQ(h.rate, static_cast<uint32_t>(c.rate)) << c.text;
        EXPECT_EQ(h.bits, static_cast<uint32_t>(c.bits));
        EXPECT_EQ(h.block, c.block);
        EXPECT_EQ(h.byte_rate, c.byte_rate);
        EXPECT_EQ(h.data_size, c.data_size);
        // The RIFF size leaves out its own tag and size field, so it is the data plus 36 of the 44
        // header bytes.
        EXPECT_EQ(h.riff_size, c.data_size + 36);
        EXPECT_EQ(bytes.size(), 44 + static_cast<size_t>(c.data_size));
    }
}

TEST_F(SfxWav, AtHalfRateEachSampleIsTheMeanOfTwo) {
    // A square that does not depend on the random generator, so that the two
    // files can be compared sample by sample.
    const std::string full = export_with(kEndsIn256, 44100, 16, 1, "/My Documents/full.wav");
    const std::string half = export_with(kEndsIn256, 22050, 16, 1, "/My Documents/half.wav");
    const std::vector<int64_t> f = decode(full.substr(44), 16);
    const std::vector<int64_t> h = decode(half.substr(44), 16);
    ASSERT_EQ(f.size(), 512u);
    ASSERT_EQ(h.size(), 256u);
    int differing = 0;
    for (size_t k = 0; k < h.size(); ++k) {
        // The 16-bit values are truncated, so the mean of the truncated pair
        // lies within one step of the truncated mean.
        const double mean = (static_cast<double>(f[2 * k]) + static_cast<double>(f[2 * k + 1])) / 2.0 / 65536.0;
        EXPECT_NEAR(static_cast<double>(h[k]) / 65536.0, mean, 1.0) << k;
        // If both samples of every pair were equal, a writer that simply dropped every second
        // sample would pass as well.
        if (f[2 * k] != f[2 * k + 1]) ++differing;
    }
    EXPECT_GT(differing, 0);
}

TEST_F(SfxWav, SoxReadsEveryFileAsWrittenAndItsSamplesAreTheEngines) {
    struct Case {
        const char* text;
        int rate, bits;
    };
    const Case cases[] = {
        {kDefaultText, 44100, 16}, {kSineText, 44100, 16}, {kNoiseText, 44100, 16}, {kSawText, 44100, 16},
        {kNoiseText, 22050, 16},   {kSineText, 44100, 8},  {kSawText, 22050, 8},    {kEndsIn255, 44100, 16},
    };
    int seed = 10;
    for (const Case& c : cases) {
        ++seed;
        const std::string bytes = export_with(c.text, c.rate, c.bits, seed, "/My Documents/sox.wav");
        // Repeats the seed used for the export. With another one, a noise sound could differ
        // although the writer is right.
        const std::string data = engine_data(c.text, c.rate, c.bits, seed);
        const std::string host = host_path("/My Documents/sox.wav");
        ASSERT_GT(bytes.size(), 44u);
        const Header h = read_header(bytes);
        ASSERT_EQ(h.data_size, data.size()) << c.text;
        // Compared as a plain truth value, so a mismatch prints the text and not kilobytes of
        // binary data.
        EXPECT_TRUE(bytes.compare(44, std::string::npos, data) == 0) << c.text;

        const size_t count = data.size() / static_cast<size_t>(c.bits / 8);
        EXPECT_EQ(soxi("-r", host), std::to_string(c.rate)) << c.text;
        EXPECT_EQ(soxi("-b", host), std::to_string(c.bits)) << c.text;
        EXPECT_EQ(soxi("-c", host), "1") << c.text;
        EXPECT_EQ(soxi("-s", host), std::to_string(count)) << c.text;
        // WAV keeps 8-bit samples unsigned and 16-bit samples signed, and decode makes the same
        // distinction.
        EXPECT_EQ(soxi("-e", host), c.bits == 16 ? "Signed Integer PCM" : "Unsigned Integer PCM") << c.text;
        const std::vector<int64_t> outside = sox_samples(host);
        const std::vector<int64_t> ours = decode(data, c.bits);
        ASSERT_EQ(outside.size(), ours.size()) << c.text;
        EXPECT_TRUE(outside == ours) << c.text;
        // Something is audible: not a file of silence.
        int64_t peak = 0;
        // The negation is done in 64 bits, where even -2147483648 has a positive counterpart.
        for (int64_t v : ours) peak = std::max(peak, v < 0 ? -v : v);
        EXPECT_GT(peak, 0) << c.text;
    }
}

TEST_F(SfxWav, AnUnparseableTextLeavesAnExistingFileUntouched) {
    const std::string host = host_path("/My Documents/keep.wav");
    write_host_file(host, "precious bytes");
    for (const char* text : {"", ",", ",1,2", "1,2,3"}) {
        // The answer is 0 here just as for a sound that was written, so only the files show
        // whether anything happened.
        EXPECT_EQ(write_sound_file(PlatStr(text), PlatStr("/My Documents/keep.wav")), 0);
        EXPECT_EQ(read_host_file(host), "precious bytes");
        EXPECT_EQ(write_sound_file(PlatStr(text), PlatStr("/My Documents/none.wav")), 0);
        EXPECT_FALSE(host_file_exists(host_path("/My Documents/none.wav")));
    }
}

TEST_F(SfxWav, AnExistingFileIsReplacedNotAppendedTo) {
    const std::string host = host_path("/My Documents/sound0.wav");
    // Much longer than the new file, so that leftover old bytes would show: overwriting without
    // truncation would leave 100000 bytes, and appending 100556.
    write_host_file(host, std::string(100000, 'x'));
    // Scripted draws fix the text that random_sound_params makes, and with it the expected size.
    const int draws[16] = {5, 2, 43, 1, 35, 70, 10, 30, 50, 20, 0, 60, 50, 10, 80, 45};
    plat_test_script_random(draws, 16);
    write_sound_file(random_sound_params(2), PlatStr("/My Documents/sound0.wav"));
    const std::string bytes = read_host_file(host);
    ASSERT_EQ(bytes.size(), 556u);
    EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
}

TEST_F(SfxWav, AFileThatCannotBeOpenedIsNotWrittenAndNoChannelStaysOpen) {
    EXPECT_EQ(write_sound_file(PlatStr(kDefaultText), PlatStr("/No Such Folder/x.wav")), 0);
    EXPECT_EQ(plat_error_code, 3);
    EXPECT_FALSE(host_file_exists(host_path("/No Such Folder/x.wav")));
    // Channel 0 is free again, so the failed open has not kept it.
    EXPECT_EQ(plat_free_file_channel(), 0);

    // All eight channels busy: no channel, error 7, no file.
    for (int c = 0; c < 8; ++c) {
        const std::string name = "/Temp/busy" + std::to_string(c);
        ASSERT_EQ(plat_open_file(c, PlatStr(name.c_str()), 0), 1);
    }
    // Cleared because the first half of the test left 3 here. The 7 below must come from this
    // call.
    plat_error_code = 0;
    EXPECT_EQ(write_sound_file(PlatStr(kDefaultText), PlatStr("/My Documents/busy.wav")), 0);
    EXPECT_EQ(plat_error_code, 7);
    EXPECT_FALSE(host_file_exists(host_path("/My Documents/busy.wav")));
}

TEST_F(SfxWav, ARelativePathLiesUnderTheCurrentFolder) {
    // The folder is set with a backslash and the result is looked up with a forward slash, so this
    // also checks that both name the same place.
    plat_set_current_dir(PlatStr("\\Media"));
    write_sound_file(PlatStr(kDefaultText), PlatStr("relative.wav"));
    EXPECT_EQ(read_host_file(host_path("/Media/relative.wav")).size(), 50220u);
}
