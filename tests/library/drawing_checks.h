// Helpers for the library's drawing tests: a cleared screen, counts and
// snapshots of back-buffer pixels, sprites of known colours, and looks along
// a ray from a centre.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/plat.h"
#include "support/display_fixture.h"

namespace drawing_checks {

constexpr int kBackground = 0x203040;
constexpr int kRed = 0x0000FF;
constexpr int kGreen = 0x00FF00;
constexpr int kBlue = 0xFF0000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kYellow = 0x00FFFF;

inline void clear_screen(int colour = kBackground) {
    plat_set_alpha(0);
    plat_set_clear_colour(colour);
}

// Pixels in [x0, x1) x [y0, y1) within tolerance of the colour.
inline int count_colour(int x0, int y0, int x1, int y1, int colour, int tolerance = 0) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (colour_near(plat_test_read_pixel(x, y), colour, tolerance)) ++n;
        }
    }
    return n;
}

// Pixels of the whole screen that are not the colour.
inline int count_other_than(int colour) {
    return 240 * 320 - count_colour(0, 0, 240, 320, colour);
}

// The drawing covers the box [x0, x1) x [y0, y1) of the screen to within a
// pixel at its edges: everything a pixel inside is drawn, nothing a pixel
// outside is.
inline ::testing::AssertionResult covers_box(int x0, int y0, int x1, int y1) {
    int missing = 0, stray = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            const bool drawn = plat_test_read_pixel(x, y) != kBackground;
            const bool inside = x >= x0 + 1 && x < x1 - 1 && y >= y0 + 1 && y < y1 - 1;
            const bool outside = x < x0 - 1 || x >= x1 + 1 || y < y0 - 1 || y >= y1 + 1;
            if (inside && !drawn) ++missing;
            if (outside && drawn) ++stray;
        }
    }
    if (missing == 0 && stray == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << missing << " pixels inside the box not drawn, " << stray
                                         << " pixels outside it drawn";
}

inline std::vector<int> snapshot(int x0, int y0, int x1, int y1) {
    std::vector<int> pixels;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) pixels.push_back(plat_test_read_pixel(x, y));
    }
    return pixels;
}

// An opaque sprite of size x size pixels, its quadrants top-left, top-right,
// bottom-left and bottom-right in the given 0x00BBGGRR colours.
inline void quadrant_sprite(int sprite, int size, int top_left, int top_right, int bottom_left, int bottom_right) {
    PlatArr<int> pixels;
    pixels.dim(size * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool right = x >= size / 2;
            const bool bottom = y >= size / 2;
            const int c = bottom ? (right ? bottom_right : bottom_left) : (right ? top_right : top_left);
            pixels.at(y * size + x) = static_cast<int>(0xFF000000u | static_cast<unsigned>(c));
        }
    }
    ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, size, size), 1);
}

inline void solid_sprite(int sprite, int width, int height, int colour) {
    PlatArr<int> pixels;
    pixels.dim(width * height);
    for (int i = 0; i < width * height; ++i) pixels.at(i) = static_cast<int>(0xFF000000u | static_cast<unsigned>(colour));
    ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, width, height), 1);
}

// Whether any pixel within one pixel of the ray from (cx, cy) at the angle
// (degrees, 90 pointing down), between the two distances, has the colour.
inline bool colour_along_ray(float cx, float cy, float angle, float from, float to, int colour) {
    const double a = angle * 3.14159265358979 / 180.0;
    for (double d = from; d <= to; d += 0.25) {
        const int px = static_cast<int>(std::floor(cx + d * std::cos(a)));
        const int py = static_cast<int>(std::floor(cy + d * std::sin(a)));
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                if (plat_test_read_pixel(px + ox, py + oy) == colour) return true;
            }
        }
    }
    return false;
}

}  // namespace drawing_checks
