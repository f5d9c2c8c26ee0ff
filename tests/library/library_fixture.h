// The routine library on the headless display: the framework arrays sized as
// at start-up, every registry counter and number counter back at 0, the sound
// device closed (the next load opens it on SDL's silent driver), and helpers
// that make fonts and sprites of known sizes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "support/display_fixture.h"
#include "support/scoped_environment.h"

class LibraryTest : public DisplayTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A font image of 16 x 16 cells of cell_width x cell_height, each cell
    // filled with one ink colour, loaded into the font slot.
    void load_cell_font(int slot, int cell_width, int cell_height, int r = 255, int g = 255, int b = 255);
    // A font whose cell of code c is filled with the colour (red c, the given
    // green, blue 0), so printed text can be read back from the pixels.
    void load_code_font(int slot, int cell_width, int cell_height, int green);
    // Reads up to max_count characters printed at x, y in a code font of that
    // cell size and green, stopping at the first cell of another green.
    static std::string read_code_text(int x, int y, int cell_width, int cell_height, int green, int max_count = 16);
    // A sprite of one colour (0xAABBGGRR pixels).
    static void solid_sprite(int sprite, int width, int height, unsigned pixel);
    // The error log shows a bounds report and the end with error 9.
    ::testing::AssertionResult ended_out_of_bounds() const;
    // Writes the PNG (or any bytes) as a device file; answers the device path.
    std::string write_device_file(const std::string& device_path, const std::string& bytes);

  private:
    ScopedEnvironment environment_;
};

// A picture of one colour, as PNG bytes.
std::string solid_png(int width, int height, int r, int g, int b);
