// The sound service on the real mixer (SDL's dummy audio driver): what is
// played is checked in the recording of the mixer's output.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/sound_helpers.h"

using namespace sound_test;

#if defined(__SANITIZE_ADDRESS__)
// The mixer's own code is not instrumented, so a read of freed samples on its
// thread would go unseen. Filling freed memory with 0x7F7F makes such a read
// loud in the recording (see ReloadingAPlayingNumberOverAndOverIsSafe).
extern "C" const char* __asan_default_options() { return "max_free_fill_size=4194304:free_fill_byte=127"; }
#endif

namespace {

// This is what plat_play_sound answers when no channel took the sound, whether because all eight
// are busy, the number is empty or it is out of range. It can't be confused with a real channel,
// since those run from 2 to 9, and plat_sound_playing answers 0 for it.
constexpr int kNothingStarted = 65535;

}  // namespace

// At full volume and the mixer's own rate a sound must pass through unchanged, so the recording is
// compared exactly, with no tolerance. The comparison lays samples[0] on the first non-zero
// recorded sample, which works only for a tone whose first sample is not zero.
TEST_F(SoundTest, APlayedToneReachesTheOutputSampleForSample) {
    const std::vector<int16_t> samples = tone(4410, 441.0, 10000);
    write_sound("/My Documents/tone.wav", samples);
    plat_sound_init();
    const int sound = plat_free_sound_slot();
    ASSERT_EQ(sound, 0);
    ASSERT_EQ(load("/My Documents/tone.wav", sound), 1);
    const int channel = plat_play_sound(sound, 0.0f, 1.0f);
    ASSERT_EQ(channel, 2);
    ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
    // Keeps the mixer running for about 30 ms more, some 1323 samples at 44100 Hz, so that the
    // last check has output after the tone in which to look for stray sound.
    sleep_ms(30);

    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const long start = first_sound(rec.samples);
    ASSERT_GE(start, 0) << "the recording is silent";
    // matching_run stops at the first difference, so a run as long as the tone means that no
    // sample was lost, repeated, scaled or clipped.
    EXPECT_EQ(matching_run(rec.samples, static_cast<size_t>(start), samples), samples.size());
    EXPECT_EQ(first_sound(rec.samples, static_cast<size_t>(start) + samples.size()), -1)
        << "something else was heard after the tone";
}

// The sound lasts 0.5 s (22050 samples at 44100 Hz), and the eight starts and the checks on full
// channels must fit within that time. A shorter sound could free a channel before the ninth start.
TEST_F(SoundTest, EightBusyChannelsLeaveNothingToStartAndTheFirstFreedIsUsedAgain) {
    write_sound("/My Documents/long.wav", tone(22050, 220.0, 1000));
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/long.wav", 0), 1);
    for (int expected = 2; expected <= 9; ++expected) EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), expected);
    for (int channel = 2; channel <= 9; ++channel) EXPECT_EQ(plat_sound_playing(channel), 1) << channel;
    EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), kNothingStarted);
    // Other values for the second and third arguments do not win a channel either while all eight
    // are busy.
    EXPECT_EQ(plat_play_sound(0, -1.0f, 0.5f), kNothingStarted);

    // Channel 2 started first and is the first to finish.
    ASSERT_TRUE(wait_until([] { return plat_sound_playing(2) == 0; }));
    // Later channels may have ended too by now. The answer must still be 2, the lowest of the free
    // ones.
    EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), 2);
}

// At 11025 samples the sound lasts 0.25 s, long enough for the two checks right after the start to
// run while it still plays.
TEST_F(SoundTest, ALongSoundReportsPlayingUntilItEnds) {
    write_sound("/My Documents/long.wav", tone(11025, 330.0, 3000));
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/long.wav", 0), 1);
    const int channel = plat_play_sound(0, 0.0f, 1.0f);
    ASSERT_EQ(channel, 2);
    EXPECT_EQ(plat_sound_playing(channel), 1);
    EXPECT_EQ(plat_sound_playing(3), 0) << "a channel that plays nothing";
    ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
}

// A sound of 256 samples lasts only about 5.8 ms. The test shows that so short a play is still
// reported as finished, frees its channel and is recorded whole each time.
TEST_F(SoundTest, ABoardSoundOf256SamplesIsSeenFinishedAndCanStartAgain) {
    write_sound("/My Documents/sound0.wav", tone(256, 1000.0, 8000));
    // 556 bytes are the 44-byte header and 256 samples of 2 bytes each.
    ASSERT_EQ(read_host_file(host_path("/My Documents/sound0.wav")).size(), 556u);
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/sound0.wav", 0), 1);
    // A held button: start, poll until finished, start again, as the board's
    // frames do.
    for (int round = 0; round < 5; ++round) {
        const int channel = plat_play_sound(0, 0.0f, 1.0f);
        // Each round must get channel 2 again, because the round before waited until it was free.
        ASSERT_EQ(channel, 2) << "round " << round;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // The time is only noted in the test's results and not checked, since it depends on how
        // busy the machine is.
        RecordProperty("finished_after_ms_round_" + std::to_string(round), std::to_string(ms));
    }
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const std::vector<int16_t> samples = tone(256, 1000.0, 8000);
    int heard = 0;
    // Each step skips the 256 samples of the play just found and looks for the next non-zero one.
    // This works whether silence lies between two plays or the next one follows directly, and the
    // loop ends when first_sound answers -1.
    for (long at = first_sound(rec.samples); at >= 0; at = first_sound(rec.samples, static_cast<size_t>(at) + 256)) {
        EXPECT_EQ(matching_run(rec.samples, static_cast<size_t>(at), samples), 256u) << "play " << heard;
        ++heard;
    }
    // A play that was lost or heard twice would change this count even if every stretch found
    // matched.
    EXPECT_EQ(heard, 5);
}

// The new sound has to lie wholly inside the old one for the comparison below. With 13230 and 2205
// samples, it must therefore begin no later than 11025 samples, or 0.25 s, after the old one. The
// amplitudes add up to at most 11000, so the sum never reaches the 16-bit limit and can be
// compared exactly.
TEST_F(SoundTest, ReloadingANumberLetsTheOldSoundPlayToItsEndAndNewPlaysUseTheNewSound) {
    const std::vector<int16_t> old_sound = tone(13230, 300.0, 8000);  // 0.3 s
    const std::vector<int16_t> new_sound = tone(2205, 1200.0, 3000);  // 50 ms
    write_sound("/My Documents/old.wav", old_sound);
    write_sound("/My Documents/new.wav", new_sound);
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/old.wav", 4), 1);
    const int first = plat_play_sound(4, 0.0f, 1.0f);
    ASSERT_EQ(first, 2);
    // Gives the old sound time to be heard alone before the reload, so that the recording has a
    // first part to compare.
    sleep_ms(20);
    ASSERT_EQ(load("/My Documents/new.wav", 4), 1);
    EXPECT_EQ(plat_sound_playing(first), 1) << "the reload cut the old sound short";
    const int second = plat_play_sound(4, 0.0f, 1.0f);
    // Channel 2 is still busy with the old sound, so the new one goes to channel 3. Any other
    // answer would mean that the reload had ended or moved the first play.
    ASSERT_EQ(second, 3);
    ASSERT_TRUE(wait_until([&] { return plat_sound_playing(first) == 0 && plat_sound_playing(second) == 0; }));
    sleep_ms(20);

    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const long start = first_sound(rec.samples);
    ASSERT_GE(start, 0);
    // The old sound alone until the new one joins it, then their sum, then the
    // rest of the old sound alone, unbroken.
    const size_t a0 = static_cast<size_t>(start);
    // The match with the old sound breaks where the new sound's first non-zero sample is added, so
    // its length tells where the second play began. If that is 1024 samples in, mixed[0] is
    // old_sound[1024] + new_sound[0], and the rest starts at 1024 + 2205 = 3229 and has 10001
    // samples.
    const size_t alone = matching_run(rec.samples, a0, old_sound);
    ASSERT_LT(alone, old_sound.size()) << "the new sound was never heard";
    const size_t b0 = a0 + alone;
    std::vector<int16_t> mixed;
    for (size_t k = 0; k < new_sound.size(); ++k) {
        mixed.push_back(static_cast<int16_t>(old_sound[alone + k] + new_sound[k]));
    }
    EXPECT_EQ(matching_run(rec.samples, b0, mixed), mixed.size());
    const size_t rest_at = alone + new_sound.size();
    const std::vector<int16_t> rest(old_sound.begin() + static_cast<long>(rest_at), old_sound.end());
    // The old sound must go on from exactly the sample it had reached, which shows that neither
    // the reload nor the end of the new sound disturbed it.
    EXPECT_EQ(matching_run(rec.samples, b0 + new_sound.size(), rest), rest.size());
}

TEST_F(SoundTest, ReloadingAPlayingNumberOverAndOverIsSafe) {
    // Three-second sounds are large enough that the C library hands them back
    // to the system when freed: samples freed under a playing channel would
    // crash the mixer thread here, and read as 0x7F7F under the address
    // sanitizer. Amplitudes stay low enough that eight channels never clip.
    write_sound("/My Documents/a.wav", tone(132300, 200.0, 2000));
    write_sound("/My Documents/b.wav", tone(132300, 500.0, 1500));
    write_sound("/My Documents/c.wav", tone(882, 900.0, 2000));  // 20 ms
    write_sound("/My Documents/d.wav", tone(441, 700.0, 1800));  // 10 ms
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/a.wav", 0), 1);
    int started = 0;
    for (int i = 0; i < 120; ++i) {
        // The number is reloaded after every attempt, so each play that starts holds a sound
        // loaded separately. The first eight attempts take channels 2 to 9, and the others find
        // them busy as long as the loop ends within the three seconds that a sound lasts.
        if (plat_play_sound(0, 0.0f, 1.0f) != kNothingStarted) ++started;
        ASSERT_EQ(load(i % 2 == 0 ? "/My Documents/b.wav" : "/My Documents/a.wav", 0), 1) << i;
    }
    EXPECT_EQ(started, 8) << "eight channels play eight different old sounds";
    for (int channel = 2; channel <= 9; ++channel) EXPECT_EQ(plat_sound_playing(channel), 1);
    // On a loaded machine the loop can finish before the mixer thread has
    // mixed a single block; let it mix some of the old sounds first.
    ASSERT_TRUE(wait_until([&] { return first_sound(read_wav(read_host_file(recording)).samples) >= 0; }))
        << "the mixer never mixed the playing channels";
    // Short sounds that end while others play: their old chunks are freed as
    // their channels finish, in the middle of the reloads.
    plat_test_sound_shutdown();
    // The second half records into a file of its own, so that both recordings are there to be
    // checked at the end.
    plat_options.record_audio = recording + ".short";
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/c.wav", 0), 1);
    for (int i = 0; i < 300; ++i) {
        // The answer is ignored on purpose: with sounds of 10 and 20 ms a channel may or may not
        // be free, and both cases are wanted here.
        plat_play_sound(0, 0.0f, 1.0f);
        // A play uses what the round before loaded. Round 0 loads d.wav, which round 1 plays;
        // rounds 1 and 2 load c.wav, which rounds 2 and 3 play.
        ASSERT_EQ(load(i % 3 == 0 ? "/My Documents/d.wav" : "/My Documents/c.wav", 0), 1) << i;
        // Asks about channels 2 to 9 in turn. Only the call matters: it mixes polling into the
        // reloads, as a caller that watches its channels would.
        plat_sound_playing(2 + i % 8);
        // The short pauses add up to at least 75 ms over the 300 rounds, so channels do finish
        // while the loop is still reloading.
        if (i % 4 == 0) sleep_ms(1);
    }
    ASSERT_TRUE(wait_until([] {
        for (int channel = 2; channel <= 9; ++channel) {
            if (plat_sound_playing(channel) != 0) return false;
        }
        return true;
    }));
    // Closing the device finishes the second recording, so it must come before the files are read
    // below.
    plat_test_sound_shutdown();

    for (const std::string& path : {recording, recording + ".short"}) {
        const WavContents rec = read_wav(read_host_file(path));
        ASSERT_TRUE(rec.ok) << path << ": " << rec.problem;
        ASSERT_GE(first_sound(rec.samples), 0) << path << " is silent";
        int peak = 0;
        // The sample is widened to int first, because the absolute value of -32768 does not fit in
        // 16 bits.
        for (int16_t s : rec.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Eight channels at the loudest amplitude, 2000, reach at most 16000. Freed memory filled
        // with 0x7F7F would read as 32639, well above that.
        EXPECT_LE(peak, 8 * 2000) << path << ": the mixer read something that is not one of the sounds";
    }
}

// A load that fails must neither empty the number nor replace its sound. All the bad paths are
// therefore loaded into number 0, which already holds a good sound, and that sound is then played
// and compared sample for sample.
TEST_F(SoundTest, AMissingOrUnreadableFileLeavesTheNumbersSoundAsItWas) {
    const std::vector<int16_t> samples = tone(2205, 600.0, 7000);
    write_sound("/My Documents/good.wav", samples);
    write_host_file(host_path("/My Documents/text.wav"), "this is not a sound at all, only words");
    write_host_file(host_path("/My Documents/empty.wav"), "");
    std::string cut = wav_file(samples);
    // The first 12 bytes hold the RIFF mark, the size and the WAVE mark, so the file looks right
    // at the start but has no format and no data.
    write_host_file(host_path("/My Documents/header_only.wav"), cut.substr(0, 12));
    // The length 12 is given because the text contains zero bytes; without it the string would end
    // after the byte 4. What follows the WAVE mark is no known chunk.
    write_host_file(host_path("/My Documents/no_format.wav"), std::string("RIFF\x04\x00\x00\x00WAVE", 12) + "junkjunkjunk");
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/good.wav", 0), 1);
    for (const char* bad : {"/My Documents/missing.wav", "/My Documents/text.wav", "/My Documents/empty.wav",
                            "/My Documents/header_only.wav", "/My Documents/no_format.wav", "/My Documents",
                            "/No Such Folder/x.wav"}) {
        EXPECT_EQ(load(bad, 0), 0) << bad;
    }
    // Number 0 is still taken after the seven failures, so the next free one is 1.
    EXPECT_EQ(plat_free_sound_slot(), 1);
    const int channel = plat_play_sound(0, 0.0f, 1.0f);
    ASSERT_EQ(channel, 2);
    ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
    sleep_ms(20);
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const long start = first_sound(rec.samples);
    ASSERT_GE(start, 0);
    EXPECT_EQ(matching_run(rec.samples, static_cast<size_t>(start), samples), samples.size());
}

TEST_F(SoundTest, OnlyWaveFilesLoadEvenWhereTheMixerCouldDecodeAnotherFormat) {
    // sox makes the same tone as AIFF, which SDL_mixer itself would accept, and
    // as WAVE, which the platform loads.
    const std::string aiff = host_path("/My Documents/tone.aiff");
    const std::string wave = host_path("/My Documents/tone.wav");
    int status = -1;
    // The second sox runs only if the first succeeded, so the one status covers both steps. The
    // output of each goes into the message shown on failure.
    const std::string said = run_command("sox -n -r 44100 -c 1 -b 16 '" + aiff + "' synth 0.05 sine 440 2>&1 && sox '" +
                                              aiff + "' '" + wave + "' 2>&1",
                                          &status);
    ASSERT_EQ(status, 0) << said;
    plat_sound_init();
    EXPECT_EQ(load("/My Documents/tone.aiff", 0), 0);
    // The refused file took no number, so 0 is still free for the WAVE file.
    EXPECT_EQ(plat_free_sound_slot(), 0);
    EXPECT_EQ(load("/My Documents/tone.wav", 0), 1);
    EXPECT_EQ(plat_free_sound_slot(), 1);
}

// A file's length in time must survive conversion to the mixer's format. At 22050 Hz the tone has
// 2205 samples, yet it must fill about 4410 samples of the recording. Conversion changes single
// samples, so length and peak are checked within limits instead of exactly.
TEST_F(SoundTest, WaveFilesOfOtherRatesSizesAndChannelsPlayAtTheirOwnLength) {
    // The WAV writer can also make 22050 Hz and 8-bit files; sox converts the
    // test's tone to those and to stereo.
    write_sound("/My Documents/base.wav", tone(4410, 441.0, 12000));  // 0.1 s
    const std::string base = host_path("/My Documents/base.wav");
    struct Variant {
        const char* name;
        const char* sox_options;
    };
    const Variant variants[] = {{"half_rate.wav", "-r 22050"}, {"eight_bit.wav", "-b 8"}, {"stereo.wav", "-c 2"}};
    for (const Variant& v : variants) ASSERT_EQ(sox_convert(base, v.name, v.sox_options), "") << v.name;
    plat_sound_init();
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = std::string("/My Documents/") + variants[i].name;
        // The sounds get numbers 0 to 2 in the order of the table, so a number also serves as the
        // index of its variant below.
        ASSERT_EQ(load(path.c_str(), static_cast<int>(i)), 1) << path;
    }
    for (int sound = 0; sound < 3; ++sound) {
        const int channel = plat_play_sound(sound, 0.0f, 1.0f);
        ASSERT_EQ(channel, 2) << variants[sound].name;
        ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
        // Leaves about 1323 samples of silence between two plays, far more than the 400 zeros that
        // the scan below takes as the end of one.
        sleep_ms(30);
    }
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    // Each play is heard as one stretch of about 0.1 s, about as loud as the tone.
    long at = first_sound(rec.samples);
    for (const Variant& v : variants) {
        ASSERT_GE(at, 0) << v.name << " was not heard";
        long end = at;
        int peak = 0;
        long quiet = 0;
        // A tone also passes through zero, so one zero sample does not end a stretch; only 400 in
        // a row, about 9 ms, do. `end` stays on the last sample that was not zero, which keeps the
        // silence out of the length.
        for (long i = at; i < static_cast<long>(rec.samples.size()) && quiet < 400; ++i) {
            const int s = std::abs(static_cast<int>(rec.samples[static_cast<size_t>(i)]));
            if (s > 0) {
                end = i;
                quiet = 0;
            } else {
                ++quiet;
            }
            peak = std::max(peak, s);
        }
        EXPECT_NEAR(static_cast<double>(end - at + 1), 4410.0, 60.0) << v.name;
        EXPECT_NEAR(peak, 12000, 1200) << v.name;  // resampling may overshoot a little
        // The search goes on right behind the last sound of this play, so it finds the start of
        // the next one, or -1 after the third.
        at = first_sound(rec.samples, static_cast<size_t>(end) + 1);
    }
    EXPECT_EQ(at, -1) << "more was heard than the three plays";
}

// Asking for a free number does not reserve it: the answer stays the same until a load succeeds.
TEST_F(SoundTest, TheFreeNumberIsTheLowestEmptyOneAndAFailedLoadTakesNone) {
    write_sound("/My Documents/s.wav", tone(256, 500.0, 4000));
    plat_sound_init();
    EXPECT_EQ(plat_free_sound_slot(), 0);
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    EXPECT_EQ(plat_free_sound_slot(), 1);
    EXPECT_EQ(load("/My Documents/missing.wav", 1), 0);
    EXPECT_EQ(plat_free_sound_slot(), 1);
    // Loading into number 2 leaves a gap at 1, which must still be the answer. Once 1 is filled, 0
    // to 2 are taken and the answer moves to 3.
    ASSERT_EQ(load("/My Documents/s.wav", 2), 1);
    EXPECT_EQ(plat_free_sound_slot(), 1);
    ASSERT_EQ(load("/My Documents/s.wav", 1), 1);
    EXPECT_EQ(plat_free_sound_slot(), 3);
    // Reloading a number keeps it taken.
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    EXPECT_EQ(plat_free_sound_slot(), 3);
    EXPECT_EQ(plat_play_sound(1, 0.0f, 1.0f), 2);
    EXPECT_EQ(plat_play_sound(3, 0.0f, 1.0f), kNothingStarted) << "number 3 holds no sound";
}

TEST_F(SoundTest, WithAll4096NumbersTakenThereIsNoFreeNumber) {
    write_sound("/My Documents/s.wav", tone(256, 500.0, 4000));
    plat_sound_init();
    // Loading from the top down keeps number 0 free until the last load, so the -1 below appears
    // only when every number is taken.
    for (int n = 4095; n >= 0; --n) ASSERT_EQ(load("/My Documents/s.wav", n), 1) << n;
    EXPECT_EQ(plat_free_sound_slot(), -1);
    EXPECT_EQ(plat_play_sound(4095, 0.0f, 1.0f), 2);
}

TEST_F(SoundTest, NumbersOutOfRangeDoNothing) {
    write_sound("/My Documents/s.wav", tone(44100, 500.0, 4000));
    plat_sound_init();
    // -1 and 4096 lie just outside the valid numbers 0 to 4095; the others catch a number that is
    // cut down or wraps around before it is checked.
    for (int n : {-1, 4096, 65535, INT_MIN, INT_MAX}) {
        EXPECT_EQ(load("/My Documents/s.wav", n), 0) << n;
        EXPECT_EQ(plat_play_sound(n, 0.0f, 1.0f), kNothingStarted) << n;
    }
    EXPECT_EQ(plat_free_sound_slot(), 0);
    EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), kNothingStarted) << "number 0 is empty";
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    ASSERT_EQ(plat_play_sound(0, 0.0f, 1.0f), 2);
    // The board asks about -1 (never played) and 65535 (nothing started).
    for (int channel : {-1, 0, 1, 10, 11, 65535, INT_MIN, INT_MAX}) {
        EXPECT_EQ(plat_sound_playing(channel), 0) << channel;
    }
    // The sound lasts one second, so it must still be playing: the questions about invalid
    // channels neither stopped it nor changed its state.
    EXPECT_EQ(plat_sound_playing(2), 1);
}

TEST_F(SoundTest, VolumeScalesTheSoundIsClampedAndANonNumberIsSilence) {
    const std::vector<int16_t> samples = tone(2205, 441.0, 9000);
    write_sound("/My Documents/t.wav", samples);
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/t.wav", 0), 1);
    // In order: half, silent (not a number), silent (below 0), full (above 1).
    const float volumes[] = {0.5f, std::numeric_limits<float>::quiet_NaN(), -0.5f, 2.0f};
    for (float v : volumes) {
        // The second argument is 0.7 here and 0 in the other tests; the exact matches below show
        // that it leaves the samples alone.
        const int channel = plat_play_sound(0, 0.7f, v);
        ASSERT_EQ(channel, 2) << v;
        ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
        sleep_ms(15);
    }
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const long half_at = first_sound(rec.samples);
    ASSERT_GE(half_at, 0);
    // Volume 0.5 is 64 of the mixer's 128 steps, so a sample of 9000 becomes 9000 * 64 / 128 =
    // 4500.
    const std::vector<int16_t> half = at_volume(samples, 64);
    EXPECT_EQ(matching_run(rec.samples, static_cast<size_t>(half_at), half), half.size());
    // The two plays in between must be silent, so the next sound in the recording has to be the
    // fourth play. Had either been heard, the full-volume match would start in the wrong place and
    // fail.
    const long full_at = first_sound(rec.samples, static_cast<size_t>(half_at) + samples.size());
    ASSERT_GE(full_at, 0);
    EXPECT_EQ(matching_run(rec.samples, static_cast<size_t>(full_at), samples), samples.size());
    EXPECT_EQ(first_sound(rec.samples, static_cast<size_t>(full_at) + samples.size()), -1);
}

TEST_F(SoundTest, StartingTwiceIsHarmlessAndALoadStartsTheDeviceItself) {
    write_sound("/My Documents/s.wav", tone(441, 500.0, 4000));
    // No explicit start: the first load opens the device.
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    plat_sound_init();
    plat_sound_init();
    // Had a second start reset the table of sounds, the answer would be 0.
    EXPECT_EQ(plat_free_sound_slot(), 1) << "starting again forgot the loaded sound";
    const int channel = plat_play_sound(0, 0.0f, 1.0f);
    ASSERT_EQ(channel, 2);
    ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
    sleep_ms(15);
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    EXPECT_GE(first_sound(rec.samples), 0);
}

TEST_F(SoundTest, TheEndOfTheProgramClosesTheDeviceAndFinishesTheRecording) {
    write_sound("/My Documents/s.wav", tone(44100, 300.0, 5000));
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    ASSERT_EQ(plat_play_sound(0, 0.0f, 1.0f), 2);
    sleep_ms(50);
    // Ended while the sound still plays.
    EXPECT_THROW(plat_end(), ProgramEnded);
    EXPECT_EQ(plat_sound_playing(2), 0);
    EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), kNothingStarted);
    EXPECT_EQ(plat_free_sound_slot(), 0) << "the sounds were released with the device";
    const std::string bytes = read_host_file(recording);
    const WavContents rec = read_wav(bytes);
    ASSERT_TRUE(rec.ok) << rec.problem;
    // The header counts every byte after its own 44, so the sizes were brought up to date although
    // a sound was cut off.
    EXPECT_EQ(rec.data_size, bytes.size() - 44);
    EXPECT_GE(first_sound(rec.samples), 0);
}
