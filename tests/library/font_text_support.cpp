/*
 * Writes generated BMP strips and fonts into the device root, loads them, and decodes a row of the
 * screen back into characters. Red carries the code, green ten times the strip, and a blue of 200
 * marks a font pixel. The encoding in coded_strip_image and the decoding in drawn_chars must
 * therefore change together.
 */
#include "library/font_text_support.h"

#include <fstream>

std::string coded_strip_image(int strip) {
    TestImage image{32, 32, {}};
    for (int code = 0; code < 256; ++code) {
        // Frames run row by row, 16 to a row: code 65 is column 1 of row 4, so its block starts at
        // (2, 8).
        const int fx = (code % 16) * 2, fy = (code / 16) * 2;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) image.set(fx + x, fy + y, code, 10 * strip, 200);
        }
    }
    return bmp_bytes(image);
}

std::string cells_8x10_font_image() {
    TestImage image{128, 160, {}};
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 128; ++x) image.set(x, y, 255, 255, 255);
    }
    return bmp_bytes(image);
}

bool load_coded_strip(const std::string& root, int strip, int sprite) {
    const std::string file = "/strip" + std::to_string(strip) + ".bmp";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(root + file, std::ios::binary | std::ios::trunc) << coded_strip_image(strip);
    return plat_load_anim(PlatStr(file.c_str()), sprite, 2, 2) == 1;
}

bool load_cells_8x10_font(const std::string& root, int slot) {
    std::ofstream(root + "/cells.bmp", std::ios::binary | std::ios::trunc) << cells_8x10_font_image();
    return plat_load_font(PlatStr("/cells.bmp"), slot) == 1;
}

// Neighbouring pixels of one colour count as one character, so equal characters whose blocks touch
// would be read as one.
std::vector<DrawnChar> drawn_chars(int y) {
    std::vector<DrawnChar> out;
    for (int x = 0; x < 240; ++x) {
        const int p = plat_test_read_pixel(x, y);
        if (p < 0 || blue_of(p) != 200) continue;
        out.push_back({x, red_of(p), green_of(p) / 10});
        while (x + 1 < 240 && plat_test_read_pixel(x + 1, y) == p) ++x;
    }
    return out;
}

std::string drawn_text(int y) {
    std::string text;
    for (const DrawnChar& c : drawn_chars(y)) text += static_cast<char>(c.code);
    return text;
}

std::string drawn_strips(int y) {
    std::string strips;
    // One digit per character holds only for strips 0 to 9.
    for (const DrawnChar& c : drawn_chars(y)) strips += static_cast<char>('0' + c.strip);
    return strips;
}
