// Pointer and keys from scripted events, the script's errors, the escape exit
// and its close box, close requests, the stop after N frames, the fixed-step
// clock, the hold of an inactive window and the wait for a tap.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/display_fixture.h"

namespace {

// Drives the input side of the display layer with events tied to frame numbers and checks what the
// program reads back. run_script starts a headless run; reading the pointer or an axis takes in
// the current frame's events, and plat_show_frame presents the frame and moves on to the next.
// Some tests push SDL events straight into the queue instead. Where the program has to end, the
// call that notices it throws ProgramEnded. The order of reads and plat_show_frame calls matters,
// since it decides which frame a change is seen in.
class Input : public DisplayTest {
  protected:
    // Starts a headless run with the script and the fixed-step clock.
    void run_script(const std::string& script, const std::string& more = "") {
        // Calling this again inside a test begins a new run, with the script at frame 1 and the
        // count of presented frames at 0. The extra options get their separating space here.
        start("--fixed-step --script " + write_script(script) + (more.empty() ? "" : " " + more));
    }
    struct Pointer {
        float x, y, b1, b2;
    };
    static Pointer pointer() {
        // Starting from -1, a value the checks do not expect, makes a field that the query leaves
        // unset show up as a failure.
        Pointer p{-1, -1, -1, -1};
        // The query also takes in the events that are due, so it can throw ProgramEnded; some
        // tests call it just for that effect.
        plat_pointer_state(p.x, p.y, p.b1, p.b2);
        return p;
    }
};

TEST_F(Input, TheScriptParserNamesTheLineAndTheProblem) {
    struct Case {
        const char* script;
        const char* says;  // "" for a script without errors
    };
    // The first script has a comment line, an empty line, a trailing comment and tabs, and must
    // parse without a complaint. In the others, empty lines count towards the line number, event
    // names are case-sensitive, and a frame number too big for 32 bits is refused. Code 84 shows
    // that a number of ordinary size can still belong to no key.
    const Case cases[] = {
        {"# a comment\n\n1 move 10 20   # trailing comment\n2 press 1\n3 release 1\n4 keydown 200\n5 keyup 200\n6 close\n"
         "7 minimise\n8 restore\n\t9\tpress\t2\n",
         ""},
        {"0 move 1 2\n", "line 1: a frame number"},
        {"1 move 1 2\nx press 1\n", "line 2: a frame number"},
        {"-3 press 1\n", "line 1: a frame number"},
        {"3\n", "line 1: an event must follow"},
        {"3 jump\n", "line 1: unknown event \"jump\""},
        {"3 Press 1\n", "unknown event \"Press\""},
        {"3 press 3\n", "press needs button 1 or 2"},
        {"3 release 0\n", "release needs button 1 or 2"},
        {"3 press\n", "press takes 1 number, not 0"},
        {"3 move 1\n", "move takes 2 numbers, not 1"},
        {"3 move 1 2 3\n", "move takes 2 numbers, not 3"},
        {"3 move -1 2\n", "move needs pixel positions"},
        {"3 move 1 2x\n", "move needs pixel positions"},
        {"\n\n3 keydown 999\n", "line 3: no key has the scan code \"999\""},
        {"3 keydown 84\n", "no key has the scan code \"84\""},
        {"3 keyup 0\n", "no key has the scan code"},
        {"3 close now\n", "close takes 0 numbers, not 1"},
        {"99999999999 press 1\n", "a frame number"},
    };
    for (const Case& c : cases) {
        // The text is copied in this same statement because the object that c_str() points into is
        // gone when the statement ends.
        const std::string problem = plat_test_parse_script(c.script).c_str();
        // A search for "" succeeds in whatever text it is given, so a script without errors needs
        // a comparison of its own.
        if (c.says[0] == '\0') {
            EXPECT_EQ(problem, "") << c.script;
        } else {
            EXPECT_NE(problem.find(c.says), std::string::npos) << c.script << " gave: " << problem;
        }
    }
}

TEST_F(Input, AScriptWithAnErrorOrNoFileDoesNotStart) {
    const std::string bad = write_script("1 move 1 2\n2 wiggle\n");
    std::string problem = plat_test_start_headless(("--script " + bad).c_str()).c_str();
    EXPECT_NE(problem.find("line 2: unknown event \"wiggle\""), std::string::npos) << problem;
    problem = plat_test_start_headless(("--script " + root + "/none.txt").c_str()).c_str();
    EXPECT_NE(problem.find("cannot be read"), std::string::npos) << problem;
}

TEST_F(Input, ScriptedPointerEventsReachThePointerStateFrameByFrame) {
    run_script(
        "1 move 50 60\n"
        "2 press 1\n"
        "3 release 1\n"
        "3 press 2\n"
        "4 move 70 65\n"
        "4 release 2\n");
    struct Expect {
        float x, y, b1, b2;
        int move_x, move_y;
    };
    // The pointer starts at 0, 0, so the first move counts in full. In frame 3 a release and a
    // press both show at once because they concern different buttons. Frame 4 moves from 50, 60 to
    // 70, 65, which is 20 and 5, and frame 5 has no events and keeps the position.
    const Expect frames[] = {
        {50, 60, 0, 0, 50, 60}, {50, 60, 1, 0, 0, 0}, {50, 60, 0, 1, 0, 0}, {70, 65, 0, 0, 20, 5}, {70, 65, 0, 0, 0, 0},
    };
    int n = 1;
    for (const Expect& e : frames) {
        // The program's order: the axes first, then the pointer.
        const int mx = plat_pointer_axis(0);
        const int my = plat_pointer_axis(1);
        const Pointer p = pointer();
        EXPECT_EQ(p.x, e.x) << "frame " << n;
        EXPECT_EQ(p.y, e.y) << "frame " << n;
        EXPECT_EQ(p.b1, e.b1) << "frame " << n;
        EXPECT_EQ(p.b2, e.b2) << "frame " << n;
        EXPECT_EQ(mx, e.move_x) << "frame " << n;
        EXPECT_EQ(my, e.move_y) << "frame " << n;
        // Reading an axis uses up its movement, so the program has to keep the value if it needs
        // it twice.
        EXPECT_EQ(plat_pointer_axis(0), 0) << "a second read in the same frame finds no movement";
        plat_show_frame();
        ++n;
    }
}

TEST_F(Input, PositionsAreBackBufferPixelsWhateverTheWindowScale) {
    for (const char* scale : {"--scale 1", "--scale 3"}) {
        // 239, 319 is the last pixel of the 240 x 320 back buffer. If the window's scale leaked
        // into positions, the run with --scale 3 would give different numbers.
        run_script("1 move 239 319\n1 press 1\n2 move 120 7\n", scale);
        Pointer p = pointer();
        EXPECT_EQ(p.x, 239) << scale;
        EXPECT_EQ(p.y, 319) << scale;
        EXPECT_EQ(p.b1, 1) << scale;
        EXPECT_EQ(plat_pointer_axis(0), 239) << scale;
        EXPECT_EQ(plat_pointer_axis(1), 319) << scale;
        plat_show_frame();
        p = pointer();
        EXPECT_EQ(p.x, 120) << scale;
        EXPECT_EQ(p.y, 7) << scale;
        // The movement is the new position minus the old: 120 - 239 is -119.
        EXPECT_EQ(plat_pointer_axis(0), -119) << scale;
        EXPECT_EQ(plat_pointer_axis(1), 7 - 319) << scale;
    }
}

TEST_F(Input, OnlyPointerZeroAnswers) {
    run_script("1 move 30 40\n1 press 1\n1 press 2\n");
    plat_select_pointer(1);
    Pointer p = pointer();
    EXPECT_EQ(p.b1, 0);
    EXPECT_EQ(p.b2, 0);
    // The query writes 0 for a pointer that is not there; the -1 from pointer() must not survive.
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(plat_pointer_axis(0), 0);
    plat_select_pointer(0);
    p = pointer();
    EXPECT_EQ(p.b1, 1);
    EXPECT_EQ(p.b2, 1);
    EXPECT_EQ(p.x, 30);
    // The movement is still there, so the axis read made for pointer 1 did not use it up.
    EXPECT_EQ(plat_pointer_axis(0), 30);
    // Axis numbers other than 0 and 1 answer 0.
    EXPECT_EQ(plat_pointer_axis(2), 0);
    EXPECT_EQ(plat_pointer_axis(-1), 0);
}

TEST_F(Input, KeysAreHeldInPcScanCodesAndFeedTheCursorAxes) {
    run_script(
        "1 keydown 200\n"
        "2 keydown 205\n"
        "3 keyup 200\n"
        "3 keydown 208\n"
        "3 keydown 203\n"
        "4 keyup 205\n"
        "4 keyup 203\n"
        "4 keyup 208\n"
        "5 keydown 57\n5 keydown 28\n5 keydown 30\n5 keydown 59\n5 keydown 29\n5 keydown 157\n5 keydown 42\n"
        "5 keydown 54\n5 keydown 2\n5 keydown 11\n5 keydown 88\n");
    struct Expect {
        int up, right, down, left, axis_x, axis_y;
    };
    // Up counts as -1 and down as 1. In frame 3 left and right are both held and cancel out to 0,
    // while up has been let go and down pressed.
    const Expect frames[] = {
        {1, 0, 0, 0, 0, -1}, {1, 1, 0, 0, 1, -1}, {0, 1, 1, 1, 0, 1}, {0, 0, 0, 0, 0, 0},
    };
    for (int f = 0; f < 4; ++f) {
        pointer();  // the frame's dispatch
        const Expect& e = frames[f];
        EXPECT_EQ(plat_key_down(200), e.up) << "frame " << f + 1;
        EXPECT_EQ(plat_key_down(205), e.right) << "frame " << f + 1;
        EXPECT_EQ(plat_key_down(208), e.down) << "frame " << f + 1;
        EXPECT_EQ(plat_key_down(203), e.left) << "frame " << f + 1;
        EXPECT_EQ(plat_key_axis_x(), e.axis_x) << "frame " << f + 1;
        EXPECT_EQ(plat_key_axis_y(), e.axis_y) << "frame " << f + 1;
        plat_show_frame();
    }
    pointer();
    for (int code : {57, 28, 30, 59, 29, 157, 42, 54, 2, 11, 88}) EXPECT_EQ(plat_key_down(code), 1) << code;
    // These are not held at this point; 200 was, but it was released in frame 3.
    for (int code : {1, 31, 60, 56, 200}) EXPECT_EQ(plat_key_down(code), 0) << code;
    // Codes below 0 or above 255 must answer 0 like a key that is up.
    for (int code : {-1, 256, 100000}) EXPECT_EQ(plat_key_down(code), 0) << code;
}

// What the program reads of one button or key in each frame, "0" up and "1"
// down, one character per frame; every read of the frame gives the same answer.
std::string frames_read(int frames, int (*read)()) {
    std::string seen;
    for (int f = 0; f < frames; ++f) {
        plat_pointer_axis(0);  // the frame's dispatch, as the program reads
        plat_pointer_axis(1);
        // The first answer is the frame's reference. The two later reads must agree with it even
        // though plat_pointer_state runs between them and may take in new events.
        const int first = read();
        for (int again = 0; again < 2; ++again) {
            const int later = read();
            EXPECT_EQ(later, first) << "read again in frame " << f + 1;
            // A read in between dispatches whatever has come meanwhile.
            float x, y, b1, b2;
            plat_pointer_state(x, y, b1, b2);
        }
        // Works for answers of 0 and 1, which is what the read functions give in these cases.
        seen += static_cast<char>('0' + first);
        plat_show_frame();
    }
    return seen;
}

int button1() {
    float x, y, b1, b2;
    // The query fills four values; the position is dropped, and the float 0 or 1 of the button
    // becomes an int.
    plat_pointer_state(x, y, b1, b2);
    return static_cast<int>(b1);
}
int button2() {
    float x, y, b1, b2;
    plat_pointer_state(x, y, b1, b2);
    return static_cast<int>(b2);
}
int cursor_up() { return plat_key_down(200); }
int space() { return plat_key_down(57); }
// The axis gives -1 for up; the sign is turned so that a held key reads as 1, like the other read
// functions.
int axis_up() { return -plat_key_axis_y(); }

TEST_F(Input, EveryChangeOfAButtonOrKeyIsShownInAFrameOfItsOwn) {
    struct Case {
        const char* name;
        const char* script;
        int (*read)();
        const char* seen;  // frame by frame from frame 1
    };
    // Changes of one button queue up and are shown one per frame. For two clicks in frame 2,
    // frames 2 to 5 show press, release, press, release, so the program reads 0101000. Buttons
    // queue separately: clicking both in one frame shows both presses in frame 2.
    const Case cases[] = {
        {"a press and its release in one frame", "2 press 1\n2 release 1\n", button1, "01000"},
        {"a release and a new press in one frame", "1 press 1\n3 release 1\n3 press 1\n5 release 1\n", button1, "11010"},
        {"a press held for two frames", "2 press 1\n4 release 1\n", button1, "01100"},
        {"two clicks in one frame", "2 press 1\n2 release 1\n2 press 1\n2 release 1\n", button1, "0101000"},
        {"a quick click, then a press in the frame its release is shown", "2 press 1\n2 release 1\n3 press 1\n4 release 1\n",
         button1, "010100"},
        {"a click of the second button in one frame", "2 press 2\n2 release 2\n", button2, "01000"},
        {"both buttons clicked in one frame: the first", "2 press 1\n2 press 2\n2 release 1\n2 release 2\n", button1, "0100"},
        {"both buttons clicked in one frame: the second", "2 press 1\n2 press 2\n2 release 1\n2 release 2\n", button2, "0100"},
        {"a key tapped in one frame", "2 keydown 200\n2 keyup 200\n", cursor_up, "01000"},
        {"the same tap on the cursor axis", "2 keydown 200\n2 keyup 200\n", axis_up, "01000"},
        {"a key let go and pressed again in one frame", "1 keydown 57\n3 keyup 57\n3 keydown 57\n", space, "11011"},
        {"a key held", "2 keydown 57\n5 keyup 57\n", space, "011100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_script(c.script);
        // The expected string also sets how many frames are run, so a longer string watches for
        // late changes.
        const int frames = static_cast<int>(std::string(c.seen).size());
        EXPECT_EQ(frames_read(frames, c.read), c.seen);
    }
}

TEST_F(Input, ChangesThatWaitAreShownOneAFrameWhetherOrNotTheProgramReads) {
    // A press and a release in frame 2, and nobody reads until frame 4: the
    // press has had its frame unseen, and the release shows.
    run_script("2 press 1\n2 release 1\n2 keydown 200\n2 keyup 200\n");
    // Presents frames 1 to 3 without a read, which makes the reads below the first ones, in frame
    // 4.
    for (int f = 0; f < 3; ++f) plat_show_frame();
    EXPECT_EQ(button1(), 0);
    EXPECT_EQ(cursor_up(), 0);
    // Three changes come while the second frame is presented: the press is
    // shown in the next frame, the release in the one after and the second
    // press one later, read or not.
    run_script("2 press 1\n2 release 1\n2 press 1\n");
    for (int f = 0; f < 3; ++f) plat_show_frame();
    EXPECT_EQ(button1(), 0) << "the release's frame";
    plat_show_frame();
    EXPECT_EQ(button1(), 1) << "the second press's frame";
}

TEST_F(Input, TheFirstFingerIsLatchedLikeTheMouseButton) {
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        // SDL gives finger positions as fractions of the window: 0.5 and 0.25 of 240 x 320 are 120
        // and 80. SDL_zero clears the fields that are not set here.
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    // Down and up between two frames, with a second finger that does not count.
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    float x = -1, y = -1, b1 = -1, b2 = -1;
    // All four events are waiting when this read comes. The press must show although its release
    // is already queued behind it, and the position must be that of finger 7.
    plat_pointer_state(x, y, b1, b2);
    EXPECT_EQ(b1, 1);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);
    plat_show_frame();
    EXPECT_EQ(button1(), 0);
    plat_show_frame();
    // Lifted and put down again between two frames while it was down.
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    EXPECT_EQ(button1(), 1);
    plat_show_frame();
    finger(SDL_FINGERUP, 9, 0.5f, 0.5f);
    // The new finger has another id. It takes over as the first one because the old one has been
    // lifted, and the lift still gets a frame of its own.
    finger(SDL_FINGERDOWN, 10, 0.5f, 0.5f);
    EXPECT_EQ(button1(), 0);
    plat_show_frame();
    EXPECT_EQ(button1(), 1);
    // Lifted after the program has read it in this frame: every read of the
    // frame answers the same, and the lift shows in the next one.
    plat_show_frame();
    EXPECT_EQ(button1(), 1);
    finger(SDL_FINGERUP, 10, 0.5f, 0.5f);
    EXPECT_EQ(button1(), 1);
    plat_show_frame();
    EXPECT_EQ(button1(), 0);
}

TEST_F(Input, AQuickTapEndsTheWaitForATap) {
    // The tap that ends the wait is still down in the frame that follows,
    // and its release is shown in the next.
    run_script("3 press 1\n3 release 1\n");
    // The script's tap belongs to frame 3, but no frame is presented while waiting: the wait
    // itself moves through the script, so the count stays 0.
    plat_wait_tap_or_enter();
    EXPECT_EQ(plat_test_frames_presented(), 0);
    EXPECT_EQ(button1(), 1);
    plat_show_frame();
    EXPECT_EQ(button1(), 0);
    run_script("3 keydown 28\n3 keyup 28\n");
    plat_wait_tap_or_enter();
    EXPECT_EQ(plat_key_down(28), 1);
    plat_show_frame();
    EXPECT_EQ(plat_key_down(28), 0);
}

TEST_F(Input, EscEndsTheProgramAtTheFrameOnlyWhileTheEscapeExitIsOn) {
    // Scan code 1 is Esc.
    run_script("2 keydown 1\n");
    plat_show_frame();
    EXPECT_THROW(plat_show_frame(), ProgramEnded) << "Esc in frame 2 ends it in frame 2's presentation";

    run_script("2 keydown 1\n3 keyup 1\n");
    plat_set_escape_quits(0);
    // The key goes down in frame 2 and up in frame 3, and four frames pass without the run ending.
    for (int f = 0; f < 4; ++f) EXPECT_NO_THROW(plat_show_frame());
    EXPECT_EQ(plat_key_down(1), 0);
    plat_set_escape_quits(1);
    EXPECT_NO_THROW(plat_show_frame()) << "an Esc from before the switch does not count";
}

TEST_F(Input, ATapOnTheCloseBoxEndsTheProgramButNotOnASmartphone) {
    // The point is 4 pixels from the right and top edges of the screen. The tap that must miss is
    // on the same row, 36 pixels further left.
    const std::string tap_box = "1 move 236 4\n1 press 1\n";
    run_script(tap_box);
    EXPECT_THROW(plat_show_frame(), ProgramEnded);

    run_script("1 move 200 4\n1 press 1\n");
    EXPECT_NO_THROW(plat_show_frame()) << "a tap beside the box";

    run_script(tap_box);
    plat_set_escape_quits(0);
    EXPECT_NO_THROW(plat_show_frame()) << "the escape exit is off";
    // With the escape exit off, the tap reaches the program as an ordinary press.
    EXPECT_EQ(pointer().b1, 1);

    // The platform type is set before the run starts, and nullptr takes the setting back
    // afterwards.
    plat_test_set_platform_type("Smartphone");
    run_script(tap_box);
    EXPECT_NO_THROW(plat_show_frame()) << "no close box on a smartphone";
    plat_test_set_platform_type(nullptr);
}

TEST_F(Input, ACloseRequestEndsTheProgramEvenWithTheEscapeExitOff) {
    run_script("3 close\n");
    plat_set_escape_quits(0);
    EXPECT_NO_THROW(plat_show_frame());
    EXPECT_NO_THROW(plat_show_frame());
    EXPECT_THROW(plat_show_frame(), ProgramEnded) << "the request of frame 3 ends it while frame 3 is presented";
    // The frame in which the program ends still counts as presented.
    EXPECT_EQ(plat_test_frames_presented(), 3);
    EXPECT_EQ(plat_error_code, 0) << "the orderly end";
}

TEST_F(Input, ACloseRequestEndsTheProgramInAPointerQueryToo) {
    run_script("1 close\n");
    // The end can come from a plain query, before any frame has been presented, so code around
    // pointer reads must let the exception through.
    EXPECT_THROW(pointer(), ProgramEnded);
    EXPECT_EQ(plat_test_frames_presented(), 0);
}

TEST_F(Input, TheFramesOptionEndsAfterTheNthPresentedFrame) {
    start("--fixed-step --frames 4");
    for (int f = 1; f <= 3; ++f) EXPECT_NO_THROW(plat_show_frame()) << f;
    EXPECT_THROW(plat_show_frame(), ProgramEnded);
    EXPECT_EQ(plat_test_frames_presented(), 4);
}

TEST_F(Input, TheFixedStepClockMovesOneFrameIntervalPerFrame) {
    start("--fixed-step");
    const float t0 = plat_timer_ms();
    for (int f = 0; f < 60; ++f) plat_show_frame();
    const float t1 = plat_timer_ms();
    // 60 frames of 1000/60 ms make one second; the millisecond on either side leaves room for
    // rounding in the float times.
    EXPECT_GE(t1 - t0, 999);
    EXPECT_LE(t1 - t0, 1001);
    EXPECT_NEAR(plat_last_frame_ms(), 1000.0f / 60.0f, 0.01f);
}

TEST_F(Input, TheLastFrameTimeIsOneBeforeAnyTimeHasPassed) {
    // Set before the start, so that the run's first reading already comes from the clock the test
    // controls.
    plat_test_manual_clock(1);
    start("");
    // The answer is 1 and not 0 when no time has passed, so dividing by it works from the first
    // frame on.
    EXPECT_EQ(plat_last_frame_ms(), 1.0f);
    plat_show_frame();
    EXPECT_EQ(plat_last_frame_ms(), 1.0f) << "no time passed between the frames";
    plat_test_advance_clock(25);
    plat_show_frame();
    EXPECT_NEAR(plat_last_frame_ms(), 25.0f, 0.001f);
}

TEST_F(Input, AMinimisedWindowHoldsTheProgramInsideTheFrame) {
    // Headless, only the script can restore the window: the hold takes its
    // later events at once.
    run_script("1 minimise\n6 restore\n6 keydown 57\n");
    // This one call spans frames 1 to 6 of the script: it returns when the restore arrives, and
    // one frame counts as presented. Space, pressed in the restore's own frame, is no longer
    // dropped.
    plat_show_frame();
    EXPECT_EQ(plat_test_frames_presented(), 1);
    EXPECT_EQ(plat_key_down(57), 1) << "the hold went on until the restore of frame 6";

    run_script("1 minimise\n");
    // When the script has run out, the hold ends the program instead of waiting for ever.
    EXPECT_THROW(plat_show_frame(), ProgramEnded) << "nothing can bring the window back";
}

// Events as the window system's driver would queue them, by a short name:
// "unfocus", "focus", "minimise", "key" (space down), "up" (cursor up down),
// "click 1" / "click 2" (a mouse button down at 120, 80), "finger".
void queue(const std::vector<std::string>& events) {
    for (const std::string& what : events) {
        SDL_Event e;
        SDL_zero(e);
        if (what == "unfocus" || what == "focus" || what == "minimise") {
            e.type = SDL_WINDOWEVENT;
            e.window.event = what == "unfocus"   ? SDL_WINDOWEVENT_FOCUS_LOST
                             : what == "focus"   ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                 : SDL_WINDOWEVENT_MINIMIZED;
        } else if (what == "key" || what == "up") {
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.scancode = what == "key" ? SDL_SCANCODE_SPACE : SDL_SCANCODE_UP;
        } else if (what == "click 1" || what == "click 2") {
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = what == "click 1" ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
            e.button.state = SDL_PRESSED;
            e.button.x = 120;
            e.button.y = 80;
        } else if (what == "finger") {
            e.type = SDL_FINGERDOWN;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 3;
            e.tfinger.x = 0.5f;
            e.tfinger.y = 0.25f;
        } else {
            // FAIL() returns from this function alone, so the caller has to ask HasFatalFailure()
            // before it goes on.
            FAIL() << "no event " << what;
        }
        SDL_PushEvent(&e);
    }
}

TEST_F(Input, InputThatComesWhileTheWindowIsInactiveIsDroppedAndAClickOnItEndsAHoldOfTheFocusAlone) {
    struct Case {
        const char* name;
        std::vector<std::string> queued;  // before the first frame is presented
        const char* script;                // its events come while the program is held
        int space, cursor_up, button1, button2;
    };
    // Input counts again from the event that ends the hold, and a click or finger that ends it
    // counts too. In the fifth case the key of frame 3 is lost, and the click of frame 5 ends the
    // hold and is read. In the last one the first click is lost to the minimised window; the
    // restore of frame 6 leaves the focus away, and the press of frame 7 brings it back.
    const Case cases[] = {
        {"a key while the focus is away, another once it is back", {"unfocus", "key", "focus", "up"}, "", 0, 1, 0, 0},
        {"a right click on the window brings it back and counts", {"unfocus", "key", "click 2"}, "", 0, 0, 0, 1},
        {"so does a left click", {"unfocus", "click 1"}, "", 0, 0, 1, 0},
        {"and a finger on the screen", {"unfocus", "finger"}, "", 0, 0, 1, 0},
        {"held for the focus, a key and then a click come during the hold", {"unfocus"},
         "3 keydown 57\n5 press 2\n", 0, 0, 0, 1},
        {"a click cannot bring back a minimised window", {"minimise"},
         "3 keydown 57\n3 press 1\n5 keydown 200\n6 restore\n", 0, 0, 0, 0},
        {"nor one that is minimised and away from the focus; shown again, a click can", {"unfocus", "minimise", "click 2"},
         "6 restore\n7 press 1\n", 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_script(c.script);
        // The events are queued after the run has started and before its first frame, so the hold
        // begins inside the plat_show_frame call below.
        queue(c.queued);
        if (HasFatalFailure()) return;
        plat_show_frame();
        EXPECT_EQ(plat_test_frames_presented(), 1);
        EXPECT_EQ(space(), c.space);
        EXPECT_EQ(cursor_up(), c.cursor_up);
        EXPECT_EQ(button1(), c.button1);
        EXPECT_EQ(button2(), c.button2);
        // What was dropped does not come later either.
        plat_show_frame();
        // A key that was merely delayed would show up in this second frame.
        EXPECT_EQ(space(), 0);
    }
    // A window that is both minimised and away from the focus and is shown
    // again still waits for its focus, or for a click.
    run_script("6 restore\n");
    queue({"unfocus", "minimise"});
    // The restore undoes the minimising but not the lost focus, and with no click left in the
    // script the program ends.
    EXPECT_THROW(plat_show_frame(), ProgramEnded) << "nothing brings the focus back";
}

TEST_F(Input, WaitingForATapTakesTheScriptsNextEvents) {
    run_script("1 press 1\n4 release 1\n9 keydown 28\n");
    // Takes in frame 1, so button 1 is already held when the wait begins. That press does not
    // count as the tap: the wait passes the release of frame 4 and ends with the Enter key of
    // frame 9.
    pointer();
    plat_wait_tap_or_enter();
    EXPECT_EQ(plat_key_down(28), 1) << "waited for the release, then for Enter";
    EXPECT_EQ(pointer().b1, 0);
    EXPECT_EQ(plat_test_frames_presented(), 0);

    run_script("");
    EXPECT_THROW(plat_wait_tap_or_enter(), ProgramEnded) << "nothing could ever end the wait";
}

}  // namespace
