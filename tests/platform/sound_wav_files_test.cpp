// WAV files as they come from outside, on the real mixer: files cut short and
// streamed files play the samples they hold, every format the mixer decodes
// still loads past the check in front of it (sox writes them), and a sound
// the check refuses leaves the number's sound as it was.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound_helpers.h"
#include "support/hostile_files.h"

using namespace sound_test;

namespace {

// Plays the sound to its end; answers the channel (0 when none started).
int play_to_end(int sound) {
    const int channel = plat_play_sound(sound, 0.0f, 1.0f);
    if (channel == 65535) return 0;
    if (!wait_until([&] { return plat_sound_playing(channel) == 0; })) return 0;
    sleep_ms(30);
    return channel;
}

// The stretches heard in the recording, each ending at 400 silent samples:
// their lengths and peaks.
struct Heard {
    long length;
    int peak;
};
std::vector<Heard> stretches(const std::vector<int16_t>& samples) {
    std::vector<Heard> out;
    long at = first_sound(samples);
    while (at >= 0) {
        long end = at;
        int peak = 0;
        for (long i = at, quiet = 0; i < static_cast<long>(samples.size()) && quiet < 400; ++i) {
            const int s = std::abs(static_cast<int>(samples[static_cast<size_t>(i)]));
            quiet = s > 0 ? 0 : quiet + 1;
            if (s > 0) end = i;
            peak = std::max(peak, s);
        }
        out.push_back({end - at + 1, peak});
        at = first_sound(samples, static_cast<size_t>(end) + 1);
    }
    return out;
}

}  // namespace

TEST_F(SoundTest, FilesCutShortOrStreamedPlayTheSamplesTheyHold) {
    const std::vector<int16_t> samples = tone(4410, 441.0, 9000);
    const std::string data = wav_file(samples).substr(44);
    const hostile::WavFormat mono16 = hostile::pcm(44100, 1, 16);
    struct Case {
        const char* what;
        std::string file;
        size_t frames;  // of the tone that are heard
    };
    const std::string streamed = hostile::wav(mono16, data, 0xFFFFFFFFll, 0xFFFFFFFFll);
    const Case cases[] = {
        {"streamed, RIFF and data lengths 0xFFFFFFFF", streamed, samples.size()},
        {"streamed and then cut inside a sample", streamed.substr(0, 44 + 2 * 4000 + 1), 4000},
        {"the data chunk declaring 3 bytes more", hostile::wav(mono16, data, -1, static_cast<int64_t>(data.size()) + 3),
         samples.size()},
        {"the data chunk declaring twice its length",
         hostile::wav(mono16, data, -1, 2 * static_cast<int64_t>(data.size())), samples.size()},
    };
    plat_sound_init();
    int sound = 0;
    for (const Case& c : cases) {
        write_host_file(host_path(("/My Documents/s" + std::to_string(sound) + ".wav").c_str()), c.file);
        ASSERT_EQ(load(("/My Documents/s" + std::to_string(sound) + ".wav").c_str(), sound), 1) << c.what;
        ++sound;
    }
    for (int s = 0; s < sound; ++s) ASSERT_NE(play_to_end(s), 0) << cases[s].what;
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    long at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at = first_sound(rec.samples, static_cast<size_t>(at));
        ASSERT_GE(at, 0) << "not heard";
        const std::vector<int16_t> expected(samples.begin(), samples.begin() + static_cast<long>(c.frames));
        EXPECT_EQ(matching_run(rec.samples, static_cast<size_t>(at), expected), c.frames);
        // Nothing of the file beyond its samples is heard: silence follows
        // until the next sound starts.
        const size_t after = static_cast<size_t>(at) + c.frames;
        const long next = first_sound(rec.samples, after);
        EXPECT_TRUE(next < 0 || next - static_cast<long>(after) > 400) << "heard at " << next - static_cast<long>(after);
        at += static_cast<long>(c.frames);
    }
}

// sox writes each format the mixer decodes (and the extensible format chunk
// for more than 16 bits); the check passes every one and each plays for the
// tone's tenth of a second.
TEST_F(SoundTest, FilesOfEveryFormatTheMixerDecodesStillLoad) {
    write_sound("/My Documents/base.wav", tone(4410, 441.0, 12000));
    const std::string base = host_path("/My Documents/base.wav");
    // The last block of an ADPCM file is padded to its full size: the mixer
    // plays it whole (its reader goes by the blocks, not the fact chunk that
    // tells the frames encoded), up to a block's frames more.
    constexpr long kBlock = 2048;
    struct Variant {
        const char* name;
        const char* sox_options;
        long padding;
    };
    const Variant variants[] = {
        {"u8.wav", "-b 8", 0},
        {"s24.wav", "-b 24", 0},
        {"s32.wav", "-b 32", 0},
        {"f32.wav", "-e floating-point -b 32", 0},
        {"alaw.wav", "-e a-law", 0},
        {"ulaw.wav", "-e u-law", 0},
        {"ima.wav", "-e ima-adpcm", kBlock},
        {"ms.wav", "-e ms-adpcm", kBlock},
        {"stereo.wav", "-c 2", 0},
        {"rate8000.wav", "-r 8000", 0},
        {"rate96000.wav", "-r 96000", 0},
        {"rate192000.wav", "-r 192000", 0},
        {"ima-stereo-11025.wav", "-r 11025 -c 2 -e ima-adpcm", kBlock},
    };
    constexpr int kVariants = static_cast<int>(sizeof variants / sizeof variants[0]);
    for (const Variant& v : variants) ASSERT_EQ(sox_convert(base, v.name, v.sox_options), "") << v.name;
    plat_sound_init();
    for (int i = 0; i < kVariants; ++i) {
        const std::string path = std::string("/My Documents/") + variants[i].name;
        ASSERT_EQ(load(path.c_str(), i), 1) << path;
    }
    for (int i = 0; i < kVariants; ++i) ASSERT_NE(play_to_end(i), 0) << variants[i].name;
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    // SDL's ADPCM decoder leaves the odd sample of 1 or 2 in a padded last
    // block, not always the same: only the stretches of the tone count.
    std::vector<Heard> heard;
    for (const Heard& h : stretches(rec.samples)) {
        if (h.peak > 1000) heard.push_back(h);
    }
    std::string lengths;
    for (const Heard& h : heard) lengths += " " + std::to_string(h.length) + "/" + std::to_string(h.peak);
    ASSERT_EQ(heard.size(), static_cast<size_t>(kVariants)) << "one stretch heard for each play:" << lengths;
    for (int i = 0; i < kVariants; ++i) {
        SCOPED_TRACE(variants[i].name);
        const long length = heard[static_cast<size_t>(i)].length;
        EXPECT_GE(length, 4410 - 120);
        EXPECT_LE(length, 4410 + 120 + variants[i].padding);
        EXPECT_NEAR(heard[static_cast<size_t>(i)].peak, 12000, 1500);
    }
}

// A sound the check refuses is one that does not load: the number keeps the
// sound it had and plays it.
TEST_F(SoundTest, ARefusedSoundLeavesTheNumbersSoundAsItWas) {
    const std::vector<int16_t> samples = tone(2205, 600.0, 7000);
    write_sound("/My Documents/good.wav", samples);
    const hostile::WavFormat one_hertz = hostile::pcm(1, 1, 8);
    write_host_file(host_path("/My Documents/1hz.wav"), hostile::wav(one_hertz, hostile::wav_data(one_hertz, 12174)));
    const hostile::WavFormat slowest = hostile::pcm(plat_min_sound_rate, 1, 8);
    const size_t too_long = static_cast<size_t>(plat_max_sound_samples) * plat_min_sound_rate / 44100 + 1;
    write_host_file(host_path("/My Documents/long.wav"), hostile::wav(slowest, hostile::wav_data(slowest, too_long)));
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/good.wav", 0), 1);
    EXPECT_EQ(load("/My Documents/1hz.wav", 0), 0);
    EXPECT_EQ(load("/My Documents/long.wav", 0), 0);
    EXPECT_EQ(plat_free_sound_slot(), 1);
    ASSERT_NE(play_to_end(0), 0);
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const long start = first_sound(rec.samples);
    ASSERT_GE(start, 0);
    EXPECT_EQ(matching_run(rec.samples, static_cast<size_t>(start), samples), samples.size());
}
