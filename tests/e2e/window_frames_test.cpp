// The board in a desktop window on an X server of the test's own (Xvfb, with
// no graphics hardware behind OpenGL): it draws with SDL's software renderer
// there, and every frame comes out as in a headless run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/binary_run.h"
#include "support/scoped_environment.h"
#include "support/xvfb_server.h"

namespace {

TEST(WindowFrames, TheBoardInAWindowDrawsTheSameFramesAsHeadless) {
    XvfbServer x;
    ASSERT_TRUE(x.running()) << x.problem();
    // Without a sound device the held button starts its sound in every frame;
    // with one, the mixer's real clock would decide in which frames it does.
    ScopedEnvironment environment;
    environment.set("SDL_AUDIODRIVER", "no-such-driver");
    ScratchFolder headless, window;
    const std::string script = headless.file("touch.script");
    std::ofstream(script) << "16 move 120 120\n16 press 1\n19 release 1\n";
    auto args = [&](const ScratchFolder& device) {
        return std::vector<std::string>{"--root", device.path(), "--fixed-step", "--frames", "22", "--script", script,
                                        "--capture", "1,12,13,14,17,18,20,22", "--capture-to", device.file("f-%d.png")};
    };
    std::vector<std::string> headless_args = args(headless);
    headless_args.push_back("--headless");
    const BinaryRun off_screen = run_tembrel(headless_args);
    ASSERT_EQ(off_screen.status, 0) << off_screen.err;

    x.use_from_this_process();
    const BinaryRun on_screen = run_tembrel(args(window));
    ASSERT_EQ(on_screen.status, 0) << on_screen.err;
    EXPECT_EQ(on_screen.err.find("running headless"), std::string::npos) << on_screen.err;

    for (int f : {1, 12, 13, 14, 17, 18, 20, 22}) {
        const std::string picture = file_bytes(window.file("f-" + std::to_string(f) + ".png"));
        ASSERT_FALSE(picture.empty()) << "frame " << f;
        EXPECT_TRUE(picture == file_bytes(headless.file("f-" + std::to_string(f) + ".png"))) << "frame " << f;
    }
}

}  // namespace
