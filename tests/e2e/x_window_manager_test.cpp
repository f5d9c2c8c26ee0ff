// The real program on a desktop with a window manager (openbox) and after the
// window manager has gone: where windows open, a board that has lost the
// focus to nobody and is brought back by a click or by the keys reaching it
// again, and the input that came while it was held.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/x_window_fixture.h"

namespace {

using namespace xwindow;

class XWindowManager : public XWindow {
  protected:
    void start_managed(const std::vector<std::string>& options, const std::string& frames = frame_clock()) {
        start_server();
        if (HasFatalFailure()) return;
        manager_ = std::make_unique<WindowManager>(*x_);
        ASSERT_TRUE(manager_->ok()) << manager_->problem();
        start_program(options, frames);
    }
    std::unique_ptr<WindowManager> manager_;
};

TEST_F(XWindowManager, TwoBoardsOpenWhereTheWindowManagerPlacesThemNotOverEachOther) {
    start_managed({});
    if (HasFatalFailure()) return;
    XProgram second(*x_, {});
    const XWindowId other = second.wait_for_window(60);
    ASSERT_NE(other, 0u) << second.finish(0).err;
    // The window manager places a window before it shows it.
    ASSERT_TRUE(wait_until(30, [&] { return window_viewable(x_->connection(), other); }));
    const Place first_place = window_place(x_->connection(), window_);
    EXPECT_FALSE(window_place(x_->connection(), other) == first_place)
        << "both at " << first_place.x << ", " << first_place.y;
    ask_to_close(x_->connection(), other);
    EXPECT_EQ(second.finish(30).status, 0);
    ask_to_close(x_->connection(), window_);
    expect_orderly_end(program_->finish(30));
}

TEST_F(XWindowManager, WithTheWindowManagerKilledAClickOnASoundingButtonIsHeard) {
    const int loud = loudest_slot(14);
    ASSERT_GE(loud, 0) << "no slot is heard";

    start_managed({"--fixed-step", "--record-audio", "@/sound.wav"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(focus(window_));
    // The pointer away from the board: with the manager gone the keys go
    // where the pointer is, and the board would keep its focus through it.
    ASSERT_EQ(x_->xdotool("mousemove --sync 0 0"), 0);
    manager_->kill();
    ASSERT_GE(wait_until_held(), 0) << "the board lost its focus and is held";

    click(board::face_centre(loud), 1);
    const std::string recording = program_->file("sound.wav");
    EXPECT_TRUE(wait_until(30, [&] { return peak_of(recorded_so_far(recording)) >= sound::kAudiblePeak; }))
        << "the click was not heard";
    ask_to_close(x_->connection(), window_);
    expect_orderly_end(program_->finish(30));
}

TEST_F(XWindow, ABoardHeldForTheLostFocusGoesOnWhenTheKeysReachItAgainAndDropsWhatCameMeanwhile) {
    start_with_frame_clock();
    if (HasFailure()) return;
    ASSERT_TRUE(focus(window_));
    const XWindowId cover = cover_window(window_, 40, 100, 300, 300);
    ASSERT_NE(cover, 0u);
    ASSERT_GE(wait_until_held(), 0) << "the program went on presenting frames";
    // Cursor up, which saves a screenshot in every frame it is down, sent to
    // the held board; then the cover goes, and with no window manager the
    // keys go to the window under the pointer: none yet.
    ASSERT_EQ(x_->xdotool("key --window " + std::to_string(window_) + " Up"), 0);
    remove_window(cover);
    const int held_at = wait_until_held();
    ASSERT_GE(held_at, 0) << "nothing has given the board the keys yet";

    ASSERT_EQ(x_->xdotool("mousemove --sync --window " + std::to_string(window_) + " 200 300"), 0);
    EXPECT_TRUE(wait_until_going_on(held_at)) << "the pointer over the board gives it the keys";
    ask_to_close(x_->connection(), window_);
    expect_orderly_end(program_->finish(30));
    EXPECT_EQ(BoardDevice::files_in(program_->root() + "/Media"), std::vector<std::string>{})
        << "the key sent while the board was held was dropped";
}

}  // namespace
