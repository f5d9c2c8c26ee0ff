// The board beside a real sound server (PulseAudio of the test's own, playing
// to a null sink): its sound device is a playback stream of the server while
// open. Idle, the board closes it after a few quiet seconds; held, as soon as
// nothing plays; and the next touch opens it again and is heard.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

#include "e2e/board_run.h"
#include "support/pulse_server.h"
#include "support/scoped_environment.h"

namespace {

using Clock = std::chrono::steady_clock;

// The number of playback streams as the server has them now, read again
// every 20 ms until it is `wanted` or the time is up; answers whether it was.
bool streams_become(const PulseServer& server, int wanted, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (server.playback_streams() == wanted) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class BesideASoundServer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.problem();
        environment.set("SDL_AUDIODRIVER", "pulseaudio");
        environment.set("PULSE_SERVER", server.address());
        // SDL's thread that talks with the server leaves allocations of the
        // PulseAudio client library behind at its end, which the leak checker
        // of a sanitizer build would report as the program's.
        const std::string suppressions = scratch.file("leaks.supp");
        std::ofstream(suppressions) << "leak:libpulse.so\n";
        const char* lsan = std::getenv("LSAN_OPTIONS");
        environment.set("LSAN_OPTIONS", std::string(lsan != nullptr ? lsan : "") +
                                            ":print_suppressions=0:suppressions=" + suppressions);
    }
    PulseServer server;
    ScratchFolder scratch;
    ScopedEnvironment environment;
};

TEST_F(BesideASoundServer, TheIdleBoardClosesItsDeviceAfterAFewQuietSecondsAndKeepsItClosed) {
    BoardDevice device;
    // Seven seconds of the main loop on the real clock.
    auto run = std::async(std::launch::async, [&] { return device.run({.fixed_step = false, .frames = 420}); });
    ASSERT_TRUE(streams_become(server, 1, 30)) << "the board opened no device";
    const Clock::time_point opened = Clock::now();
    ASSERT_TRUE(streams_become(server, 0, 15)) << "the idle board keeps its device open";
    ASSERT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the device closed only with the end of the program";
    // Three seconds of quiet (the first of them seen a little late here).
    EXPECT_GT(seconds_since(opened), 1.5) << "closed at once";
    for (int look = 0; look < 10; ++look) {
        EXPECT_LE(server.playback_streams(), 0) << "opened again with nothing to play";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the run ended early";
    const BinaryRun ended = run.get();
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(ended.err, "");
}

TEST_F(BesideASoundServer, HeldTheBoardClosesItsDeviceAndAfterwardsATouchOpensItAndIsHeard) {
    // On the fixed-step clock the first set is the same at every launch, and
    // some of its slots are heard (the sound tests' survey): every slot is
    // touched once before the hold and once after. Headless, each scripted
    // frame holds the minimised program for a tenth of a second, so thirty
    // frames of moves make a hold of three seconds.
    std::string sweep_before, hold, sweep_after;
    for (int slot = 0; slot < board::kSlots; ++slot) {
        sweep_before += sound::touch(board::face_centre(slot), 14 + 2 * slot, 15 + 2 * slot);
        sweep_after += sound::touch(board::face_centre(slot), 72 + 2 * slot, 73 + 2 * slot);
    }
    hold = "40 minimise\n";
    for (int frame = 41; frame <= 70; ++frame) hold += std::to_string(frame) + " move 1 1\n";
    hold += "71 restore\n";
    SinkRecording sink(server);
    ASSERT_TRUE(sink.running());
    ASSERT_TRUE(sink.wait_until_recording(10)) << "nothing comes from the sink's monitor";

    BoardDevice device;
    auto run = std::async(std::launch::async, [&] {
        return device.run({.frames = 100, .script = sweep_before + hold + sweep_after + sound::wait_for_the_mixer(96)});
    });
    ASSERT_TRUE(streams_become(server, 1, 30)) << "the board opened no device";
    ASSERT_TRUE(streams_become(server, 0, 30)) << "the held board keeps its device open";
    const Clock::time_point rested = Clock::now();
    ASSERT_TRUE(streams_become(server, 1, 30)) << "the touches after the hold opened no device";
    const BinaryRun ended = run.get();
    ASSERT_EQ(ended.status, 0) << ended.err;
    // Some of the sweep is heard before the rest and again after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    bool before = false;
    for (const Clock::time_point onset : sink.onsets(sound::kSilentPeak)) before = before || onset < rested;
    EXPECT_TRUE(before) << "nothing of the first sweep was heard";
    EXPECT_GE(sink.peak_since(rested), sound::kAudiblePeak) << "nothing of the sweep after the hold was heard";
}

}  // namespace
