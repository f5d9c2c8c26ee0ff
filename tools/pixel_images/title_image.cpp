#include "tools/pixel_images/block_glyphs.h"
#include "tools/pixel_images/pictures.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace pixel_images {

namespace {

constexpr std::string_view kName = "Tembrel";

// The title is drawn 37 pixels left of the 240-wide screen's edge, so only
// columns 37..276 show; everything that matters is centred on that band.
constexpr int kVisibleLeft = 37;
constexpr int kVisibleWidth = 240;
constexpr int kVisibleCentre = kVisibleLeft + kVisibleWidth / 2;

constexpr int kCellWidth = 4;
constexpr int kCellHeight = 6;
constexpr int kLetterTop = 20;
constexpr int kShadowOffset = 3;

constexpr int kBarCount = 16;
constexpr int kBarWidth = 8;
constexpr int kBarGap = 4;
// The meter stands between the name and the rows where the board's progress
// bar is drawn over the title (rows 95..104), which stay plain bands.
constexpr int kBarBase = 90;        // row below the lowest segment
constexpr int kSegmentHeight = 3;
constexpr int kSegmentPitch = 4;    // a one-row gap between segments
constexpr int kMaxSegments = 5;

void fill_rect(rgba_image& image, int left, int top, int width, int height, std::uint32_t pixel) {
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, image.width);
    const int y1 = std::min(top + height, image.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) image.at(x, y) = pixel;
}

// Dark bands that brighten towards the middle and dim again, stepping every
// few rows: flat rows cost one run each, and the steps give the retro look.
void draw_background(rgba_image& image) {
    constexpr int kBand = 8;
    for (int y = 0; y < image.height; ++y) {
        const int band = y / kBand;
        const int bands = (image.height + kBand - 1) / kBand;
        const int from_middle = std::abs(2 * band - (bands - 1));
        const int level = 0x34 - from_middle * 0x1C / bands;
        fill_rect(image, 0, y, image.width, 1, grey(level));
    }
    // Thin rules frame the picture at top and bottom.
    fill_rect(image, 0, 5, image.width, 1, grey(0x70));
    fill_rect(image, 0, image.height - 6, image.width, 1, grey(0x70));
}

// Letter faces shade by cell row, bright on top, like embossed metal.
int letter_tone(int cell_row) { return 0xF4 - cell_row * 0x0E; }

void draw_word(rgba_image& image, int left, int top, bool shadow) {
    int column = 0;
    for (char letter : kName) {
        const block_glyph& glyph = glyph_for(letter);
        for (int row = 0; row < glyph_rows; ++row)
            for (int c = 0; c < glyph.columns(); ++c) {
                if (!glyph.filled(c, row)) continue;
                const int x = left + (column + c) * kCellWidth;
                const int y = top + row * kCellHeight;
                if (shadow)
                    fill_rect(image, x + kShadowOffset, y + kShadowOffset, kCellWidth, kCellHeight,
                              grey(0x0A));
                else
                    fill_rect(image, x, y, kCellWidth, kCellHeight, grey(letter_tone(row)));
            }
        column += glyph.columns() + 1;
    }
}

// A frozen level meter under the name: the sound-board motif. Heights follow a
// fixed pattern so the picture never changes between runs.
void draw_level_meter(rgba_image& image) {
    static constexpr int kHeights[kBarCount] = {2, 3, 4, 4, 5, 3, 3, 4, 4, 5, 4, 3, 3, 4, 3, 2};
    constexpr int kSpan = kBarCount * kBarWidth + (kBarCount - 1) * kBarGap;
    const int left = kVisibleCentre - kSpan / 2;
    for (int bar = 0; bar < kBarCount; ++bar) {
        const int x = left + bar * (kBarWidth + kBarGap);
        for (int segment = 0; segment < kHeights[bar]; ++segment) {
            const int y = kBarBase - (segment + 1) * kSegmentPitch + 1;
            // Upper segments glow brighter, as on a real meter running hot.
            const int level = 0x78 + segment * 0x84 / (kMaxSegments - 1);
            fill_rect(image, x, y, kBarWidth, kSegmentHeight, grey(level));
        }
    }
}

}  // namespace

rgba_image draw_title_image() {
    rgba_image image(title_width, title_height, grey(0));
    draw_background(image);
    const int word_width = word_columns(kName) * kCellWidth;
    const int left = kVisibleCentre - word_width / 2;
    draw_word(image, left, kLetterTop, true);
    draw_word(image, left, kLetterTop, false);
    draw_level_meter(image);
    return image;
}

}  // namespace pixel_images
