// The program's binary with the platform's headless options: it runs, stops
// after the frames asked for, saves the chosen frames, refuses a broken input
// script, and refuses to run unseen when the desktop display cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/device_fixture.h"

namespace {

class Binary : public DeviceTest {
  protected:
    // Runs the binary with the options under the environment's changes
    // (standard error into standard output).
    std::string run(const std::string& environment, const std::string& options, int& status) {
        return run_command(environment + " '" TEMBREL_BINARY "' --root '" + root + "' " + options + " 2>&1", &status);
    }
};

TEST_F(Binary, AHeadlessRunStopsAfterItsFramesAndSavesTheChosenOnes) {
    int status = -1;
    const std::string out =
        run("", "--headless --fixed-step --frames 3 --capture 1,3 --capture-to '" + root + "/shot-%d.png'", status);
    EXPECT_EQ(status, 0) << out;
    for (int frame : {1, 3}) {
        const std::string file = root + "/shot-" + std::to_string(frame) + ".png";
        ASSERT_TRUE(host_file_exists(file)) << file << "\n" << out;
        int check = -1;
        const std::string report = run_command("pngcheck '" + file + "' 2>&1", &check);
        EXPECT_EQ(check, 0) << report;
        EXPECT_NE(report.find("240x320"), std::string::npos) << report;
    }
    EXPECT_FALSE(host_file_exists(root + "/shot-2.png"));
}

TEST_F(Binary, ABrokenInputScriptStopsTheRunBeforeItStarts) {
    write_host_file(root + "/script.txt", "1 move 10 10\n2 push 1\n");
    int status = 0;
    const std::string out = run("", "--headless --frames 3 --script '" + root + "/script.txt'", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("line 2: unknown event \"push\""), std::string::npos) << out;
}

TEST_F(Binary, WithoutAWorkingDisplayItSaysSoAndExitsWithAnError) {
    int status = 0;
    const std::string out = run("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:64999", "--frames 3", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("cannot open the display"), std::string::npos) << out;
}

TEST_F(Binary, WithNoDisplayNamedItRunsHeadlessAndSaysHowToEndIt) {
    int status = -1;
    const std::string out = run("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u DISPLAY", "--fixed-step --frames 2", status);
    EXPECT_EQ(status, 0) << out;
    // One line, telling a user at a terminal how the unseen board ends.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("running headless"), std::string::npos) << out;
    EXPECT_NE(out.find("Ctrl-C"), std::string::npos) << out;
    EXPECT_NE(out.find("--frames N"), std::string::npos) << out;
}

TEST_F(Binary, AHeadlessBoardEndsInTheOrderlyWayOnAnInterruptOrATerminate) {
    for (const char* signal_name : {"INT", "TERM"}) {
        SCOPED_TRACE(signal_name);
        int status = -1;
        // The board runs without a frame limit until the signal comes.
        const std::string out = run_command("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u DISPLAY timeout --preserve-status -s " +
                                                std::string(signal_name) + " 3 '" TEMBREL_BINARY "' --root '" + root +
                                                "' 2>&1",
                                            &status);
        EXPECT_EQ(status, 0) << out;
        const std::string log = read_host_file(root + "/Temp/ErrorLog.txt");
        EXPECT_NE(log.find("end of program: 0000 success"), std::string::npos) << log;
        std::filesystem::remove(root + "/Temp/ErrorLog.txt");
    }
}

}  // namespace
