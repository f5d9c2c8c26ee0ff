/*
 * Turns a fragment's text into items and the items into pixels, checking the format at each stage.
 * The text from read_file goes to parse_fragment, which accepts a line only as a number or a text
 * item, and its result goes to decode_image, which reads size, pixel lines and end line by
 * position. Format errors travel in the error string of the result, so callers must look at it
 * before they use the rest. Nothing is kept between calls.
 */
#include "pixel_text_reader.h"

#include <fstream>
#include <sstream>

namespace pixel_text_reader {

namespace {

// Reads exactly the given number of digits and refuses a token that runs past the end of the text.
// "12" gives 1, then 1 * 16 + 2 = 18. On failure out may already have been changed, so callers
// must drop it.
bool read_hex(const std::string& text, std::size_t at, int digits, std::uint32_t& out) {
    if (at + static_cast<std::size_t>(digits) > text.size()) return false;
    out = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[at + static_cast<std::size_t>(i)];
        std::uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return false;  // lower case is valid pixel text, but not our output
        out = out * 16 + digit;
    }
    return true;
}

bool parse_line(const std::string& line, fragment_item& item) {
    const std::string number_tail = ", nullptr},";
    const std::string text_head = "{0, \"";
    const std::string text_tail = "\"},";
    // The length check stops head and tail from sharing the same quote: {0, "}, matches both but
    // has 7 characters where 8 are needed.
    if (line.starts_with(text_head) && line.ends_with(text_tail) &&
        line.size() >= text_head.size() + text_tail.size()) {
        item.is_text = true;
        item.text = line.substr(text_head.size(), line.size() - text_head.size() - text_tail.size());
        // A quote or backslash would make the compiled string differ from the characters in the
        // file, so such text is refused.
        return item.text.find_first_of("\"\\") == std::string::npos;
    }
    if (line.starts_with("{") && line.ends_with(number_tail)) {
        const std::string number = line.substr(1, line.size() - 1 - number_tail.size());
        // Digits only: {68, nullptr}, yields 68, while a sign, a decimal point or an exponent is
        // rejected before stof sees it.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return false;
        item.value = std::stof(number);
        return true;
    }
    return false;
}

}  // namespace

fragment parse_fragment(const std::string& file_text) {
    fragment result;
    std::istringstream lines(file_text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        fragment_item item;
        if (!parse_line(line, item)) {
            // Drops the items read so far, so a faulty fragment cannot pass for a shorter good
            // one. An empty line is a fault too, though the newline that ends the last line adds
            // none.
            result.items.clear();
            result.error = "line " + std::to_string(number) + " is not an item: " + line.substr(0, 40);
            return result;
        }
        result.items.push_back(item);
    }
    return result;
}

decoded_image decode_image(const fragment& block) {
    decoded_image image;
    const auto fail = [&image](const std::string& why) {
        image.error = why;
        return image;
    };
    const std::vector<fragment_item>& items = block.items;
    if (items.size() < 4) return fail("fewer than four items");
    if (items[0].is_text || items[1].is_text) return fail("width or height is not a number");
    image.width = static_cast<int>(items[0].value);
    image.height = static_cast<int>(items[1].value);
    // Comparing the integer with the stored float rejects fractions, which the cast would silently
    // cut off.
    if (image.width <= 0 || image.height <= 0 || image.width != items[0].value ||
        image.height != items[1].value)
        return fail("width and height must be whole numbers above 0");
    if (!items.back().is_text || items.back().text != "--------") return fail("no end line last");

    const std::size_t expected = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 2; i + 1 < items.size(); ++i) {
        if (!items[i].is_text) return fail("a number among the pixel lines");
        const std::string& line = items[i].text;
        image.lines.push_back(line);
        std::size_t at = 0;
        while (at < line.size()) {
            std::uint32_t count = 1;
            std::uint32_t pixel = 0;
            // A run token has 13 characters: a star, four digits of count and eight of pixel.
            // *0003FF000000 adds three pixels of 0xFF000000. A token without the star is one pixel
            // in eight digits.
            if (line[at] == '*') {
                if (!read_hex(line, at + 1, 4, count) || !read_hex(line, at + 5, 8, pixel))
                    return fail("broken run token in line " + std::to_string(i - 1));
                at += 13;
            } else {
                if (!read_hex(line, at, 8, pixel))
                    return fail("broken pixel token in line " + std::to_string(i - 1));
                at += 8;
            }
            // Checked before the insert, so one run, which can count up to 65535, never grows the
            // vector beyond the picture's size.
            if (image.pixels.size() + count > expected) return fail("more pixels than width x height");
            image.pixels.insert(image.pixels.end(), count, pixel);
        }
    }
    if (image.pixels.size() != expected) return fail("fewer pixels than width x height");
    return image;
}

std::optional<std::string> read_file(const std::string& path) {
    // Binary mode keeps line endings as stored, so a carriage return reaches parse_line and is
    // refused there.
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace pixel_text_reader
