// The running program as a whole: frame pacing on the real clock, the
// screenshot key, the end by the second pointer button, the error log's trace
// of the end, and runs refused before they start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/board_run.h"
#include "support/device_fixture.h"

namespace {

const std::string kEndTrace = "end of program: 0000 success";

std::vector<std::string> screenshots(const BoardDevice& device) {
    std::vector<std::string> names;
    const std::regex name("qelvot_screenshot_([0-9]+)\\.png");
    for (const std::string& file : BoardDevice::files_in(device.media())) {
        std::smatch m;
        if (std::regex_match(file, m, name) && std::stol(m[1]) <= 100000) names.push_back(file);
    }
    return names;
}

TEST(Spine, FramesArePacedToSixtyASecondOnTheRealClock) {
    BoardDevice device;
    const BinaryRun run = device.run({.fixed_step = false, .frames = 40, .capture = {40}, .timeout_seconds = 30});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(device.has_frame(40));
    // 40 frames are 39 full frame intervals after the first; the progress
    // frames of the start-up are paced like any other.
    EXPECT_GE(run.seconds, 39.0 / 60.0 - 0.01);
    EXPECT_NE(device.error_log().find(kEndTrace), std::string::npos) << device.error_log();
}

TEST(Spine, CursorUpSavesOneScreenshotForEveryFrameItIsHeld) {
    struct Case {
        int held_frames;
    };
    for (const Case c : {Case{1}, Case{3}}) {
        SCOPED_TRACE("held for " + std::to_string(c.held_frames) + " frames");
        BoardDevice device;
        const std::string script = "14 keydown 200\n" + std::to_string(14 + c.held_frames) + " keyup 200\n";
        const BinaryRun run = device.run({.frames = 20, .script = script, .capture = {14}});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> shots = screenshots(device);
        ASSERT_EQ(shots.size(), static_cast<size_t>(c.held_frames));
        EXPECT_EQ(BoardDevice::files_in(device.media()).size(), shots.size()) << "nothing else lands in Media";
        for (const std::string& shot : shots) {
            const std::string path = device.media() + "/" + shot;
            int status = -1;
            const std::string said = run_command("pngcheck -q '" + path + "' 2>&1", &status);
            EXPECT_EQ(status, 0) << shot << ": " << said;
        }
        if (c.held_frames == 1) {
            // The screenshot is the back buffer of the frame that is then
            // presented: the same picture as the frame itself.
            const RgbPicture shot = read_png_rgb(device.media() + "/" + shots[0]);
            const RgbPicture frame = device.frame(14);
            ASSERT_TRUE(shot.ok()) << shot.error;
            ASSERT_TRUE(frame.ok()) << frame.error;
            EXPECT_EQ(shot.width, 240);
            EXPECT_EQ(shot.height, 320);
            EXPECT_TRUE(shot.rgb == frame.rgb);
        }
    }
}

TEST(Spine, SecondPointerButtonEndsTheProgramAfterThatFrame) {
    BoardDevice device;
    const BinaryRun run = device.run({.frames = 600, .script = "20 move 120 200\n20 press 2\n", .capture = {19, 20, 21}});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(device.has_frame(19));
    EXPECT_TRUE(device.has_frame(20)) << "the frame in which the button went down is finished";
    EXPECT_FALSE(device.has_frame(21)) << "no frame after it";
    EXPECT_NE(device.error_log().find(kEndTrace), std::string::npos) << device.error_log();
}

TEST(Spine, BrokenOptionsAndScriptsStopTheRunWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string script;  // text of a script file passed with --script, when not empty
        std::string said;    // part of the message on standard error
    };
    const std::vector<Case> cases = {
        {{"--headles"}, "", "unknown option --headles"},
        {{"--frames", "0"}, "", "--frames"},
        {{"--frames", "ten"}, "", "--frames"},
        {{"--scale", "0"}, "", "--scale"},
        {{"--capture", "3"}, "", "--capture-to"},
        {{"--capture", "1,x", "--capture-to", "/tmp/never-%d.png"}, "", "--capture"},
        {{"--capture", "1", "--capture-to", "/tmp/never.png"}, "", "%d"},
        {{"--script", "/nonexistent/input.script"}, "", "/nonexistent/input.script"},
        {{}, "14 move 10 10\n15 jump 1\n", "line 2"},
        {{}, "0 press 1\n", "line 1"},
        {{}, "14 press 3\n", "line 1"},
        {{}, "14 keydown 999\n", "line 1"},
        {{}, "14 move 10\n", "line 1"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& a : c.args) name += a + " ";
        SCOPED_TRACE(name + c.script);
        auto mentions = [&c](const std::string& option) {
            return std::find(c.args.begin(), c.args.end(), option) != c.args.end();
        };
        BoardDevice device;
        // Each run stops by itself if it starts after all, and a picture of
        // its first frame tells whether it did.
        BoardRunOptions options{.script = c.script, .extra = c.args, .timeout_seconds = 30};
        if (!mentions("--frames")) options.frames = 20;
        if (!mentions("--capture")) options.capture = {1};
        const BinaryRun run = device.run(options);
        ASSERT_FALSE(run.timed_out);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        if (!mentions("--capture")) {
            EXPECT_FALSE(device.has_frame(1)) << "no frame was presented";
        }
    }
}

// The usage is the answer to --help, before anything is read or made, and
// follows the message of an option the platform does not know.
TEST(Spine, HelpPrintsTheUsageAndStartsNothing) {
    const ScratchFolder scratch;
    const std::string root = scratch.file("root");
    const BinaryRun help = run_tembrel({"--root", root, "--frames", "ten", "--help"}, 30);
    ASSERT_FALSE(help.timed_out);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tembrel ", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_FALSE(std::filesystem::exists(root)) << "no device folder for --help";

    const BinaryRun wrong = run_tembrel({"--root", root, "--headles"}, 30);
    ASSERT_FALSE(wrong.timed_out);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err.rfind("tembrel: unknown option --headles\nusage: tembrel ", 0), 0u) << wrong.err;
    EXPECT_EQ(wrong.out, "");
    EXPECT_FALSE(std::filesystem::exists(root)) << "no device folder for options it does not understand";
}

}  // namespace
