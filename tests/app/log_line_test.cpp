/*
 * Checks the log line that the program writes to standard output on one platform only, and the
 * pause, resume and quit routines with the table that lists them. The tests fix the local time
 * first, because it becomes part of the line, and capture the output around the calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/log_line.h"
#include "support/device_fixture.h"

class LogLineTest : public DeviceTest {
  protected:
    // Capturing has to begin before log_line runs, and fetching the text also ends the capture, so
    // each call returns just its own output.
    std::string logged(const char* platform, const PlatStr& text) {
        app_state.at(0).platform_name = platform;
        testing::internal::CaptureStdout();
        EXPECT_EQ(log_line(text), 0);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(LogLineTest, WritesOnlyOnIphone) {
    const os_calendar_time t{126, 0, 2, 14, 3, 7};
    plat_test_set_local_time(&t);
    EXPECT_EQ(logged("IPHONE", PlatStr("on quit")), "[APP] 14:03:07: {on quit}\n");
    // The platform name is compared exactly, so lower case iphone writes nothing.
    for (const char* other : {"WINCE", "WIN32", "iphone", ""}) EXPECT_EQ(logged(other, PlatStr("x")), "") << other;
}

TEST_F(LogLineTest, TextIsWrittenUnchangedInsideTheBraces) {
    const os_calendar_time t{126, 0, 2, 1, 2, 3};
    plat_test_set_local_time(&t);
    EXPECT_EQ(logged("IPHONE", PlatStr("a{b}\nc")), "[APP] 01:02:03: {a{b}\nc}\n");
}

TEST_F(LogLineTest, TheTimeIsTheEightCharactersFromPositionEleven) {
    // A five-digit year moves the time one place on: position 11 is then the
    // space before it, and the last second digit falls off.
    const os_calendar_time far{8100, 0, 2, 14, 3, 7};
    plat_test_set_local_time(&far);
    EXPECT_EQ(logged("IPHONE", PlatStr("x")), "[APP]  14:03:0: {x}\n");
}

TEST_F(LogLineTest, PauseAndResumeLogTheirNames) {
    const os_calendar_time t{126, 0, 2, 1, 2, 3};
    plat_test_set_local_time(&t);
    app_state.at(0).platform_name = "IPHONE";
    testing::internal::CaptureStdout();
    EXPECT_EQ(APP_ON_PAUSE(), 0);
    EXPECT_EQ(APP_ON_RESUME(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[APP] 01:02:03: {on pause}\n[APP] 01:02:03: {on resume}\n");
}

TEST_F(LogLineTest, TheCallTableIsSortedByNameAndEndsWithoutARoutine) {
    EXPECT_STREQ(program_call_table[0].name, "APP_ON_PAUSE");
    EXPECT_STREQ(program_call_table[1].name, "APP_ON_QUIT");
    EXPECT_STREQ(program_call_table[2].name, "APP_ON_RESUME");
    // The entry without a routine marks the end, so a search needs no separate count.
    EXPECT_EQ(program_call_table[3].routine, nullptr);
    EXPECT_EQ(program_call_table[1].routine, &APP_ON_QUIT);
}

TEST_F(LogLineTest, QuitOutsideTheShutDownEndsTheProgram) {
    EXPECT_THROW(APP_ON_QUIT(), ProgramEnded);
    // The log reports code 0000 and success, so this is an ordinary end and not a runtime error.
    EXPECT_EQ(error_log(), "end of program: 0000 success (line 0)\n");
}
