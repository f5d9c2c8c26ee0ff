// A reader of the data pool's image fragments, written apart from the
// generator so the tests check the committed files against the format itself
// rather than against the code that wrote them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pixel_text_reader {

struct fragment_item {
    bool is_text = false;
    float value = 0;
    std::string text;
};

// The items of a fragment file (one `{value, nullptr},` or `{0, "text"},` per
// line); empty with `error` set when a line is neither.
struct fragment {
    std::vector<fragment_item> items;
    std::string error;
};
fragment parse_fragment(const std::string& file_text);

struct decoded_image {
    int width = 0;
    int height = 0;
    std::vector<std::string> lines;       // the pixel lines, without the end line
    std::vector<std::uint32_t> pixels;    // 0xAABBGGRR, row by row
    std::string error;                    // empty when the image is well formed

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes width, height, pixel lines and end line. Each line must hold whole
// tokens in upper-case hex, and the pixels must add up to width x height.
decoded_image decode_image(const fragment& block);

std::optional<std::string> read_file(const std::string& path);

}  // namespace pixel_text_reader
