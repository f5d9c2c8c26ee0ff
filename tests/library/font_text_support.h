// Font strips for the library's bitmap-font tests: every frame of a strip is a
// 2 x 2 block whose red channel is the character code and whose green channel
// names the strip, so a row of the screen can be read back as the characters
// drawn there and the strips they came from.
#pragma once

#include <string>
#include <vector>

#include "support/display_fixture.h"

// One character found on a row: where its block starts, its code, its strip.
struct DrawnChar {
    int x;
    int code;
    int strip;
};

// A strip of 256 frames of 2 x 2 pixels, coloured (code, 10 x strip, 200).
std::string coded_strip_image(int strip);
// A font image of 16 x 16 cells of 8 x 10 pixels (its pictures are not used).
std::string cells_8x10_font_image();

// Writes the strip into the device root and loads it as an animation strip
// into the sprite number; false when it could not be loaded.
bool load_coded_strip(const std::string& root, int strip, int sprite);
// Loads a font of 8 x 10 cells into the font slot; false when it failed.
bool load_cells_8x10_font(const std::string& root, int slot);

// The characters drawn on row y between x 0 and 239 (pixels of blue 200).
std::vector<DrawnChar> drawn_chars(int y);
// The characters of a row as text, and the strips as digits.
std::string drawn_text(int y);
std::string drawn_strips(int y);
