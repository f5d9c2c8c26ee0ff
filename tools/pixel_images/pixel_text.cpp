/*
 * Turns a picture's pixels into text tokens and spreads them over a fixed number of lines.
 * encode_pixel_lines chains the two steps: pixel_tokens scans the pixels once into runs, then
 * break_lines searches for the most even grouping and joins each group into a line. The lines put
 * end to end give back the token sequence unchanged. No state outlives a call, and a grouping that
 * cannot be found surfaces as an exception.
 */
#include "tools/pixel_images/pixel_text.h"

#include <limits>
#include <stdexcept>

namespace pixel_images {

namespace {

// Fills from the last digit backwards, so small values keep leading zeros: 0x2A with 4 digits
// gives "002A". Bits above the requested digits are dropped, so a count written with 4 digits must
// not exceed 0xFFFF.
std::string hex_digits(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return text;
}

std::string run_token(std::uint32_t count, std::uint32_t pixel) {
    if (count == 1) return hex_digits(pixel, 8);
    std::string token(1, '*');
    token += hex_digits(count, 4);
    token += hex_digits(pixel, 8);
    return token;
}

}  // namespace

std::vector<std::string> pixel_tokens(const rgba_image& image) {
    constexpr std::uint32_t kLongestRun = 0xFFFF;
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < image.pixels.size()) {
        const std::uint32_t pixel = image.pixels[i];
        std::uint32_t count = 0;
        // The cap closes a run before it outgrows its four count digits, and the outer loop opens
        // another for the same pixel: 70000 equal pixels give the counts FFFF and 1171.
        while (i < image.pixels.size() && image.pixels[i] == pixel && count < kLongestRun) {
            ++count;
            ++i;
        }
        tokens.push_back(run_token(count, pixel));
    }
    return tokens;
}

std::vector<std::string> break_lines(const std::vector<std::string>& tokens, int line_count,
                                     int shortest, int longest) {
    // Choose the break points by dynamic programming over (lines made, tokens
    // used), minimising the squared distance of each line from the mean
    // length; greedy filling tends to leave a short or overlong last line.
    const int n = static_cast<int>(tokens.size());
    if (line_count <= 0 || n < line_count)
        throw std::runtime_error("too few tokens for the line count");
    std::vector<long> prefix(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        prefix[static_cast<std::size_t>(i) + 1] = prefix[static_cast<std::size_t>(i)] +
                                                  static_cast<long>(tokens[static_cast<std::size_t>(i)].size());
    const double mean = static_cast<double>(prefix.back()) / line_count;

    constexpr double kNone = std::numeric_limits<double>::infinity();
    const auto idx = [n](int lines, int used) {
        return static_cast<std::size_t>(lines) * static_cast<std::size_t>(n + 1) +
               static_cast<std::size_t>(used);
    };
    std::vector<double> cost(static_cast<std::size_t>(line_count + 1) * (n + 1), kNone);
    std::vector<int> from(cost.size(), -1);
    // Only zero lines over zero tokens starts out reachable, which forces the first line to begin
    // at token 0.
    cost[idx(0, 0)] = 0.0;
    for (int lines = 1; lines <= line_count; ++lines) {
        for (int used = lines; used <= n; ++used) {
            // Walk back over the candidate starts of the last line while it
            // stays short enough.
            for (int start = used - 1; start >= lines - 1; --start) {
                const long length = prefix[static_cast<std::size_t>(used)] -
                                    prefix[static_cast<std::size_t>(start)];
                // Lengths grow as the start moves back, so a line that is too long ends the
                // search, while one too short lets it go on.
                if (length > longest) break;
                if (length < shortest) continue;
                const double before = cost[idx(lines - 1, start)];
                if (before == kNone) continue;
                // Token lengths 8, 8, 13, 13 on two lines have mean 21; if the limits allow, 16
                // and 26 win with cost 50, against 128 for 29 and 13.
                const double off = static_cast<double>(length) - mean;
                const double total = before + off * off;
                if (total < cost[idx(lines, used)]) {
                    cost[idx(lines, used)] = total;
                    from[idx(lines, used)] = start;
                }
            }
        }
    }
    if (cost[idx(line_count, n)] == kNone)
        throw std::runtime_error("the tokens do not fit the line count and lengths");

    std::vector<std::string> lines(static_cast<std::size_t>(line_count));
    int used = n;
    // Each stored start is also the end of the line before, so the lines are recovered from last
    // to first.
    for (int line = line_count; line >= 1; --line) {
        const int start = from[idx(line, used)];
        std::string text;
        for (int t = start; t < used; ++t) text += tokens[static_cast<std::size_t>(t)];
        lines[static_cast<std::size_t>(line) - 1] = std::move(text);
        used = start;
    }
    return lines;
}

std::vector<std::string> encode_pixel_lines(const rgba_image& image, int line_count) {
    return break_lines(pixel_tokens(image), line_count);
}

}  // namespace pixel_images
