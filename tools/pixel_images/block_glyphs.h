// A hand-made blocky letter set, just the letters of the program's name: each
// glyph is a grid of cells seven rows high, drawn as scaled-up squares so the
// title compresses into long runs and suits a retro sound toy.
#pragma once

#include <string_view>
#include <vector>

namespace pixel_images {

inline constexpr int glyph_rows = 7;

struct block_glyph {
    char letter;
    // One string per cell row, '#' for a filled cell; all rows one width.
    const char* rows[glyph_rows];

    int columns() const;
    bool filled(int column, int row) const;
};

// The glyph of a letter; throws std::invalid_argument for letters not drawn.
const block_glyph& glyph_for(char letter);

// Width in cells of a word set with one empty cell column between letters.
int word_columns(std::string_view word);

}  // namespace pixel_images
