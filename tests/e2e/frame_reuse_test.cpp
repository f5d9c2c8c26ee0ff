// The real board with and without --draw-every-frame: the same run (progress
// frames, the idle board, a held button pulsing and playing, screenshots, a
// new set from the regenerate button) must present the same pixels in every
// frame and save the same screenshots, whether frames that repeat the one
// before are rasterised again or presented from the kept pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/board_run.h"
#include "support/scoped_environment.h"

namespace {

constexpr int kFrames = 70;

TEST(FrameReuse, TheBoardPresentsTheSamePixelsAsWhenEveryFrameIsDrawnAnew) {
    std::string script;
    script += sound::touch(board::face_centre(4), 20, 31);  // held for eleven frames: the face pulses
    script += "36 keydown 200\n38 keyup 200\n";              // screenshots in frames 36 and 37
    script += "42 move 137 15\n42 press 1\n43 release 1\n";  // a new set from the regenerate button
    script += sound::touch(board::face_centre(9), 60, 61);   // a short touch on the new board
    BoardRunOptions options;
    options.frames = kFrames;
    options.script = script;
    for (int f = 1; f <= kFrames; ++f) options.capture.push_back(f);
    BoardRunOptions every_frame = options;
    every_frame.extra = {"--draw-every-frame"};

    // Without a sound device: a held button whose sound has ended starts it
    // again, and with the mixer on the real clock that would happen in other
    // frames of two runs. Silent, the button starts its sound in every frame.
    ScopedEnvironment environment;
    environment.set("SDL_AUDIODRIVER", "no-such-driver");
    std::vector<BoardDevice> devices(2);
    const std::vector<BinaryRun> runs = run_all(devices, {options, every_frame});
    for (const BinaryRun& r : runs) ASSERT_EQ(r.status, 0) << r.err;

    for (int f = 1; f <= kFrames; ++f) {
        const std::string kept = file_bytes(devices[0].frame_path(f));
        ASSERT_FALSE(kept.empty()) << "frame " << f;
        EXPECT_TRUE(kept == file_bytes(devices[1].frame_path(f))) << "frame " << f << " differs";
    }
    const std::vector<std::string> shots = BoardDevice::files_in(devices[0].media());
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots, BoardDevice::files_in(devices[1].media()));
    for (const std::string& shot : shots) {
        const std::string kept = file_bytes(devices[0].media() + "/" + shot);
        EXPECT_FALSE(kept.empty()) << shot;
        EXPECT_TRUE(kept == file_bytes(devices[1].media() + "/" + shot)) << shot << " differs";
    }
}

}  // namespace
