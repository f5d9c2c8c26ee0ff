// Reads PNG files with libpng, apart from the program's own image code, so the
// tests look at the pictures the program wrote the way any other reader would.
#pragma once

#include <string>
#include <vector>

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // three bytes per pixel, row by row
    std::string error;               // empty when the file was read

    bool ok() const { return error.empty(); }
    Rgb at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Any PNG the library reads, converted to 8-bit RGB (alpha, if any, composed
// over black).
RgbPicture read_png_rgb(const std::string& path);
