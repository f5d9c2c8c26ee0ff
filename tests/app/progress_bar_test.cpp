// The progress bar read back from the back buffer: the light track from
// (60, 155), 120 x 10, and the dark part, truncated, over it.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/progress_bar.h"
#include "support/display_fixture.h"

namespace {

constexpr int kClear = 0x785028;
constexpr int kTrack = 0xEEEEEE, kFilled = 0x555555;

class ProgressBar : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The struct keyword is needed because the array of the same name hides the type.
        struct app_state& s = app_state.at(0);
        s.screen_width = 240;
        s.screen_height = 320;
        // The track is centred on these values: 60 + 60 = 120 and 155 + 5 = 160.
        s.half_width = 120;
        s.half_height = 160;
    }
};

TEST_F(ProgressBar, TheDarkPartCoversTheTruncatedFractionOfTheTrack) {
    struct Case {
        float progress;
        int dark_from, dark_to;  // dark pixels x in [from, to)
    };
    // The width is progress times 120, cut towards zero: 0.999 gives 119.88, so 119 pixels up to
    // 179. Progress is not clamped: 1.5 gives 180 pixels, past the track to the screen edge, and
    // -0.25 gives -30, drawn to the left from 60. -0.004 gives -0.48, which becomes 0; rounding
    // down would give -1.
    const Case cases[] = {
        {0, 60, 60},      {0.5f, 60, 120},   {0.999f, 60, 179}, {1, 60, 180},     {1.0f / 11, 60, 70},
        {1.5f, 60, 240},  {-0.25f, 30, 60},  {0.004f, 60, 60},  {-0.004f, 60, 60},
    };
    for (const Case& c : cases) {
        app_state.at(0).progress = c.progress;
        plat_set_clear_colour(kClear);
        plat_set_alpha(0);
        EXPECT_EQ(draw_progress_bar(), 0);
        // Two rows above and two below the track are read as well, to catch a bar that is too tall
        // or shifted.
        for (int y = 153; y <= 166; ++y) {
            for (int x = 0; x < 240; ++x) {
                int want = kClear;
                if (y >= 155 && y < 165) {
                    if (x >= c.dark_from && x < c.dark_to) {
                        want = kFilled;
                    } else if (x >= 60 && x < 180) {
                        want = kTrack;
                    }
                }
                ASSERT_TRUE(pixel_near(x, y, want)) << "progress " << c.progress;
            }
        }
    }
}

TEST_F(ProgressBar, ItDrawsWithTheBlendValueThatIsSet) {
    app_state.at(0).progress = 0.5f;
    // On black the track is just its own colour scaled: 238 x 127 / 255 = 118.
    plat_set_clear_colour(0);
    plat_set_alpha(-0.5f);
    draw_progress_bar();
    // The dark part over the half-blended track, each at strength 127.
    const int track = rgb(0xEE * 127 / 255, 0xEE * 127 / 255, 0xEE * 127 / 255);
    // Here 128 is the share left to the track: (85 x 127 + 118 x 128) / 255 = 101. At progress 0.5
    // the dark part ends at x 120, so 100 lies in it and 150 on the bare track.
    const int over = (0x55 * 127 + red_of(track) * 128) / 255;
    EXPECT_TRUE(pixel_near(100, 160, rgb(over, over, over), 2));
    EXPECT_TRUE(pixel_near(150, 160, track, 2));
}

}  // namespace
