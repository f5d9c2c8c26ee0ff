/*
 * Opens the display headless on top of the fresh device, compares pixels with a tolerance, and
 * builds image files in memory for tests to load. A test fills a TestImage pixel by pixel and
 * hands it to bmp_bytes or png_bytes, which write every header, length and checksum themselves.
 * That way a mistake in the platform's image code cannot hide behind the same mistake in the test
 * data.
 */
#include "support/display_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>

void DisplayTest::SetUp() {
    DeviceTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // display would start with no device folder.
    if (HasFatalFailure()) return;
    start("");
}

void DisplayTest::start(const std::string& options) {
    const PlatStr problem = plat_test_start_headless(options.c_str());
    // The starter answers with a problem text, and an empty one means success.
    ASSERT_STREQ(problem.c_str(), "") << "options: " << options;
    ASSERT_EQ(plat_test_display_is_headless(), 1);
}

std::string DisplayTest::write_script(const std::string& text) {
    const std::string path = root + "/input-script.txt";
    write_host_file(path, text);
    return path;
}

::testing::AssertionResult colour_near(int actual, int expected, int tolerance) {
    const int dr = std::abs(red_of(actual) - red_of(expected));
    const int dg = std::abs(green_of(actual) - green_of(expected));
    const int db = std::abs(blue_of(actual) - blue_of(expected));
    // A negative colour stands for no pixel. It needs its own check because the channel masks
    // would read -1 as 255, 255, 255, a perfect white.
    if (actual >= 0 && dr <= tolerance && dg <= tolerance && db <= tolerance) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "colour (r %d, g %d, b %d) is not within %d of (r %d, g %d, b %d)", red_of(actual),
                  green_of(actual), blue_of(actual), tolerance, red_of(expected), green_of(expected), blue_of(expected));
    return ::testing::AssertionFailure() << text << (actual < 0 ? " (no pixel)" : "");
}

::testing::AssertionResult pixel_near(int x, int y, int expected, int tolerance) {
    ::testing::AssertionResult r = colour_near(plat_test_read_pixel(x, y), expected, tolerance);
    // Text is added only to a failure; a success goes back as it is.
    if (!r) r << " at (" << x << ", " << y << ")";
    return r;
}

// The first call allocates the whole image as transparent black, so width and height must be set
// before it and not changed afterwards. The position is not checked against them.
void TestImage::set(int x, int y, int r, int g, int b, int a) {
    if (rgba.empty()) rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Four bytes a pixel, row after row: with width 4, the pixel at x 1, y 2 starts at (2 * 4 + 1)
    // * 4 = 36.
    unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = static_cast<unsigned char>(r);
    p[1] = static_cast<unsigned char>(g);
    p[2] = static_cast<unsigned char>(b);
    p[3] = static_cast<unsigned char>(a);
}

namespace {

// Lowest byte first, as BMP and deflate lengths need it: 54 in four bytes becomes 36 00 00 00 in
// hex.
void put_le(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Highest byte first, the order PNG uses for its numbers and zlib for its checksum.
void put_be32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The CRC-32 that PNG asks for, worked out bit by bit without a table.
uint32_t crc32_of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The length counts the data alone, while the checksum covers the type and the data; mixing these
// up makes the chunk invalid.
void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_be32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put_be32(out, crc32_of(body));
}

}  // namespace

// Needs an image with at least one pixel set, because rgba stays empty until then and the loops
// index into it.
std::string bmp_bytes(const TestImage& image) {
    // BMP rows are padded to a multiple of four bytes: width 3 has 9 bytes and takes 12, width 4
    // has 12 and needs no padding.
    const int row = (image.width * 3 + 3) / 4 * 4;
    const uint32_t data_size = static_cast<uint32_t>(row * image.height);
    std::string out = "BM";
    // The pixels start at 54, after a file header of 14 bytes and an info header of 40.
    put_le(out, 54 + data_size, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);  // BITMAPINFOHEADER
    put_le(out, static_cast<uint32_t>(image.width), 4);
    put_le(out, static_cast<uint32_t>(image.height), 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);
    put_le(out, data_size, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    // A positive height in the header means the bottom row is stored first.
    for (int y = image.height - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // BMP stores blue, green, red, the reverse of rgba.
            line += static_cast<char>(p[2]);
            line += static_cast<char>(p[1]);
            line += static_cast<char>(p[0]);
        }
        line.resize(static_cast<size_t>(row), '\0');
        out += line;
    }
    return out;
}

std::string png_bytes(const TestImage& image) {
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';  // filter: none
        raw.append(reinterpret_cast<const char*>(&image.rgba[static_cast<size_t>(y) * image.width * 4]),
                   static_cast<size_t>(image.width) * 4);
    }
    // The two-byte zlib header that must come before the deflate blocks.
    std::string z = "\x78\x01";
    // A stored block holds at most 65535 bytes because its length field has 16 bits, so longer
    // data is split. The test for at == 0 lets empty data still produce the one final block a
    // stream needs.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + n >= raw.size();
        // The lowest bit marks the final block, and the zero bits above it mean stored without
        // compression.
        z += static_cast<char>(last ? 1 : 0);
        put_le(z, static_cast<uint32_t>(n), 2);
        // The length is repeated with its bits flipped, as deflate demands: 5 is written 05 00 and
        // then FA FF.
        put_le(z, static_cast<uint32_t>(~n & 0xFFFF), 2);
        z.append(raw, at, n);
        at += n;
        if (last) break;
    }
    // Adler-32 over the uncompressed bytes, filter bytes included, closes the zlib stream; b goes
    // in the upper half.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put_be32(z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put_be32(header, static_cast<uint32_t>(image.width));
    put_be32(header, static_cast<uint32_t>(image.height));
    header += '\x08';  // bit depth
    header += '\x06';  // colour type: RGBA
    // Compression, filter and interlace methods, all 0: the standard ones and no interlacing.
    header += std::string(3, '\0');
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", "");
    return out;
}

std::string jpeg_quadrants_bytes() {
    static const unsigned char bytes[] = {
  0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01,
  0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43,
  0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02,
  0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04,
  0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06,
  0x07, 0x09, 0x08, 0x06, 0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0b, 0x08,
  0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08, 0x0b, 0x0c, 0x0b, 0x0a,
  0x0c, 0x09, 0x0a, 0x0a, 0x0a, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x02, 0x02,
  0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0a, 0x07, 0x06, 0x07,
  0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
  0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
  0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
  0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
  0x0a, 0x0a, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, 0x03,
  0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00,
  0x16, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x09, 0xff, 0xc4, 0x00,
  0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00, 0x17, 0x01,
  0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x0a, 0x08, 0xff, 0xc4, 0x00, 0x14,
  0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01,
  0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x17, 0xb2, 0x99, 0xfe,
  0x08, 0x6a, 0xa8, 0x4d, 0x7b, 0x79, 0x11, 0x66, 0x54, 0xe8, 0x07, 0xff,
  0xd9
    };
    // The size is passed along because the data contains zero bytes, at which a plain conversion
    // from a C string would stop.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}
