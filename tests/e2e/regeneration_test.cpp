// A new set of twelve sounds: released on the regenerate button, made by six
// counted swings of the x axis (the cursor keys) or by holding scan code 57
// for six frames. Each new set shows its own twelve progress frames and then
// the board with new kinds.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace {

constexpr int kRight = 205, kLeft = 203, kSpace = 57;

std::string key(int code, int down, int up) {
    return std::to_string(down) + " keydown " + std::to_string(code) + "\n" + std::to_string(up) + " keyup " +
           std::to_string(code) + "\n";
}

// A swing: the key goes down in one frame and comes up in the next.
std::string swing(int code, int frame) { return key(code, frame, frame + 1); }

// Swings right from frame `first`, every other frame, with a swing left in
// each frame between.
std::string swings(int first, int rights) {
    std::string script;
    for (int i = 0; i < rights; ++i) {
        script += swing(kRight, first + 2 * i);
        if (i + 1 < rights) script += swing(kLeft, first + 2 * i + 1);
    }
    return script;
}

std::vector<int> frames_that_decay(int from, int to) {
    std::vector<int> frames;
    for (int f = from; f <= to; ++f) {
        if (swing_decays_in(f)) frames.push_back(f);
    }
    return frames;
}

struct Case {
    std::string name;
    std::string script;
    std::vector<int> regenerations;  // frames in which a new set is made
    int frames;                      // the length of the run
    bool by_button = false;          // made by the regenerate button
};

void expect_board(const RgbPicture& picture, std::vector<int>& kinds) {
    kinds = board::infer_kinds(picture, 0.5);
    for (int slot = 0; slot < board::kSlots; ++slot) EXPECT_GE(kinds[slot], 1) << "slot " << slot;
    EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()).size(), 12u) << "the twelve kinds are distinct";
    EXPECT_EQ(board::bar_like_pixels(picture), 0) << "no progress bar";
}

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    std::vector<int> capture = {13, c.frames};
    for (int f : c.regenerations) {
        for (int i = -1; i <= 13; ++i) capture.push_back(f + i);
    }
    BoardDevice device;
    const BinaryRun run = device.run({.frames = c.frames, .script = c.script, .capture = capture});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<int> first;
    {
        SCOPED_TRACE("frame 13");
        expect_board(device.frame(13), first);
    }
    std::vector<int> kinds = first;
    for (int f : c.regenerations) {
        std::vector<int> before, after;
        {
            SCOPED_TRACE("the frame before the new set, " + std::to_string(f - 1));
            expect_board(device.frame(f - 1), before);
            EXPECT_EQ(before, kinds) << "the kinds stay until the new set";
        }
        // The new set is made inside frame f: its twelve progress frames are
        // presented as frames f to f + 11, and the main loop's frame ends as
        // frame f + 12.
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE("progress frame " + std::to_string(f + i));
            const RgbPicture picture = device.frame(f + i);
            ASSERT_TRUE(picture.ok()) << picture.error;
            EXPECT_EQ(board::check_progress_bar(picture, board::bar_fill(i)), "");
            EXPECT_EQ(board::check_title(picture), "");
        }
        int next = f + 12;
        if (c.by_button) {
            // The board and the quit button were drawn before the button was
            // released; only the regenerate button is drawn after the new
            // set, so the frame shows it alone, and opaque: making the set
            // ends with the blend value 0, after the button's 0.8 was chosen.
            // The next frame shows the board.
            SCOPED_TRACE("the frame of the release, " + std::to_string(next));
            const RgbPicture picture = device.frame(next);
            ASSERT_TRUE(picture.ok()) << picture.error;
            EXPECT_EQ(board::check_stretched_face(picture, 42, 0, 190, 30, 1.0), "");
            EXPECT_EQ(board::check_black(picture, 0, 0, 42, 30), "");
            EXPECT_EQ(board::check_black(picture, 232, 0, 8, 30), "");
            EXPECT_EQ(board::check_black(picture, 0, 30, 240, 290), "");
            ++next;
        }
        {
            SCOPED_TRACE("the frame after the new set, " + std::to_string(next));
            expect_board(device.frame(next), after);
            EXPECT_NE(after, before) << "the slots have new kinds";
        }
        kinds = after;
    }
    {
        SCOPED_TRACE("the last frame, " + std::to_string(c.frames));
        std::vector<int> last;
        expect_board(device.frame(c.frames), last);
        EXPECT_EQ(last, kinds);
    }
    EXPECT_TRUE(BoardDevice::files_in(device.documents()).empty()) << "no sound file stays in My Documents";
}

TEST(Regeneration, ReleasingTheRegenerateButtonMakesANewSet) {
    check({"released on the button", "14 move 137 15\n14 press 1\n15 release 1\n", {15}, 30, true});
}

TEST(Regeneration, SixSwingsRightEachAfterASwingLeftMakeANewSet) {
    ASSERT_TRUE(frames_that_decay(14, 24).empty()) << "no decay of the counter while swinging";
    check({"six swings right", swings(14, 6), {24}, 40});
    // A swing right counts only after the axis was left: six swings right in
    // a row count once.
    std::string rights;
    for (int i = 0; i < 6; ++i) rights += swing(kRight, 14 + 2 * i);
    check({"six swings right without a swing left", rights, {}, 30});
}

TEST(Regeneration, TheSwingCounterDecaysInTheFramesWhereTheTimersSineIsAboveNinetyNineHundredths) {
    // Five swings count 10; the counter then decays twice, to 8, so the sixth
    // swing brings it only back to 10, which is not above 10; the seventh makes
    // the new set.
    ASSERT_TRUE(frames_that_decay(14, 22).empty());
    ASSERT_EQ(frames_that_decay(23, 51).size(), 2u);
    ASSERT_TRUE(frames_that_decay(52, 54).empty());
    check({"swings with decays between", swings(14, 5) + swing(kLeft, 51) + swing(kRight, 52) + swing(kLeft, 53) +
                                             swing(kRight, 54),
           {54}, 70});
}

TEST(Regeneration, HoldingScanCodeFiftySevenMakesANewSetInEverySixthFrame) {
    ASSERT_TRUE(frames_that_decay(14, 19).empty());
    check({"held for six frames", key(kSpace, 14, 20), {19}, 34});
    check({"held for five frames", key(kSpace, 14, 19), {}, 30});
    // Held on, it counts again from the main loop's first frame after the new
    // set (frame 32): the sixth of those is frame 37.
    ASSERT_TRUE(frames_that_decay(32, 37).empty());
    check({"held on", key(kSpace, 14, 40), {19, 37}, 52});
}

}  // namespace
