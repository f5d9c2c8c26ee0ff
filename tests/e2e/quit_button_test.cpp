// The quit button ends the program when the finger is lifted inside it,
// wherever it went down; the frame of the release is finished first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace {

std::string at(int frame, const std::string& event) { return std::to_string(frame) + " " + event + "\n"; }

struct Case {
    std::string name;
    std::string script;  // the finger goes down in frame 20 and up in frame 22
    bool quits;
};

TEST(QuitButton, LiftingTheFingerInsideItEndsTheProgramAfterThatFrame) {
    const std::vector<Case> cases = {
        {"down and up inside", at(20, "move 20 15") + at(20, "press 1") + at(22, "release 1"), true},
        {"down outside, slid in, up inside",
         at(20, "move 3 15") + at(20, "press 1") + at(21, "move 20 15") + at(22, "release 1"), true},
        {"down inside, slid out, up outside",
         at(20, "move 20 15") + at(20, "press 1") + at(21, "move 3 15") + at(22, "release 1"), false},
        // The button is 30 x 30 at x 6, y 0; its edges are outside.
        {"on its left edge", at(20, "move 6 15") + at(20, "press 1") + at(22, "release 1"), false},
        {"on its right edge", at(20, "move 36 15") + at(20, "press 1") + at(22, "release 1"), false},
        {"on its top edge", at(20, "move 20 0") + at(20, "press 1") + at(22, "release 1"), false},
        {"on its bottom edge", at(20, "move 20 30") + at(20, "press 1") + at(22, "release 1"), false},
        {"just inside its bottom right corner", at(20, "move 35 29") + at(20, "press 1") + at(22, "release 1"), true},
    };
    std::vector<BoardDevice> devices(cases.size());
    std::vector<BoardRunOptions> options;
    for (const Case& c : cases) {
        // The screenshot key is down in the frame of the release: that frame
        // is finished, screenshot and all.
        options.push_back({.frames = 40, .script = c.script + at(22, "keydown 200") + at(23, "keyup 200"),
                           .capture = {22, 23, 40}});
    }
    const std::vector<BinaryRun> runs = run_all(devices, options);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_FALSE(runs[i].timed_out);
        EXPECT_EQ(runs[i].status, 0) << runs[i].err;
        EXPECT_TRUE(devices[i].has_frame(22));
        EXPECT_EQ(BoardDevice::files_in(devices[i].media()).size(), 1u) << "the screenshot of frame 22";
        EXPECT_EQ(devices[i].has_frame(23), !cases[i].quits);
        EXPECT_EQ(devices[i].has_frame(40), !cases[i].quits);
    }
}

}  // namespace
