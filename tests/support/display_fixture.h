// A fresh device with the display open headless (SDL's dummy driver, the
// software renderer), and helpers to look at pixels and to write image files
// byte by byte, independently of the platform's own image code.
#pragma once

#include <string>
#include <vector>

#include "support/device_fixture.h"

class DisplayTest : public DeviceTest {
  protected:
    void SetUp() override;
    // Starts the display afresh with platform options ("--script F --frames 3").
    void start(const std::string& options);
    // Writes an input script into the device folder; answers its host path.
    std::string write_script(const std::string& text);
};

// 0x00BBGGRR colour channels.
inline int red_of(int c) { return c & 0xFF; }
inline int green_of(int c) { return (c >> 8) & 0xFF; }
inline int blue_of(int c) { return (c >> 16) & 0xFF; }
inline int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Each channel of actual within tolerance of expected.
::testing::AssertionResult colour_near(int actual, int expected, int tolerance);
// The pixel of the current target at x, y is near the colour.
::testing::AssertionResult pixel_near(int x, int y, int expected, int tolerance = 0);

// Pixels as R, G, B, A bytes, rows top down.
struct TestImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    void set(int x, int y, int r, int g, int b, int a = 255);
};
// A BMP of 24-bit pixels (alpha dropped), bottom-up rows as the format has them.
std::string bmp_bytes(const TestImage& image);
// A PNG of 8-bit R, G, B, A pixels in uncompressed deflate blocks.
std::string png_bytes(const TestImage& image);
// A 16 x 16 JPEG (made once with an image tool): the top left 8 x 8 red, the
// top right 8 x 8 blue, the bottom half green.
std::string jpeg_quadrants_bytes();
