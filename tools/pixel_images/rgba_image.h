// A picture as the generator draws it: packed 32-bit pixels, row by row from
// the top left. The packing is the one pixel text stores (0xAABBGGRR), so the
// encoder can write the values as they are.
#pragma once

#include <cstdint>
#include <vector>

namespace pixel_images {

struct rgba_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    rgba_image() = default;
    rgba_image(int w, int h, std::uint32_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr std::uint32_t pack_pixel(int red, int green, int blue, int alpha) {
    return (static_cast<std::uint32_t>(alpha & 0xFF) << 24) |
           (static_cast<std::uint32_t>(blue & 0xFF) << 16) |
           (static_cast<std::uint32_t>(green & 0xFF) << 8) |
           static_cast<std::uint32_t>(red & 0xFF);
}

// Grey tones keep the pictures neutral, so the board's coloured overlays read
// true, and they can never match the title's transparent colour (yellow).
constexpr std::uint32_t grey(int level, int alpha = 0xFF) {
    return pack_pixel(level, level, level, alpha);
}

constexpr int red_of(std::uint32_t p) { return static_cast<int>(p & 0xFF); }
constexpr int green_of(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int blue_of(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int alpha_of(std::uint32_t p) { return static_cast<int>(p >> 24); }

}  // namespace pixel_images
