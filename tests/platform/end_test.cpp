/*
 * Checks how the platform reports errors and shuts down: error codes turn into four-digit texts,
 * log lines gather in a file, and plat_end runs the program's quit routine, then its glue, then
 * closes the channels. The exit reaches most of these tests as a ProgramEnded exception, so they
 * can look at channels, files and the log afterwards. The last test takes the exit handler away
 * and lets a child process really exit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"

class EndTest : public DeviceTest {};

TEST_F(EndTest, ErrorTextsAreFourDigitCodesWithTheirNames) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {{0, "0000 success"},      {3, "0003 no such file"}, {7, "0007 out of memory"},
                          {9, "0009 out of bounds"}, {20, "0020 out of data"}, {42, "0042 unknown error"}};
    for (const Case& c : cases) {
        plat_set_error(c.code);
        EXPECT_STREQ(plat_error_text().c_str(), c.text);
    }
}

TEST_F(EndTest, SetErrorRecordsTheCurrentLine) {
    plat_current_line = 120;
    plat_set_error(3);
    EXPECT_EQ(plat_error_line, 120);
    EXPECT_EQ(plat_error_code, 3);
}

TEST_F(EndTest, LogLinesAppendToTheErrorLogInTheTemporaryFolder) {
    plat_log_line(PlatStr("first"));
    // This text brings its own line break and the first does not; the log holds one break after
    // each, so a break is added just where it is missing.
    plat_log_line(PlatStr("second\n"));
    EXPECT_EQ(read_host_file(root + "/Temp/ErrorLog.txt"), "first\nsecond\n");
}

TEST_F(EndTest, TheEndRunsOnceAndClosesChannelsWithTheirDataWritten) {
    // The channel stays open on purpose: the text below can reach the file only if the end itself
    // flushes and closes it.
    ASSERT_EQ(plat_open_file(3, PlatStr("/My Documents/open.bin"), 0), 1);
    plat_write_text(3, PlatStr("buffered"));
    plat_set_error(9);
    try {
        plat_end();
        FAIL() << "the end must not return";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.status, 0) << "the exit status is 0 whatever the error";
    }
    EXPECT_EQ(plat_error_code, 0) << "plat_end clears the error, and so does APP_ON_QUIT's own end";
    EXPECT_EQ(plat_file_channel_handle(3), nullptr);
    EXPECT_EQ(read_host_file(host_path("/My Documents/open.bin")), "buffered");

    const std::string log = error_log();
    EXPECT_EQ(log, "end of program: 0000 success (line 0)\n") << "one trace line: the second end returned at once";
    plat_end_program();  // still ending: returns at once
    EXPECT_EQ(error_log(), log);
}

// A program handed to the platform, which records what the end calls of it.
namespace handed {

// Shared by quit and glue, which are plain functions without a context argument; a test has to
// clear it before it runs the end.
std::vector<std::string> calls;

float quit() {
    calls.push_back("APP_ON_QUIT");
    return 0;
}

float glue() {
    // The state of channel 3 is recorded at the moment of the call, which shows whether the glue
    // ran before or after the channels were closed.
    calls.push_back(plat_file_channel_handle(3) != nullptr ? "glue, channel 3 open" : "glue, channel 3 closed");
    return 0;
}

// The table is passed without a count; the null entry marks its end.
const plat_call_entry routines[] = {{&quit, "APP_ON_QUIT"}, {nullptr, nullptr}};

}  // namespace handed

TEST_F(EndTest, TheEndCallsTheHandedProgramsQuitByNameThenItsGlueWhileTheChannelsAreOpen) {
    handed::calls.clear();
    plat_test_set_program({nullptr, nullptr, handed::routines, &handed::glue});
    ASSERT_EQ(plat_open_file(3, PlatStr("/My Documents/open.bin"), 0), 1);
    EXPECT_THROW(plat_end(), ProgramEnded);
    EXPECT_EQ(handed::calls, (std::vector<std::string>{"APP_ON_QUIT", "glue, channel 3 open"}));
    EXPECT_EQ(plat_file_channel_handle(3), nullptr) << "the platform closes what the glue left open";
}

TEST_F(EndTest, WithoutAProgramNothingIsCalledByNameAndTheEndStillRuns) {
    plat_test_set_program(PlatProgram{});
    EXPECT_EQ(plat_call_by_name("APP_ON_PAUSE"), 0);
    EXPECT_EQ(plat_call_by_name("APP_ON_QUIT"), 0);
    EXPECT_THROW(plat_end(), ProgramEnded);
    EXPECT_EQ(error_log(), "call by name: no routine named APP_ON_PAUSE\nend of program: 0000 success (line 0)\n");
}

TEST_F(EndTest, TheRealEndExitsTheProcessWithStatusZero) {
    // EXPECT_EXIT runs its block in a child process, so neither the exit nor error 20 touches the
    // test program itself.
    plat_test_set_exit_handler(nullptr);
    EXPECT_EXIT(
        {
            plat_set_error(20);
            plat_end_program();
        },
        testing::ExitedWithCode(0), "");
}
