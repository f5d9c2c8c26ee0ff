/*
 * Holds the letter shapes as text grids and answers questions about them in cells, leaving the
 * drawing to the caller. glyph_for searches the table, and word_columns adds up the widths it
 * finds, so both fail on a letter that has no shape.
 */
#include "tools/pixel_images/block_glyphs.h"

#include <cstring>
#include <stdexcept>

namespace pixel_images {

namespace {

// Lower-case letters sit on the same base line as the capital and use rows
// 2..6, with ascenders reaching row 0, so the name reads as a word rather
// than an acronym.
const block_glyph kGlyphs[] = {
    {'T', {"######",
           "######",
           "..##..",
           "..##..",
           "..##..",
           "..##..",
           "..##.."}},
    {'e', {".....",
           ".....",
           ".###.",
           "##.##",
           "#####",
           "##...",
           ".####"}},
    {'m', {"........",
           "........",
           "#######.",
           "##.##.##",
           "##.##.##",
           "##.##.##",
           "##.##.##"}},
    {'b', {"##...",
           "##...",
           "####.",
           "##.##",
           "##.##",
           "##.##",
           "####."}},
    {'r', {"....",
           "....",
           "##.#",
           "####",
           "##..",
           "##..",
           "##.."}},
    {'l', {"##.",
           "##.",
           "##.",
           "##.",
           "##.",
           "##.",
           ".##"}},
};

}  // namespace

// Only the first row is measured, and filled uses that width as the limit for every row.
int block_glyph::columns() const { return static_cast<int>(std::strlen(rows[0])); }

bool block_glyph::filled(int column, int row) const {
    // Cells outside the grid count as empty, and the check must come before the rows are indexed.
    if (row < 0 || row >= glyph_rows || column < 0 || column >= columns()) return false;
    return rows[row][column] == '#';
}

const block_glyph& glyph_for(char letter) {
    for (const block_glyph& glyph : kGlyphs)
        if (glyph.letter == letter) return glyph;
    throw std::invalid_argument(std::string("no block glyph for '") + letter + "'");
}

int word_columns(std::string_view word) {
    int columns = 0;
    for (char letter : word) columns += glyph_for(letter).columns();
    // Gaps lie only between letters: "bl" takes 5 + 3 + 1 = 9 columns. An empty word is 0 wide,
    // not -1.
    if (!word.empty()) columns += static_cast<int>(word.size()) - 1;
    return columns;
}

}  // namespace pixel_images
