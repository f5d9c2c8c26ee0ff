// What the main loop's frames show: twelve cells of three by four below the
// toolbar, each a black margin around the face with the colour of its kind
// over it, and the two toolbar buttons as the face stretched to their size.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace {

using board::Point;

TEST(BoardPicture, CellsShowBlackMarginsAroundFacesInTheirKindsColour) {
    BoardDevice device;
    const BinaryRun run = device.run({.frames = 20, .capture = {20}});
    ASSERT_EQ(run.status, 0) << run.err;
    const RgbPicture picture = device.frame(20);
    ASSERT_TRUE(picture.ok()) << picture.error;
    ASSERT_EQ(picture.width, 240);
    ASSERT_EQ(picture.height, 320);

    for (int slot = 0; slot < board::kSlots; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const Point c = board::cell_origin(slot);
        // The six-pixel margin on all four sides of the face.
        EXPECT_EQ(board::check_black(picture, c.x, c.y, 80, 6), "");
        EXPECT_EQ(board::check_black(picture, c.x, c.y + 66, 80, 6), "");
        EXPECT_EQ(board::check_black(picture, c.x, c.y + 6, 6, 60), "");
        EXPECT_EQ(board::check_black(picture, c.x + 74, c.y + 6, 6, 60), "");
    }
    const std::vector<int> kinds = board::infer_kinds(picture, 0.5);
    for (int slot = 0; slot < board::kSlots; ++slot) {
        EXPECT_GE(kinds[slot], 1) << "slot " << slot << ": no kind's colour at 0.5 over the face fits";
    }
    EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()).size(), 12u) << "the twelve kinds are distinct";
    // Four rows of 72 from row 30 end at row 317.
    EXPECT_EQ(board::check_black(picture, 0, 318, 240, 2), "") << "the two bottom rows are outside the board";
}

TEST(BoardPicture, ToolbarButtonsAreTheFaceStretchedAtPointEightAndPointSevenWhileTouched) {
    BoardDevice device;
    // The finger goes down on the regenerate button, then slides off it onto
    // a cell's margin and is lifted there, which neither regenerates nor plays.
    const std::string script =
        "14 move 137 15\n14 press 1\n"
        "16 move 137 99\n17 release 1\n";
    const BinaryRun run = device.run({.frames = 18, .script = script, .capture = {13, 15, 16, 18}});
    ASSERT_EQ(run.status, 0) << run.err;
    struct Case {
        int frame;
        double quit, regenerate;  // strengths of the two buttons
    };
    for (const Case c : {Case{13, 0.8, 0.8}, Case{15, 0.8, 0.7}, Case{16, 0.8, 0.8}, Case{18, 0.8, 0.8}}) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        const RgbPicture picture = device.frame(c.frame);
        ASSERT_TRUE(picture.ok()) << picture.error;
        EXPECT_EQ(board::check_stretched_face(picture, 6, 0, 30, 30, c.quit), "") << "quit";
        EXPECT_EQ(board::check_stretched_face(picture, 42, 0, 190, 30, c.regenerate), "") << "regenerate";
        EXPECT_EQ(board::check_black(picture, 0, 0, 6, 30), "");
        EXPECT_EQ(board::check_black(picture, 36, 0, 6, 30), "");
        EXPECT_EQ(board::check_black(picture, 232, 0, 8, 30), "");
    }
    // Lifting the finger outside the button made no new set.
    EXPECT_EQ(board::infer_kinds(device.frame(18)), board::infer_kinds(device.frame(13)));
}

}  // namespace
