// The board on a machine without sound: it says so in its own one line, no
// library speaks on standard error, and a recording asked for still gets
// what the mixer makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/board_run.h"
#include "support/scoped_environment.h"

namespace {

constexpr int kPress = 14;  // the main loop's second frame

// Each slot of the fixed-step run's first set touched once, one after the
// other: some of them are heard (the survey of the sound tests says which).
std::string touch_every_slot() {
    std::string script;
    for (int slot = 0; slot < board::kSlots; ++slot) {
        script += sound::touch(board::face_centre(slot), kPress + 2 * slot, kPress + 2 * slot + 1);
    }
    return script + sound::wait_for_the_mixer(kPress + 2 * board::kSlots);
}

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(SoundDevice, WithoutADeviceARecordingStillGetsWhatTheBoardPlays) {
    ScopedEnvironment environment;
    environment.set("SDL_AUDIODRIVER", "no-such-driver");
    BoardDevice device;
    const BinaryRun run =
        device.run({.frames = kPress + 2 * board::kSlots + 3, .script = touch_every_slot(), .record = true});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("nothing is heard, but the recording gets the mixer's output"), std::string::npos)
        << run.err;
    const WavSound recording = device.recording();
    ASSERT_TRUE(recording.ok()) << recording.error;
    EXPECT_EQ(recording.rate, 44100);
    EXPECT_GE(peak_of(recording.samples), sound::kAudiblePeak) << "none of the twelve sounds was recorded";
}

TEST(SoundDevice, WhereALibraryFindsNoDeviceOnlyTheBoardsOwnLineIsSaid) {
    BoardDevice device;
    ScopedEnvironment environment;
    // ALSA with a configuration that cannot be read finds no device on any
    // machine, and its library would report that in lines of its own.
    environment.set("SDL_AUDIODRIVER", "alsa");
    environment.set("ALSA_CONFIG_PATH", device.root() + "-no-such-alsa.conf");
    for (const bool record : {false, true}) {
        SCOPED_TRACE(record ? "recording" : "not recording");
        const BinaryRun run = device.run({.frames = kPress, .record = record});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << "the library spoke: " << run.err;
        EXPECT_EQ(lines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("tembrel: no sound device (", 0), 0u) << run.err;
    }
}

}  // namespace
