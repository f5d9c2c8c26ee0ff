// The recording of the mixer's output (--record-audio), read back by the test
// and by sox as a reader of WAV files that owes nothing to this program; and
// the program's behaviour on a machine without a sound device.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound_helpers.h"

using namespace sound_test;

namespace {

// The single quotes make the shell take the path as one word, spaces included.
std::string shell_quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

// The recording is checked twice, by the test's own reader and by sox, so that a mistake shared by
// the recorder and read_wav would still show.
TEST_F(SoundTest, TheRecordingIsA16BitMonoWavFileThatSoxReads) {
    const std::vector<int16_t> samples = tone(8820, 441.0, 16384);  // 0.2 s at half of full scale
    write_sound("/My Documents/tone.wav", samples);
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/tone.wav", 0), 1);
    const int channel = plat_play_sound(0, 0.0f, 1.0f);
    ASSERT_EQ(channel, 2);
    ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
    sleep_ms(30);
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const std::string bytes = read_host_file(recording);
    // The RIFF size leaves out the first 8 bytes, which are the mark and the size itself; the data
    // size leaves out the whole 44-byte header.
    EXPECT_EQ(rec.riff_size, bytes.size() - 8);
    EXPECT_EQ(rec.data_size, bytes.size() - 44);
    EXPECT_EQ(rec.format, 1);
    EXPECT_EQ(rec.channels, 1);
    EXPECT_EQ(rec.rate, 44100);
    EXPECT_EQ(rec.bits, 16);
    EXPECT_EQ(rec.block_align, 2);
    // 44100 samples a second, one channel and 2 bytes a sample make 88200.
    EXPECT_EQ(rec.byte_rate, 88200);
    // The recording also holds the silence that was mixed around the tone, so it may be longer
    // than the tone but not shorter.
    EXPECT_GE(rec.samples.size(), samples.size());

    // sox answers one property per call.
    auto sox_info = [&](const char* option) {
        int status = -1;
        const std::string answer = run_command("sox --i " + std::string(option) + " " + shell_quoted(recording) + " 2>&1", &status);
        // The lambda returns a value, so it can only use EXPECT here; an ASSERT needs a function
        // that returns void.
        EXPECT_EQ(status, 0) << option << ": " << answer;
        return answer;
    };
    EXPECT_EQ(sox_info("-t"), "wav\n");
    EXPECT_EQ(sox_info("-e"), "Signed Integer PCM\n");
    EXPECT_EQ(sox_info("-r"), "44100\n");
    EXPECT_EQ(sox_info("-c"), "1\n");
    EXPECT_EQ(sox_info("-b"), "16\n");
    EXPECT_EQ(sox_info("-s"), std::to_string(rec.samples.size()) + "\n");
    int status = -1;
    // sox's own measure of the loudest sample: the tone's amplitude of one half.
    const std::string stat = run_command("sox " + shell_quoted(recording) + " -n stat 2>&1", &status);
    ASSERT_EQ(status, 0) << stat;
    const size_t at = stat.find("Maximum amplitude:");
    ASSERT_NE(at, std::string::npos) << stat;
    // std::stod skips the spaces after the label and stops behind the number, so the rest of the
    // report does no harm. 16384 of 32768 is the 0.5 expected.
    const double maximum = std::stod(stat.substr(at + std::string("Maximum amplitude:").size()));
    EXPECT_NEAR(maximum, 0.5, 0.001) << stat;
}

// The tone lasts 0.5 s and the file is read after about 150 ms, while the mixer is still adding to
// it. The device is deliberately not closed first.
TEST_F(SoundTest, TheRecordingIsACompleteWavFileWhileTheMixerStillRuns) {
    write_sound("/My Documents/tone.wav", tone(22050, 441.0, 9000));
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/tone.wav", 0), 1);
    ASSERT_EQ(plat_play_sound(0, 0.0f, 1.0f), 2);
    sleep_ms(150);
    // Read while the audio thread goes on appending: the sizes on disk lag the
    // data by at most the block being written.
    const std::string bytes = read_host_file(recording);
    const WavContents rec = read_wav(bytes);
    ASSERT_TRUE(rec.ok) << rec.problem;
    EXPECT_GT(rec.data_size, 0u);
    // The two sizes differ by the 36 header bytes behind the RIFF size, 44 - 8, so both must come
    // from the same update.
    EXPECT_EQ(rec.riff_size, rec.data_size + 36);
    EXPECT_LE(rec.data_size, bytes.size() - 44);
    // Less than 1024 bytes, or 512 samples of 2 bytes, may be in the file without being counted
    // yet.
    EXPECT_LT(bytes.size() - 44 - rec.data_size, 2u * 512u);
    EXPECT_GE(first_sound(rec.samples), 0) << "the tone is already in the file";
    int status = -1;
    const std::string info = run_command("sox --i -r " + shell_quoted(recording) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
}

TEST_F(SoundTest, AnUnwritableRecordingPathLeavesTheSoundPlaying) {
    plat_options.record_audio = root + "/no such folder/recording.wav";
    write_sound("/My Documents/s.wav", tone(441, 500.0, 4000));
    // The capture starts before the device does, because the complaint about the path is printed
    // while it opens.
    testing::internal::CaptureStderr();
    plat_sound_init();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot record"), std::string::npos) << said;
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    // Losing the recording must not cost the sound: the device is open and the first channel is
    // handed out as usual.
    EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), 2);
}

TEST_F(SoundTest, WithoutASoundDeviceTheProgramRunsSilentAndSaysSoOnce) {
    // Replaces the silent driver that SetUp chose with a name SDL does not know, so that opening
    // the device fails.
    environment.set("SDL_AUDIODRIVER", "no-such-driver");
    // No recording asked for (with one the mixer runs on SDL's silent driver:
    // see the test after this one).
    plat_options.record_audio.clear();
    write_sound("/My Documents/s.wav", tone(441, 500.0, 4000));
    // The length 19 keeps the zero bytes in the string. The file has the RIFF and WAVE marks but
    // no usable chunk, so its refusal below shows that files are still checked when nothing can be
    // played.
    write_host_file(host_path("/My Documents/text.wav"), std::string("RIFF\x04\x00\x00\x00WAVEnothing", 19));
    testing::internal::CaptureStderr();
    plat_sound_init();
    plat_sound_init();
    // Numbers are still handed out as with a device, so the board's slots get
    // the same numbers either way.
    EXPECT_EQ(load("/My Documents/s.wav", 0), 1);
    EXPECT_EQ(load("/My Documents/text.wav", 1), 0);
    EXPECT_EQ(load("/My Documents/missing.wav", 1), 0);
    EXPECT_EQ(plat_free_sound_slot(), 1);
    EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), 65535);
    for (int channel = 2; channel <= 9; ++channel) EXPECT_EQ(plat_sound_playing(channel), 0);
    EXPECT_EQ(load("/My Documents/s.wav", 1), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "runs silent";
    const size_t first = said.find(line);
    ASSERT_NE(first, std::string::npos) << said;
    // Searching from just after the first find catches a repeat by the second start, the loads or
    // the play.
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << "said more than once: " << said;
}

TEST_F(SoundTest, WithoutASoundDeviceARecordingStillGetsTheMixersOutputAndOneLineSaysSo) {
    environment.set("SDL_AUDIODRIVER", "no-such-driver");
    const std::vector<int16_t> samples = tone(2205, 600.0, 7000);
    write_sound("/My Documents/s.wav", samples);
    testing::internal::CaptureStderr();
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    const int channel = plat_play_sound(0, 0.0f, 1.0f);
    EXPECT_EQ(channel, 2) << "the mixer plays, though nothing is heard";
    ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
    sleep_ms(30);
    const std::string said = testing::internal::GetCapturedStderr();
    // Each message ends its line, so one newline means one message in all, and the two checks
    // below look for both halves of it.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
    EXPECT_NE(said.find("the recording gets the mixer's output"), std::string::npos) << said;
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    const long start = first_sound(rec.samples);
    ASSERT_GE(start, 0) << "the recording is silent";
    // The fallback must not alter the output: the recording is as exact as with the driver that
    // SetUp chooses.
    EXPECT_EQ(matching_run(rec.samples, static_cast<size_t>(start), samples), samples.size());
}

TEST_F(SoundTest, HeadlessRunsUseTheSilentDriverUnlessTheEnvironmentNamesOne) {
    // SetUp named a driver, which would decide the matter; it has to go so that the headless
    // option makes the choice.
    environment.unset("SDL_AUDIODRIVER");
    plat_options.headless = true;
    write_sound("/My Documents/s.wav", tone(441, 500.0, 4000));
    plat_sound_init();
    ASSERT_EQ(load("/My Documents/s.wav", 0), 1);
    EXPECT_EQ(plat_play_sound(0, 0.0f, 1.0f), 2) << "no device was opened";
    const int channel = 2;
    ASSERT_TRUE(wait_until([&] { return plat_sound_playing(channel) == 0; }));
    sleep_ms(15);
    const WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    EXPECT_GE(first_sound(rec.samples), 0);
}
