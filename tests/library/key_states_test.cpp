// The key-state table driven by keys from the input script.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "library/key_states.h"
#include "support/display_fixture.h"

namespace {

class KeyStates : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The polling skips its work when the platform name is "IPHONE", so the tests that poll
        // need another name here.
        app_state.at(0).platform_name = "WINCE";
    }
    static const key_state& key(int code) { return key_state_table.at(code); }
};

// State 2 marks the update in which the key went down, 1 a key that is still down, 3 the update in
// which it came up and 0 a key at rest.
TEST_F(KeyStates, AKeyHeldForThreeUpdatesRunsPressedHeldHeldReleasedIdle) {
    // Space goes down in frame 1 and up in frame 4; one update per frame.
    start("--script " + write_script("1 keydown 57\n4 keyup 57\n"));
    const float states[] = {2, 1, 1, 3, 0, 0};
    const float downs[] = {1, 1, 1, 0, 0, 0};
    for (int frame = 0; frame < 6; ++frame) {
        plat_show_frame();
        EXPECT_EQ(update_key_state(57), 0);
        EXPECT_EQ(key(57).state, states[frame]) << "update " << frame + 1;
        EXPECT_EQ(key(57).down, downs[frame]) << "update " << frame + 1;
        // After an update previous already equals the new reading, which is what the next update
        // compares with.
        EXPECT_EQ(key(57).previous, downs[frame]) << "update " << frame + 1;
    }
    EXPECT_EQ(key(57).code, 0) << "only set_key_code writes the code";
}

TEST_F(KeyStates, PollingUpdatesTheNineKeysAndNoOther) {
    start("--script " + write_script("1 keydown 203\n1 keydown 42\n1 keydown 30\n2 keyup 203\n"));
    plat_show_frame();
    EXPECT_EQ(poll_keys(), 0);
    const int polled[] = {57, 203, 205, 200, 208, 29, 157, 42, 54};
    for (int code : polled) {
        const bool down = code == 203 || code == 42;
        EXPECT_EQ(key(code).state, down ? 2 : 0) << "scan code " << code;
        EXPECT_EQ(key(code).down, down ? 1 : 0) << "scan code " << code;
    }
    EXPECT_EQ(key(30).state, 0) << "A is held but not polled";
    EXPECT_EQ(key(30).down, 0);
    plat_show_frame();
    poll_keys();
    // This key was down for a single update, so it goes from 2 straight to 3 without passing
    // through 1.
    EXPECT_EQ(key(203).state, 3);
    EXPECT_EQ(key(42).state, 1);
}

TEST_F(KeyStates, OnIphoneNothingIsPolled) {
    app_state.at(0).platform_name = "IPHONE";
    start("--script " + write_script("1 keydown 57\n1 keydown 208\n"));
    plat_show_frame();
    // Polling would replace this 3 by 2, since the key is down and its stored reading is still 0.
    key_state_table.at(208).state = 3;
    EXPECT_EQ(poll_keys(), 0);
    EXPECT_EQ(key(57).state, 0);
    EXPECT_EQ(key(57).down, 0);
    EXPECT_EQ(key(208).state, 3) << "the table is left as it was";
}

TEST_F(KeyStates, TheCodeIsWrittenOnlyBySetKeyCode) {
    EXPECT_EQ(set_key_code(200.7f), 0);
    EXPECT_EQ(key(200).code, 200.7f);
    EXPECT_EQ(key(200).state, 0);
    // The table has 255 entries, so -1 becomes -1 + 255 = 254.
    set_key_code(-1);
    EXPECT_EQ(key(254).code, -1) << "a negative code counts from the end of the table";
}

TEST_F(KeyStates, ACodeBeyondTheTableEndsTheProgram) {
    // The valid codes end at 254. Counting from the end reaches back to -255, and -256 would land
    // on -1, before the first entry.
    EXPECT_THROW(update_key_state(255), ProgramEnded);
    EXPECT_NE(error_log().find("end of program: 0009 out of bounds"), std::string::npos);
    plat_test_reset_end();
    EXPECT_THROW(set_key_code(-256), ProgramEnded);
}

}  // namespace
