// The sound device's rest: closed once nothing has been heard for the quiet
// time (at once while the program is held), opened again by the next play or
// load with the sounds as they were, and the recording's timeline kept, the
// time at rest silent in it. On SDL's silent driver, whose mixer runs on the
// real clock like any device's.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound_helpers.h"
#include "support/pulse_server.h"

using namespace sound_test;

#if defined(__SANITIZE_ADDRESS__)
// SDL's thread that talks with a PulseAudio server leaves allocations of the
// server's client library behind at its end, which the leak checker would
// report as the test's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;

class SoundRest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        plat_test_sound_quiet_ms(150);
    }
    void TearDown() override {
        plat_test_sound_quiet_ms(0);
        SoundTest::TearDown();
    }
    // Bytes of the recording on disk so far.
    size_t recorded_bytes() const { return read_host_file(recording).size(); }
    bool rests_within(int ms) {
        return wait_until([] { return plat_test_sound_device_open() == 0; }, ms);
    }
    // Starts sound 0 and waits until it has played out.
    void play_out() {
        const int channel = plat_play_sound(0, 0.0f, 1.0f);
        ASSERT_EQ(channel, 2);
        ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
    }
};

// The onsets of the plays of `sound` in the recording, each checked sample
// for sample.
std::vector<long> plays_of(const std::vector<int16_t>& recorded, const std::vector<int16_t>& sound) {
    std::vector<long> starts;
    for (long at = first_sound(recorded); at >= 0; at = first_sound(recorded, static_cast<size_t>(at) + sound.size())) {
        EXPECT_EQ(matching_run(recorded, static_cast<size_t>(at), sound), sound.size()) << "the play at " << at;
        starts.push_back(at);
    }
    return starts;
}

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

TEST_F(SoundRest, AfterTheQuietTimeTheDeviceRestsAndTheNextPlayIsHeardAsBefore) {
    const std::vector<int16_t> samples = tone(2205, 700.0, 6000);
    write_sound("/My Documents/s.wav", samples);
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    const Clock::time_point first = Clock::now();
    play_out();
    ASSERT_TRUE(rests_within(5000)) << "the device stays open with nothing to play";
    // Resting, the mixer makes no more blocks.
    const size_t at_rest = recorded_bytes();
    sleep_ms(200);
    EXPECT_EQ(recorded_bytes(), at_rest) << "the recording still grows: the device still runs";
    EXPECT_EQ(plat_sound_playing(2), 0);

    const Clock::time_point second = Clock::now();
    play_out();
    EXPECT_EQ(plat_test_sound_device_open(), 1);
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const std::vector<long> starts = plays_of(rec.samples, samples);
    ASSERT_EQ(starts.size(), 2u);
    // The rest is silence of its real length: the plays lie as far apart in
    // the recording as they were started (give or take a few blocks).
    const double recorded_ms = 1000.0 * static_cast<double>(starts[1] - starts[0]) / kRate;
    EXPECT_NEAR(recorded_ms, ms_between(first, second), 60.0);
}

TEST_F(SoundRest, ALoadWhileTheDeviceRestsOpensItAndTheLoadedSoundPlays) {
    const std::vector<int16_t> samples = tone(882, 900.0, 5000);
    write_sound("/My Documents/s.wav", samples);
    plat_sound_init();
    ASSERT_TRUE(rests_within(5000));
    ASSERT_EQ(load("/My Documents/s.wav", 3), 1);
    EXPECT_EQ(plat_test_sound_device_open(), 1);
    ASSERT_EQ(plat_play_sound(3, 0.0f, 1.0f), 2);
    ASSERT_TRUE(wait_until([] { return plat_sound_playing(2) == 0; }));
    sleep_ms(30);
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    EXPECT_EQ(plays_of(rec.samples, samples).size(), 1u);
}

TEST_F(SoundRest, ASoundPlayingWhenTheDeviceIsDueToRestPlaysToItsEnd) {
    const std::vector<int16_t> samples = tone(44100, 300.0, 6000);  // a second
    write_sound("/My Documents/long.wav", samples);
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/long.wav", 0), 1);
    ASSERT_EQ(plat_play_sound(0, 0.0f, 1.0f), 2);
    // Three quiet times go by while it plays.
    sleep_ms(450);
    EXPECT_EQ(plat_test_sound_device_open(), 1);
    EXPECT_EQ(plat_sound_playing(2), 1);
    ASSERT_TRUE(rests_within(5000));
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    EXPECT_EQ(plays_of(rec.samples, samples).size(), 1u);
}

TEST_F(SoundRest, WhileTheProgramIsHeldTheDeviceRestsAsSoonAsWhatPlaysHasEnded) {
    plat_test_sound_quiet_ms(0);  // the standard quiet time, seconds long
    const std::vector<int16_t> samples = tone(13230, 400.0, 6000);  // 0.3 s
    write_sound("/My Documents/s.wav", samples);
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    ASSERT_EQ(plat_play_sound(0, 0.0f, 1.0f), 2);
    plat_sound_hold(true);
    sleep_ms(150);
    EXPECT_EQ(plat_test_sound_device_open(), 1) << "rested while the sound played";
    const Clock::time_point held = Clock::now();
    ASSERT_TRUE(rests_within(3000));
    EXPECT_LT(ms_between(held, Clock::now()), 1500.0) << "rested only after the quiet time of a running program";
    // The hold's end opens nothing; the next sound does.
    plat_sound_hold(false);
    sleep_ms(50);
    EXPECT_EQ(plat_test_sound_device_open(), 0);
    play_out();
    sleep_ms(30);
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    EXPECT_EQ(plays_of(rec.samples, samples).size(), 2u) << "the first play was cut short or the second not heard";
}

TEST_F(SoundRest, WithoutAHoldTheDeviceStaysOpenForTheQuietTime) {
    plat_test_sound_quiet_ms(0);
    plat_sound_init();
    sleep_ms(400);
    EXPECT_EQ(plat_test_sound_device_open(), 1);
    plat_sound_hold(true);
    EXPECT_TRUE(rests_within(2000));
}

TEST_F(SoundRest, TheEndWhileTheDeviceRestsFinishesTheRecordingWithTheSilenceUpToIt) {
    const Clock::time_point started = Clock::now();
    plat_sound_init();
    ASSERT_TRUE(rests_within(5000));
    sleep_ms(300);
    const std::string bytes = [&] {
        plat_test_sound_shutdown();
        return read_host_file(recording);
    }();
    const double elapsed_ms = ms_between(started, Clock::now());
    const WavContents rec = read_wav(bytes);
    ASSERT_TRUE(rec.ok) << rec.problem;
    EXPECT_EQ(rec.data_size, bytes.size() - 44);
    EXPECT_EQ(first_sound(rec.samples), -1);
    EXPECT_NEAR(1000.0 * static_cast<double>(rec.samples.size()) / kRate, elapsed_ms, 80.0);
    int status = -1;
    const std::string info = run_command("sox --i -D '" + recording + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
}

TEST_F(SoundRest, ADeviceThatCannotBeOpenedAgainLeavesTheProgramSilentAndSaysSoOnce) {
    // The sound server ends while the device rests.
    auto server = std::make_unique<PulseServer>();
    ASSERT_TRUE(server->running()) << server->problem();
    environment.set("SDL_AUDIODRIVER", "pulseaudio");
    environment.set("PULSE_SERVER", server->address());
    write_sound("/My Documents/s.wav", tone(441, 500.0, 4000));
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    ASSERT_TRUE(rests_within(5000));
    server.reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), 65535);
    EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), 65535);
    EXPECT_EQ(plat_sound_playing(2), 0);
    EXPECT_EQ(load("/My Documents/s.wav", 1), 1) << "a readable file still counts as loaded, as without a device";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot be opened again"), std::string::npos) << said;
    EXPECT_EQ(plat_test_sound_device_open(), 0);
}
