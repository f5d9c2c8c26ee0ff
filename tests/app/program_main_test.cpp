// The start-up settings, the arrays sized at start-up and the frame loop of
// the board run in-process on the headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_main.h"
#include "board_fixture.h"

namespace {

TEST(StartupSettings, PortraitScreenAtSixtyFramesUnderTheApplicationsName) {
    // Back to the defaults first, so values left by an earlier test cannot satisfy the checks.
    plat_settings = PlatSettings{};
    EXPECT_EQ(startup_settings(), 0);
    EXPECT_EQ(plat_settings.screen_width, 240);
    EXPECT_EQ(plat_settings.screen_height, 320);
    EXPECT_EQ(plat_settings.frame_rate, 60);
    EXPECT_STREQ(plat_settings.app_name.c_str(), "Tembrel");
}

class FrameworkArrays : public DeviceTest {};

TEST_F(FrameworkArrays, EachIsSizedToItsRecordCountInOneDimension) {
    struct Case {
        const char* name;
        int dims, size0, size1, size2, size3, records;
    };
    // Generic because the arrays hold different record types. The array comes by reference, and
    // only its sizes are copied into the case.
    auto sizes = [](const char* name, const auto& a, int records) {
        return Case{name, a.dims, a.size_of_dim(0), a.size_of_dim(1), a.size_of_dim(2), a.size_of_dim(3), records};
    };
    // Has to run before the table below is built, as the table takes the sizes at that moment.
    EXPECT_EQ(dim_framework_arrays(), 0);
    const Case cases[] = {
        sizes("app_state", app_state, 1),           sizes("touch_state", touch_state, 5),
        sizes("face_uv_table", face_uv_table, 8),   sizes("media_list", media_list, 99),
        sizes("spare_list", spare_list, 2),         sizes("menu_entry_list", menu_entry_list, 50),
        sizes("text_label_list", text_label_list, 99), sizes("widget_list", widget_list, 199),
        sizes("font_list", font_list, 9),           sizes("key_state_table", key_state_table, 255),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.dims, 1);
        EXPECT_EQ(c.size0, c.records);
        EXPECT_EQ(c.size1, 0);
        EXPECT_EQ(c.size2, 0);
        EXPECT_EQ(c.size3, 0);
    }
}

class AltStartup : public BoardTest {};

TEST_F(AltStartup, StartsThePlatformAndClearsTheErrorStateWithoutEnteringTheProgram) {
    plat_settings = PlatSettings{};
    // Values other than 0 show that the three error fields are really cleared. The socket gets one
    // too, but as a marker that has to survive.
    plat_current_line = 12;
    plat_error_line = 34;
    plat_error_code = 9;
    pop3_socket = 5;
    EXPECT_EQ(alt_startup_hook(nullptr), 1);
    EXPECT_EQ(plat_settings.screen_width, 240);
    EXPECT_EQ(plat_settings.screen_height, 320);
    EXPECT_STREQ(plat_settings.app_name.c_str(), "Tembrel");
    EXPECT_EQ(plat_current_line, 0);
    EXPECT_EQ(plat_error_line, 0);
    EXPECT_EQ(plat_error_code, 0);
    EXPECT_EQ(pop3_socket, 5) << "the program's own start is not run";
    // Asked from the platform and not from the settings, which shows that the display was started
    // with them and not just that they were filled in.
    float w = 0, h = 0;
    plat_screen_size(w, h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
}

class FrameLoop : public BoardTest {
  protected:
    static std::string shot_name(int n) { return "qelvot_screenshot_" + std::to_string(n) + ".png"; }
    std::vector<std::string> shots_in_media() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/Media")) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no fixed order. Sorting is by text, so number 11 comes before 7
        // and 9.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FrameLoop, CursorUpSavesAShotEveryFrameAndButtonTwoEndsAfterItsFrame) {
    // Cursor up from frame 1 to frame 4; in frame 4 the second button goes
    // down as well. A number drawn twice saves over the earlier file.
    start_board("--fixed-step --script " +
                write_script("1 keydown 200\n4 move 120 200\n4 press 2\n5 keyup 200\n"));
    plat_set_current_dir(PlatStr("/"));
    setup_environment();
    app_state.at(0).platform_name = "IPHONE";  // so that the log lines can be seen
    // One number for each of the four frames. The repeated 7 writes to the same file twice, so
    // four shots leave three files.
    const int draws[] = {7, 7, 9, 11};
    plat_test_script_random(draws, 4);
    // Only the difference is checked later, so frames presented during the start do not count.
    const int presented = plat_test_frames_presented();

    testing::internal::CaptureStdout();
    // The key release is scripted for frame 5, which is never reached: the button pressed in frame
    // 4 ends the program once that frame has been presented.
    EXPECT_THROW(board_main_loop(), ProgramEnded) << "the loop ends by ending the program";
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(plat_test_frames_presented() - presented, 4) << "the frame of the button is finished, no other follows";
    EXPECT_EQ(app_running, 0);
    EXPECT_EQ(shots_in_media(), (std::vector<std::string>{shot_name(11), shot_name(7), shot_name(9)}));
    int saved = 0;
    // Each search starts one character behind the last match, so no message is counted twice. The
    // count is 4 and not 3, because overwriting a file is reported as well.
    for (size_t at = out.find("{Screen shot saved.}\n"); at != std::string::npos;
         at = out.find("{Screen shot saved.}\n", at + 1)) {
        ++saved;
    }
    EXPECT_EQ(saved, 4) << out;
}

}  // namespace
