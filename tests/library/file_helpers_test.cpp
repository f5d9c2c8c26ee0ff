// The text file written when missing and the screenshot on the release of
// pointer 0's second button, as files in the temporary device root.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "library/file_helpers.h"
#include "support/display_fixture.h"
#include "support/png_reader.h"

namespace {

class TextFileIfMissing : public DeviceTest {};

TEST_F(TextFileIfMissing, AMissingFileIsWrittenWithTheContentExactly) {
    EXPECT_EQ(write_text_file_if_missing(PlatStr("\\settings.txt"), PlatStr("volume=7\nname=x")), 0);
    EXPECT_EQ(read_host_file(host_path("\\settings.txt")), "volume=7\nname=x");
}

TEST_F(TextFileIfMissing, AnExistingFileIsLeftUntouched) {
    write_host_file(host_path("\\settings.txt"), "kept");
    write_text_file_if_missing(PlatStr("\\settings.txt"), PlatStr("replaced"));
    EXPECT_EQ(read_host_file(host_path("\\settings.txt")), "kept");
    // Empty content takes the same path and must not truncate the file that is already there.
    write_text_file_if_missing(PlatStr("\\settings.txt"), PlatStr(""));
    EXPECT_EQ(read_host_file(host_path("\\settings.txt")), "kept");
}

TEST_F(TextFileIfMissing, AnEmptyContentMakesAnEmptyFile) {
    write_text_file_if_missing(PlatStr("\\empty.txt"), PlatStr(""));
    ASSERT_TRUE(host_file_exists(host_path("\\empty.txt")));
    EXPECT_EQ(read_host_file(host_path("\\empty.txt")), "");
}

TEST_F(TextFileIfMissing, ARelativePathLiesUnderTheCurrentFolder) {
    // The name passed below has no leading backslash, so it resolves against this folder instead
    // of the device root.
    plat_set_current_dir(PlatStr("\\Temp"));
    write_text_file_if_missing(PlatStr("note.txt"), PlatStr("hello"));
    EXPECT_EQ(read_host_file(host_path("\\Temp\\note.txt")), "hello");
}

TEST_F(TextFileIfMissing, AFileThatCannotBeCreatedEndsTheProgramAtTheWrite) {
    EXPECT_THROW(write_text_file_if_missing(PlatStr("\\no such folder\\x.txt"), PlatStr("text")), ProgramEnded);
    // The log is read after the exception has been caught, so the message must have been written
    // before the program end was thrown.
    EXPECT_NE(error_log().find("end of program: 0003 no such file"), std::string::npos) << error_log();
}

// The folder is missing here too, yet nothing is thrown. A failed creation therefore goes
// unnoticed until there is text to write.
TEST_F(TextFileIfMissing, AnEmptyContentForAFileThatCannotBeCreatedRaisesNothing) {
    EXPECT_NO_THROW(write_text_file_if_missing(PlatStr("\\no such folder\\x.txt"), PlatStr("")));
    EXPECT_FALSE(host_file_exists(host_path("\\no such folder\\x.txt")));
}

// Sets the button state of pointer 0 directly, so each test chooses the current and previous
// levels without input events or frames passing.
class ScreenshotOnRelease : public DisplayTest {
  protected:
    static void buttons(float now, float before) {
        // The struct keyword is needed because the global array has the same name as its type. The
        // reference makes the writes reach that array.
        struct touch_state& t = touch_state.at(0);
        t.button2 = now;
        t.prev_button2 = before;
    }
};

TEST_F(ScreenshotOnRelease, OnlyTheFrameOfTheReleaseSavesAPicture) {
    struct Step {
        float now, before;
        bool saves;
    };
    // Press, hold, release, idle, then press and release again. Only 0 now with 1 before saves,
    // and the second release shows that an earlier save does not block a later one.
    const Step steps[] = {{1, 0, false}, {1, 1, false}, {0, 1, true}, {0, 0, false}, {1, 0, false}, {0, 1, true}};
    int step = 0;
    for (const Step& s : steps) {
        ++step;
        // Each step has its own file name, so a picture saved by step 3 cannot be mistaken for one
        // saved later.
        const std::string name = "shot" + std::to_string(step) + ".png";
        buttons(s.now, s.before);
        EXPECT_EQ(screenshot_on_release(PlatStr(name.c_str())), 0);
        EXPECT_EQ(host_file_exists(host_path(("\\" + name).c_str())), s.saves) << "step " << step;
    }
}

TEST_F(ScreenshotOnRelease, ThePictureHoldsTheBackBuffer) {
    plat_set_clear_colour(0x203040);
    // The rectangle is 30 wide and 40 high, so it covers x 10 to 39 and y 20 to 59. Colours are
    // 0x00BBGGRR, so 0x0000FF is read back from the PNG as (255, 0, 0).
    plat_fill_rect(10, 20, 30, 40, 0x0000FF);
    buttons(0, 1);
    screenshot_on_release(PlatStr("picture.png"));
    const RgbPicture p = read_png_rgb(host_path("\\picture.png"));
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.width, 240);
    EXPECT_EQ(p.height, 320);
    EXPECT_EQ(p.at(15, 25), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.at(39, 59), (Rgb{255, 0, 0}));
    // One pixel past the last corner in both directions, where the clear colour must show with its
    // channels in RGB order.
    EXPECT_EQ(p.at(40, 60), (Rgb{0x40, 0x30, 0x20}));
    EXPECT_EQ(p.at(200, 300), (Rgb{0x40, 0x30, 0x20}));
}

TEST_F(ScreenshotOnRelease, AFailedSaveIsIgnored) {
    buttons(0, 1);
    EXPECT_EQ(screenshot_on_release(PlatStr("\\no such folder\\shot.png")), 0);
    EXPECT_FALSE(host_file_exists(host_path("\\no such folder\\shot.png")));
}

}  // namespace
