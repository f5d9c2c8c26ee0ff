// The program's lifecycle routines as the platform's end and call by name
// reach them, through the table the program hands the platform.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "platform/plat.h"
#include "support/device_fixture.h"

class EndTest : public DeviceTest {};

TEST_F(EndTest, ShutDownCallsQuitByNameWhichLogsOnlyOnIphone) {
    app_state.at(0).platform_name = "IPHONE";
    testing::internal::CaptureStdout();
    // Under test the end of the program surfaces as an exception, so execution goes on after it
    // and the output captured up to that point can still be read.
    EXPECT_THROW(plat_end(), ProgramEnded);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("{on quit}\n"), std::string::npos) << out;
}

TEST_F(EndTest, CallByNameFindsExactNamesAndLogsMissingOnes) {
    app_state.at(0).platform_name = "IPHONE";
    testing::internal::CaptureStdout();
    EXPECT_EQ(plat_call_by_name("APP_ON_PAUSE"), 1);
    EXPECT_EQ(plat_call_by_name("APP_ON_RESUME"), 1);
    // Names are matched with case: the lower-case form answers 0, although APP_ON_PAUSE was found
    // two lines above.
    EXPECT_EQ(plat_call_by_name("app_on_pause"), 0);
    EXPECT_EQ(plat_call_by_name("APP_WIN32_MSG"), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("{on pause}"), std::string::npos);
    EXPECT_NE(out.find("{on resume}"), std::string::npos);
    // Comparing the whole log, not searching it, also proves that the two successful calls wrote
    // no error line.
    EXPECT_EQ(error_log(), "call by name: no routine named app_on_pause\n")
        << "APP_WIN32_MSG passes silently";
}
