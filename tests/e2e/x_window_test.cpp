// The real program in a real X window (Xvfb), driven as a user and the
// desktop drive it: quick clicks from xdotool, the window manager's close, a
// window destroyed by another program, the connection lost, a window
// uncovered while the program is held, a resize away and back, the scale the
// window opens at on small and large screens, and a display where no X
// server answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/x_window_fixture.h"
#include "support/device_fixture.h"

namespace {

using namespace xwindow;

TEST_F(XWindow, AQuickClickOnABoardButtonPlaysItsSound) {
    // On the fixed-step clock the program makes the same sounds in a window
    // as headless: a headless survey finds a slot that is heard.
    constexpr int kPress = 14;
    const std::vector<sound::SlotRecording> survey = sound::survey("", kPress);
    const int loud = sound::loudest(survey);
    ASSERT_GE(loud, 0) << "no slot is heard";

    start({"--fixed-step", "--record-audio", "@/sound.wav"});
    if (HasFatalFailure()) return;
    click(board::face_centre(loud), 1);
    // Wait until the sound is in the recording and has ended.
    const std::string recording = program_->file("sound.wav");
    auto played = [&] {
        const std::vector<int16_t> samples = recorded_so_far(recording);
        if (peak_of(samples) < sound::kAudiblePeak) return false;
        return samples.size() > sound::audible_span(samples).last + 2205;
    };
    EXPECT_TRUE(wait_until(60, played)) << "the click was not heard";
    ask_to_close(x_->connection(), window_);
    expect_orderly_end(program_->finish(30));

    const WavSound heard = read_wav(recording);
    ASSERT_TRUE(heard.ok()) << heard.error;
    EXPECT_LE(sound::audible_span(heard.samples).length(), 256u) << "played once";
    EXPECT_EQ(sound::first_sound(heard.samples), survey[loud].first_sound) << "the slot's own sound";
}

TEST_F(XWindow, QuickClicksTheWindowManagersCloseADestroyedWindowAndALostConnectionEndTheProgramInTheOrderlyWay) {
    struct Case {
        const char* name;
        std::function<void(XWindow&)> act;
    };
    const Case cases[] = {
        {"a quick click on the quit button", [](XWindow& t) { t.click({20, 15}, 1); }},
        {"a quick right click", [](XWindow& t) { t.click({120, 200}, 3); }},
        {"the window manager's close", [](XWindow& t) { ask_to_close(t.x_->connection(), t.window_); }},
        {"the window destroyed by another program",
         [](XWindow& t) { EXPECT_EQ(t.x_->xdotool("windowclose " + std::to_string(t.window_)), 0); }},
        // Hidden, the window holds the program inside the frame, where it
        // draws nothing: the window system's message tells it.
        {"the window destroyed while hidden",
         [](XWindow& t) {
             EXPECT_EQ(t.x_->xdotool("windowunmap --sync " + std::to_string(t.window_)), 0);
             EXPECT_EQ(t.x_->xdotool("windowclose " + std::to_string(t.window_)), 0);
         }},
        // The server drops the program's connection (as xkill does too).
        {"the window killed by another program",
         [](XWindow& t) { EXPECT_EQ(t.x_->xdotool("windowkill " + std::to_string(t.window_)), 0); }},
        {"the X server stopping", [](XWindow& t) { t.x_->stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({});
        if (HasFatalFailure()) return;
        c.act(*this);
        expect_orderly_end(program_->finish(30));
        program_.reset();
        x_.reset();
    }
}

TEST_F(XWindow, AWindowUncoveredWhileTheProgramIsHeldShowsTheBoardAgain) {
    const RgbPicture board = start_with_frame_clock();
    if (HasFailure()) return;

    // Another window takes the focus and covers part of the board: the
    // program is then held inside the frame, presenting nothing.
    ASSERT_TRUE(focus(window_));
    const XWindowId cover = cover_window(window_, 40, 100, 300, 300);
    ASSERT_NE(cover, 0u);
    const int held_at = wait_until_held();
    ASSERT_GE(held_at, 0) << "the program went on presenting frames";
    const RgbPicture covered = screen_over(window_);
    ASSERT_TRUE(covered.ok()) << covered.error;
    EXPECT_GT(differences(covered, board), 0) << "the cover is over the board";

    // Uncovered, the board shows again while the program is still held.
    remove_window(cover);
    const int left = differences_within(10, board);
    EXPECT_EQ(left, 0) << left << " pixels differ from the board";
    EXPECT_EQ(newest_frame(), held_at) << "still held";

    ask_to_close(x_->connection(), window_);
    expect_orderly_end(program_->finish(30));
}

TEST_F(XWindow, AResizeAwayAndBackWithinAFrameLeavesTheWindowShowingTheBoard) {
    const RgbPicture board = start_with_frame_clock();
    if (HasFailure()) return;
    const Size size = window_size(x_->connection(), window_);
    // Once the board stands still each frame draws what the one before drew.
    ASSERT_TRUE(wait_until_going_on(kReadyFrame + kClockStep));
    resize_away_and_back(x_->connection(), window_, {size.width / 2, size.height / 2}, size);
    const int resized_at = newest_frame();
    ASSERT_TRUE(wait_until_going_on(resized_at));
    const int left = differences_within(10, board);
    EXPECT_EQ(left, 0) << left << " pixels differ from the board";
    ask_to_close(x_->connection(), window_);
    expect_orderly_end(program_->finish(30));
}

TEST(XDisplay, ADisplayWhereNoXServerAnswersIsNamedInTheOneLineThatEndsTheStart) {
    // A display number that no server of this machine has taken.
    int number = 199;
    while (file_exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string display = ":" + std::to_string(number);
    ScratchFolder device;
    int status = -1;
    // As for any desktop run: no session bus to look for, and the leak
    // checker of a sanitizer build kept to the program's own memory.
    const std::string said = run_command(
        "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" + display +
            " DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tembrel-test-bus"
            " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" +
            std::string(TEMBREL_BINARY) + "' --root '" + device.file("root") + "' 2>&1 >/dev/null",
        &status);
    EXPECT_EQ(status, 1) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no X server answered on the display " + display), std::string::npos) << said;
}

TEST_F(XWindow, TheWindowOpensAtTheLargestScaleUpToTwoThatFitsTheScreen) {
    struct Case {
        int screen_width, screen_height;
        std::vector<std::string> options;
        int scale;
        bool lowered;  // a line on standard error says the asked scale was lowered
    };
    const Case cases[] = {
        {1024, 768, {}, 2, false},
        {640, 480, {}, 1, false},
        {1920, 1200, {}, 2, false},
        {1024, 768, {"--scale", "3"}, 2, true},
        {1920, 1200, {"--scale", "3"}, 3, false},
        {1920, 1200, {"--scale", "5"}, 3, true},
        {640, 480, {"--scale", "2"}, 1, true},
        {200, 200, {}, 1, false},
    };
    for (const Case& c : cases) {
        std::string name = std::to_string(c.screen_width) + " x " + std::to_string(c.screen_height);
        for (const std::string& o : c.options) name += " " + o;
        SCOPED_TRACE(name);
        start(c.options, c.screen_width, c.screen_height);
        if (HasFatalFailure()) return;
        const Size size = window_size(x_->connection(), window_);
        EXPECT_EQ(size.width, 240 * c.scale);
        EXPECT_EQ(size.height, 320 * c.scale);
        ask_to_close(x_->connection(), window_);
        const BinaryRun run = program_->finish(30);
        expect_orderly_end(run);
        std::vector<std::string> said;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("scale") != std::string::npos) said.push_back(line);
        }
        ASSERT_EQ(said.size(), c.lowered ? 1u : 0u) << run.err;
        if (c.lowered) {
            const std::string area = std::to_string(c.screen_width) + " x " + std::to_string(c.screen_height);
            EXPECT_NE(said[0].find(area), std::string::npos) << said[0];
            EXPECT_NE(said[0].find("scale " + std::to_string(c.scale) + " instead"), std::string::npos) << said[0];
        }
        program_.reset();
        x_.reset();
    }
}

}  // namespace
