// The board's frames on the platform: while nothing changes the board draws
// the same frame again and again, which the platform presents from the kept
// pixels; a held button pulses with the clock, and each of its frames is
// drawn anew.
#include <gtest/gtest.h>

#include "app/board.h"
#include "tests/app/board_fixture.h"
#include "app/toolbar.h"

namespace {

class BoardFrames : public BoardTest {
  protected:
    void frame(bool clock_moves) {
        draw_sound_board(0);
        draw_toolbar();
        plat_show_frame();
        if (clock_moves) plat_test_advance_clock(1000.0 / 60.0);
    }
};

TEST_F(BoardFrames, TheIdleBoardKeepsItsPixelsAndAPulsingButtonDoesNot) {
    lift_all();
    for (int n = 0; n < 4; ++n) frame(true);
    EXPECT_EQ(plat_test_frames_reused(), 3) << "the idle board repeats its first frame";

    // The finger on slot 4's face: its overlay's strength follows the clock.
    // From the start of the pulse's 1800 ms period, where its sine is
    // steepest, each frame's step moves the strength by more than the
    // rounding of a pixel.
    set_timer_phase(0, 1800);
    touch(0, static_cast<float>(cell_x(4) + 40), static_cast<float>(cell_y(4) + 36), 1, 1);
    for (int n = 0; n < 4; ++n) frame(true);
    EXPECT_EQ(plat_test_frames_reused(), 3) << "every pulsing frame differs from the one before";

    // With the clock standing still the pulse stands still too.
    for (int n = 0; n < 3; ++n) frame(false);
    EXPECT_EQ(plat_test_frames_reused(), 5);

    lift_all();
    for (int n = 0; n < 3; ++n) frame(true);
    EXPECT_EQ(plat_test_frames_reused(), 7) << "the board at rest again after the first frame without the finger";
}

}  // namespace
