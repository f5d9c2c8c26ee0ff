// The twelve progress frames of the start-up: the board in its busy look, the
// title over it and the progress bar filling up, one frame per sound made; the
// thirteenth frame is the main loop's.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace {

// Slots the title leaves in view: the top row above it (face rows 0..23, the
// title starts at screen row 60) and the bottom row below it.
struct Visible {
    int slot;
    int top, bottom;  // face rows
};
const Visible kVisible[] = {{0, 0, 24}, {1, 0, 24}, {2, 0, 24}, {9, 0, 60}, {10, 0, 60}, {11, 0, 60}};

TEST(ProgressFrames, ShowTheBarFillingOverTheTitleAndThenTheBoard) {
    BoardDevice device;
    std::vector<int> frames;
    for (int f = 1; f <= 13; ++f) frames.push_back(f);
    const BinaryRun run = device.run({.frames = 13, .capture = frames});
    ASSERT_EQ(run.status, 0) << run.err;

    const RgbPicture board = device.frame(13);
    ASSERT_TRUE(board.ok()) << board.error;
    const std::vector<int> kinds = board::infer_kinds(board, 0.5);
    for (int slot = 0; slot < board::kSlots; ++slot) {
        EXPECT_GE(kinds[slot], 1) << "slot " << slot << " of the first main-loop frame has no kind's colour";
    }
    EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()).size(), 12u) << "the twelve kinds are distinct";
    EXPECT_EQ(board::bar_like_pixels(board), 0) << "no bar once the sounds are made";
    EXPECT_NE(board::check_title(board), "") << "no title once the sounds are made";

    for (int index = 0; index < 12; ++index) {
        const int frame = index + 1;
        SCOPED_TRACE("progress frame " + std::to_string(frame));
        const RgbPicture picture = device.frame(frame);
        ASSERT_TRUE(picture.ok()) << picture.error;
        EXPECT_EQ(board::check_progress_bar(picture, board::bar_fill(index)), "");
        EXPECT_EQ(board::check_title(picture), "");
        // Slots up to the one being made show their kind, in the busy look;
        // the later ones have no kind yet, a black overlay.
        for (const Visible& v : kVisible) {
            const int expected = v.slot <= index ? kinds[v.slot] : 0;
            EXPECT_EQ(board::infer_kind(picture, v.slot, 0.2, board::face_points(v.top, v.bottom)), expected)
                << "slot " << v.slot;
        }
    }
}

TEST(ProgressFrames, LeaveNoSoundFilesBehind) {
    BoardDevice device;
    const BinaryRun run = device.run({.frames = 13});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(BoardDevice::files_in(device.documents()).empty());
}

}  // namespace
