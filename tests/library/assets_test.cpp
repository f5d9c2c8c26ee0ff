// Assets by name: real image and sound files in the device root, the sprite
// and sound numbers they land in, and the date word of a fixed local time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "library/assets.h"
#include "library/library_fixture.h"
#include "support/wav_writer.h"

namespace {

// Each test puts files in the device root or fixes the clock, sets the globals the routine reads,
// and compares its answer with what the platform then holds. The loaders share two counters, one
// for sprites and one for sounds, and answer the number one above the counter. SetUp makes the
// root the current folder, so bare names such as "here" are found there.
class Assets : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A fatal failure in the base's SetUp only leaves that function, so without this check the
        // rest would run on a half-built fixture.
        if (HasFatalFailure()) return;
        plat_set_current_dir(PlatStr("\\"));
    }

    // Calls the routine with the platform named "IPHONE", where log lines are
    // written; answers the lines.
    template <class Call>
    std::string logged(Call call) {
        // The name stays "IPHONE" for the rest of the test. GoogleTest holds one stdout capture at
        // a time, so calls of this helper must not nest.
        app_state.at(0).platform_name = "IPHONE";
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }
    void write_sound(const std::string& device_path) {
        write_device_file(device_path, wav_writer::wav_file(std::vector<int16_t>(2205, 2000)));
    }
};

int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    // The search resumes one character after each find, so overlapping pieces count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST_F(Assets, TheScreenWidthChoosesTheSmallOrTheLargeImage) {
    write_device_file("/pic_small.png", solid_png(4, 3, 255, 0, 0));
    write_device_file("/pic_large.png", solid_png(8, 6, 0, 0, 255));
    struct Case {
        float width;
        float expected_width;
    };
    // The widths 499.9 and 500 stand either side of the switch: below 500 the 4 pixel image loads,
    // from 500 on the 8 pixel one.
    const Case cases[] = {{240, 4}, {499.9f, 4}, {500, 8}, {800, 8}};
    float expected_sprite = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen width " << c.width);
        app_state.at(0).screen_width = c.width;
        float sprite = -1;
        EXPECT_EQ(logged([&] { sprite = load_sized_image(PlatStr("/pic")); }), "");
        // Loading the same picture again takes a fresh number, so the four cases answer 1, 2, 3
        // and 4.
        expected_sprite = expected_sprite + 1;
        EXPECT_EQ(sprite, expected_sprite);
        float w = 0, h = 0;
        plat_sprite_size(static_cast<int>(sprite), w, h);
        EXPECT_EQ(w, c.expected_width);
    }
    EXPECT_EQ(plat_error_code, 0);
}

TEST_F(Assets, AMissingImageIsLoggedOnceAndStillUsesUpItsNumber) {
    app_state.at(0).screen_width = 240;
    sprite_number_counter = 10;
    float sprite = 0;
    const std::string out = logged([&] { sprite = load_sized_image(PlatStr("gone")); });
    EXPECT_EQ(sprite, 11);
    EXPECT_EQ(count_of(out, "{NOT FOUND: "), 1) << out;
    EXPECT_NE(out.find("{NOT FOUND: gone_small.png}\n"), std::string::npos) << out;
    EXPECT_EQ(plat_error_code, 3) << "the load was still tried";
    float w = -1, h = -1;
    plat_sprite_size(11, w, h);
    // The width was -1 before the call, so 0 shows that sprite 11 was looked up and holds no
    // image.
    EXPECT_EQ(w, 0);
    write_device_file("/here_small.png", solid_png(2, 2, 0, 255, 0));
    EXPECT_EQ(load_sized_image(PlatStr("here")), 12);
}

TEST_F(Assets, SoundsComeFromTheMediaFolderTextAsItStands) {
    write_sound("/Media/beep.wav");
    // This file is what "Media" and "beep.wav" give when joined without a separator.
    write_sound("/Mediabeep.wav");
    app_state.at(0).media_folder = "/Media/";
    sound_number_counter = 4;
    const float first = load_media_sound(PlatStr("beep"));
    EXPECT_EQ(first, 5);
    const int channel = plat_play_sound(5, 0, 1);
    EXPECT_GE(channel, 2);
    EXPECT_LE(channel, 9);
    // Without a separator of its own the folder's name runs into the file's.
    app_state.at(0).media_folder = "Media";
    EXPECT_EQ(load_media_sound(PlatStr("beep")), 6);
    EXPECT_NE(plat_play_sound(6, 0, 1), 65535) << "Mediabeep.wav in the current folder";
}

TEST_F(Assets, SoundNumbersFollowOneAnotherAlsoWhenTheFileIsMissing) {
    app_state.at(0).media_folder = "/Media/";
    std::string out = logged([&] {
        EXPECT_EQ(load_media_sound(PlatStr("none")), 1);
        EXPECT_EQ(load_media_sound(PlatStr("none")), 2);
    });
    EXPECT_EQ(out, "") << "a missing sound is not logged";
    EXPECT_EQ(plat_play_sound(1, 0, 1), 65535) << "the number stays empty";
    EXPECT_EQ(sound_number_counter, 2);
}

TEST_F(Assets, TheDateWordIsTheDatePartOfTheTime) {
    // The year counts from 1900 and the month from 0, so 126, 11, 27 is 27 December 2026.
    const os_calendar_time fixed{126, 11, 27, 17, 26, 29};
    plat_test_set_local_time(&fixed);
    const PlatStr date = date_word();
    EXPECT_STREQ(date.c_str(), "2026-12-27");
    EXPECT_EQ(date.length, 10);
    // Month 0 and day 1 check that single digits are padded to two.
    const os_calendar_time early{70, 0, 1, 0, 0, 0};
    plat_test_set_local_time(&early);
    EXPECT_STREQ(date_word().c_str(), "1970-01-01");
}

}  // namespace
