// Pixel text: the compiled-in form of a picture. Pixels are written row by row
// as tokens, either one pixel ("AABBGGRR", 8 hex digits) or a run
// ("*" + 4-digit count + 8-digit value). Line breaks carry no meaning, so the
// encoder is free to spread the tokens over exactly as many lines as the data
// pool reserves for the picture.
#pragma once

#include "tools/pixel_images/rgba_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pixel_images {

// Every pixel line the program carries lies within these lengths.
inline constexpr int shortest_line = 74;
inline constexpr int longest_line = 393;
inline constexpr const char* end_line = "--------";

// The picture as tokens: runs of equal pixels in reading order (runs go on
// across rows), a run of one written as a lone pixel, longer runs as run
// tokens of at most 0xFFFF pixels each.
std::vector<std::string> pixel_tokens(const rgba_image& image);

// Groups the tokens, in order and unsplit, into exactly `line_count` lines,
// each between `shortest` and `longest` characters, as even in length as the
// tokens allow. Throws std::runtime_error when no such grouping exists.
std::vector<std::string> break_lines(const std::vector<std::string>& tokens, int line_count,
                                     int shortest = shortest_line, int longest = longest_line);

// The whole picture: its pixel lines, not counting width, height or end line.
std::vector<std::string> encode_pixel_lines(const rgba_image& image, int line_count);

}  // namespace pixel_images
