// Presses that last no longer than one frame: a tap, a touchpad's click or a
// synthetic one brings the press and the release between two frames. Each is
// seen, down in one frame and up in the next, and does what a longer press does.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace {

std::string at(int frame, const std::string& event) { return std::to_string(frame) + " " + event + "\n"; }

// Down and up in the same frame.
std::string click(board::Point p, int frame, int button = 1) {
    const std::string b = std::to_string(button);
    return at(frame, "move " + std::to_string(p.x) + " " + std::to_string(p.y)) + at(frame, "press " + b) +
           at(frame, "release " + b);
}
std::string tap_key(int code, int frame) {
    return at(frame, "keydown " + std::to_string(code)) + at(frame, "keyup " + std::to_string(code));
}

constexpr int kUp = 200, kLeft = 203, kRight = 205;
constexpr int kPress = 14;  // the main loop's second frame

int screenshots(const BoardDevice& device) {
    int count = 0;
    const std::regex name("qelvot_screenshot_[0-9]+\\.png");
    for (const std::string& file : BoardDevice::files_in(device.media())) count += std::regex_match(file, name) ? 1 : 0;
    return count;
}

// The twelve kinds of a board frame, each found and all distinct.
std::vector<int> board_kinds(const BoardDevice& device, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const RgbPicture picture = device.frame(frame);
    EXPECT_TRUE(picture.ok()) << picture.error;
    if (!picture.ok()) return {};
    const std::vector<int> kinds = board::infer_kinds(picture, 0.5);
    EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()).size(), 12u);
    for (int k : kinds) EXPECT_GE(k, 1);
    EXPECT_EQ(board::bar_like_pixels(picture), 0) << "no progress bar";
    return kinds;
}

void expect_progress_frame(const BoardDevice& device, int frame) {
    SCOPED_TRACE("the first progress frame, " + std::to_string(frame));
    const RgbPicture picture = device.frame(frame);
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(board::check_progress_bar(picture, board::bar_fill(0)), "");
}

struct Case {
    std::string name;
    BoardRunOptions options;
    std::function<void(const BoardDevice&)> check;
};

TEST(QuickPress, APressAndItsReleaseInOneFrameActAsAClick) {
    // A slot that is heard, and the sound it plays when touched for a frame.
    const std::vector<sound::SlotRecording> survey = sound::survey("", kPress);
    const int loud = sound::loudest(survey);
    ASSERT_GE(loud, 0) << "no slot is heard";
    ASSERT_EQ(survey[loud].first_sound.size(), 256u);

    // Six swings right, a swing left in each frame between, every swing's key
    // down and up in its one frame: the sixth, in frame 24, makes a new set.
    std::string swings;
    for (int i = 0; i < 6; ++i) {
        swings += tap_key(kRight, kPress + 2 * i);
        if (i < 5) swings += tap_key(kLeft, kPress + 2 * i + 1);
    }
    for (int f = kPress; f <= kPress + 10; ++f) ASSERT_FALSE(swing_decays_in(f)) << "the counter decays in frame " << f;

    const std::vector<Case> cases = {
        {"the quit button: released in the next frame, which is the last",
         {.frames = 40, .script = click({20, 15}, 20), .capture = {20, 21, 22}},
         [](const BoardDevice& d) {
             EXPECT_TRUE(d.has_frame(20));
             EXPECT_TRUE(d.has_frame(21)) << "the frame of the release is finished";
             EXPECT_FALSE(d.has_frame(22));
         }},
        {"the second button: down in this frame, which is the last",
         {.frames = 40, .script = click({120, 200}, 20, 2), .capture = {19, 20, 21}},
         [](const BoardDevice& d) {
             EXPECT_TRUE(d.has_frame(20));
             EXPECT_FALSE(d.has_frame(21));
         }},
        {"cursor up: one screenshot", {.frames = 20, .script = tap_key(kUp, kPress)},
         [](const BoardDevice& d) {
             EXPECT_EQ(screenshots(d), 1);
             EXPECT_EQ(BoardDevice::files_in(d.media()).size(), 1u);
         }},
        // Released in frame 15: its twelve progress frames are 15 to 26, the
        // frame of the release ends as 27, and 28 shows the new set.
        {"the regenerate button: a new set",
         {.frames = 30, .script = click({137, 15}, kPress), .capture = {13, 14, 15, 28}},
         [](const BoardDevice& d) {
             const std::vector<int> before = board_kinds(d, 14);
             EXPECT_EQ(before, board_kinds(d, 13));
             expect_progress_frame(d, 15);
             EXPECT_NE(board_kinds(d, 28), before);
         }},
        // The new set is made in frame 24: progress frames 24 to 35, and 36
        // shows the new set.
        {"six swings: a new set", {.frames = 40, .script = swings, .capture = {13, 23, 24, 36}},
         [](const BoardDevice& d) {
             const std::vector<int> before = board_kinds(d, 23);
             EXPECT_EQ(before, board_kinds(d, 13));
             expect_progress_frame(d, 24);
             EXPECT_NE(board_kinds(d, 36), before);
         }},
        {"a board button whose sound is heard",
         {.frames = kPress + 6,
          .script = click(board::face_centre(loud), kPress) + sound::wait_for_the_mixer(kPress + 1),
          .record = true},
         [&survey, loud](const BoardDevice& d) {
             const WavSound heard = d.recording();
             ASSERT_TRUE(heard.ok()) << heard.error;
             EXPECT_GE(peak_of(heard.samples), sound::kAudiblePeak);
             EXPECT_LE(sound::audible_span(heard.samples).length(), 256u) << "played once";
             EXPECT_EQ(sound::first_sound(heard.samples), survey[loud].first_sound) << "the slot's own sound";
         }},
    };
    std::vector<BoardDevice> devices(cases.size());
    std::vector<BoardRunOptions> options;
    for (const Case& c : cases) options.push_back(c.options);
    const std::vector<BinaryRun> runs = run_all(devices, options);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_FALSE(runs[i].timed_out);
        EXPECT_EQ(runs[i].status, 0) << runs[i].err;
        EXPECT_NE(devices[i].error_log().find("end of program: 0000 success"), std::string::npos) << devices[i].error_log();
        cases[i].check(devices[i]);
    }
}

}  // namespace
