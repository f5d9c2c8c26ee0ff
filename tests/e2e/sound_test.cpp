// What the board plays, as the mixer's recording hears it. The sounds are made
// from random parameters, and many of them are silent in their 256 samples; a
// fixed-step run is deterministic, so a survey of one run per slot tells which
// slots are heard, and the other tests use the loudest of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace {

using board::Point;

constexpr int kPress = 14;  // the main loop's second frame

class Sound : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { survey_ = new std::vector<sound::SlotRecording>(sound::survey("", kPress)); }
    static void TearDownTestSuite() {
        delete survey_;
        survey_ = nullptr;
    }
    static const std::vector<sound::SlotRecording>& survey() { return *survey_; }
    // The slot heard loudest, -1 when none is heard.
    static int loudest() { return sound::loudest(survey()); }

  private:
    static std::vector<sound::SlotRecording>* survey_;
};
std::vector<sound::SlotRecording>* Sound::survey_ = nullptr;

TEST_F(Sound, ATouchInsideAFacePlaysTheSlotsSoundOnce) {
    int heard = 0;
    for (int slot = 0; slot < board::kSlots; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const sound::SlotRecording& r = survey()[slot];
        ASSERT_EQ(r.run.status, 0) << r.run.err;
        ASSERT_TRUE(r.recording.ok()) << r.recording.error;
        EXPECT_EQ(r.recording.rate, 44100);
        EXPECT_EQ(r.recording.channels, 1);
        // Held for one frame, the sound plays once: at most its 256 samples.
        EXPECT_LE(r.span.length(), 256u);
        if (r.peak >= sound::kAudiblePeak) ++heard;
    }
    EXPECT_GE(heard, 1) << "no slot of the first set is heard";
}

TEST_F(Sound, TouchesOnMarginsFaceEdgesAndTheToolbarPlayNothing) {
    const int slot = loudest();
    ASSERT_GE(slot, 0) << "no slot is heard";
    const Point c = board::cell_origin(slot);
    const Point centre = board::face_centre(slot);
    const std::vector<Point> silent = {
        // the six-pixel margin
        {c.x + 3, centre.y}, {c.x + 77, centre.y}, {centre.x, c.y + 3}, {centre.x, c.y + 69},
        // exactly on the face's edge
        {c.x + 6, centre.y}, {c.x + 74, centre.y}, {centre.x, c.y + 6}, {centre.x, c.y + 66},
        {c.x + 6, c.y + 6}, {c.x + 74, c.y + 66},
        // the toolbar's strip, off its two buttons or on their edges
        {3, 15}, {39, 15}, {236, 15}, {centre.x, 0},
    };
    // Each touch is held for three frames, which would be heard inside the face.
    std::string script;
    int frame = kPress;
    for (const Point& p : silent) {
        script += sound::touch(p, frame, frame + 3);
        frame += 4;
    }
    script += sound::wait_for_the_mixer(frame);
    struct Heard {
        std::string what;
        std::string script;
    };
    const std::vector<Heard> heard = {
        {"just inside the face's top left corner", sound::touch({c.x + 7, c.y + 7}, kPress, kPress + 1)},
        {"just inside its bottom right corner", sound::touch({c.x + 73, c.y + 65}, kPress, kPress + 1)},
        {"down on the margin, then slid onto the face",
         sound::touch({c.x + 3, centre.y}, kPress, kPress + 3) + std::to_string(kPress + 2) + " move " +
             std::to_string(centre.x) + " " + std::to_string(centre.y) + "\n"},
    };
    std::vector<BoardDevice> devices(1 + heard.size());
    std::vector<BoardRunOptions> options = {{.frames = frame + 3, .script = script, .record = true}};
    for (const Heard& h : heard) {
        options.push_back({.frames = kPress + 8, .script = h.script + sound::wait_for_the_mixer(kPress + 4), .record = true});
    }
    const std::vector<BinaryRun> runs = run_all(devices, options);

    ASSERT_EQ(runs[0].status, 0) << runs[0].err;
    const WavSound quiet = devices[0].recording();
    ASSERT_TRUE(quiet.ok()) << quiet.error;
    EXPECT_GE(quiet.samples.size(), 4410u) << "the recording covers the run";
    EXPECT_LT(peak_of(quiet.samples), sound::kSilentPeak);
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(heard[i].what);
        ASSERT_EQ(runs[1 + i].status, 0) << runs[1 + i].err;
        const WavSound loud = devices[1 + i].recording();
        ASSERT_TRUE(loud.ok()) << loud.error;
        EXPECT_GE(peak_of(loud.samples), sound::kAudiblePeak);
    }
}

TEST_F(Sound, HoldingAFaceReplaysItsSoundUntilTheFingerIsLifted) {
    const int slot = loudest();
    ASSERT_GE(slot, 0) << "no slot is heard";
    // Fixed-step frames do not wait for the clock, the mixer does: the hold
    // lasts as long as drawing 240 frames takes, many times one sound of
    // 256 samples (5.8 ms).
    constexpr int kHeld = 240;
    BoardDevice device;
    const std::string script =
        sound::touch(board::face_centre(slot), kPress, kPress + kHeld) + sound::wait_for_the_mixer(kPress + kHeld + 1);
    const BinaryRun run = device.run({.frames = kPress + kHeld + 4, .script = script, .record = true});
    ASSERT_EQ(run.status, 0) << run.err;
    const WavSound held = device.recording();
    ASSERT_TRUE(held.ok()) << held.error;
    const sound::Span span = sound::audible_span(held.samples);
    EXPECT_GE(span.length(), 8u * 256) << "heard over " << span.length() << " samples";
    EXPECT_GE(sound::audible_windows(held.samples), 8);
    // Lifted, the finger starts nothing more: the wait that follows is silent.
    EXPECT_GE(held.samples.size() - span.last, 2205u);
}

TEST_F(Sound, AfterANewSetTheSlotsPlayTheirNewSounds) {
    // Scan code 57 held from frame 14 makes the new set in frame 19: its
    // progress frames are 19 to 30, the main loop's frame ends as frame 31,
    // and frame 32 is the first after it.
    const std::vector<sound::SlotRecording> after = sound::survey("14 keydown 57\n20 keyup 57\n", 32);
    int heard = 0;
    for (int slot = 0; slot < board::kSlots; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const sound::SlotRecording& r = after[slot];
        ASSERT_EQ(r.run.status, 0) << r.run.err;
        ASSERT_TRUE(r.recording.ok()) << r.recording.error;
        EXPECT_LE(r.span.length(), 256u);
        if (r.peak >= sound::kAudiblePeak) ++heard;
        // The slot keeps its sound number and plays what was loaded into it
        // last: a sound heard before or after is not the same on both sides.
        if (r.peak >= sound::kSilentPeak || survey()[slot].peak >= sound::kSilentPeak) {
            EXPECT_NE(r.first_sound, survey()[slot].first_sound);
        }
    }
    EXPECT_GE(heard, 1) << "no slot of the new set is heard";
}

}  // namespace
