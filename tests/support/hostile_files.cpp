/*
 * Builds WAV, PNG, BMP and JPEG files as byte strings, appending each header field with put_le for
 * RIFF and BMP or put_be for PNG and JPEG. For a sound, a WavFormat from pcm, ima_adpcm or
 * ms_adpcm goes to wav_data for the samples and then, with them, to wav for the framing. PNG data
 * runs through deflated_repeats and png_chunk, which add the compression and the checksum. Sizes
 * are written as declared, so a header may claim far more than the bytes that follow.
 */
#include "support/hostile_files.h"

#include <zlib.h>

#include <vector>

#include "support/wav_writer.h"

namespace hostile {

namespace {

using wav_writer::put_le;

// Writes the highest of the low `bytes` bytes first, so 67 in two bytes becomes 00 43; anything
// above them is dropped.
void put_be(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool is_adpcm(const WavFormat& f) { return f.tag == 2 || f.tag == 0x11; }

// The coefficient pairs every MS ADPCM encoder writes.
const int16_t kMsCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// zlib's stream of `count` copies of `piece`, fed piece by piece so that a
// picture of many megabytes is never held whole.
std::string deflated_repeats(const std::string& piece, size_t count) {
    // Zeroed fields make zlib use its own allocator, and deflateInit reads them, so this must come
    // first.
    z_stream z{};
    deflateInit(&z, 9);
    std::string out;
    std::vector<unsigned char> buffer(1 << 16);
    // The extra round at i == count feeds no input and finishes the stream, so even a count of 0
    // gives a complete zlib stream.
    for (size_t i = 0; i <= count; ++i) {
        const bool last = i == count;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(piece.size());
        // A full buffer may mean that more output is waiting; only room left over shows that this
        // piece is used up and next_in may be set again.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

std::string bmp_header(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t colours,
                       uint32_t data_size) {
    // Pixel data starts after the 14 + 40 header bytes and the palette: 62 for two colours, 54 for
    // none. data_size is only declared here; the caller appends what data there is.
    const uint32_t offset = 54 + 4 * colours;
    std::string out = "BM";
    put_le(out, offset + data_size, 4);
    put_le(out, 0, 4);
    put_le(out, offset, 4);
    put_le(out, 40, 4);
    put_le(out, static_cast<uint32_t>(width), 4);
    put_le(out, static_cast<uint32_t>(height), 4);
    put_le(out, 1, 2);
    put_le(out, bits, 2);
    put_le(out, compression, 4);
    put_le(out, data_size, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, colours, 4);
    put_le(out, 0, 4);
    for (uint32_t i = 0; i < colours; ++i) put_le(out, i == 0 ? 0x000000u : 0xFFFFFFu, 4);
    return out;
}

}  // namespace

WavFormat pcm(uint32_t rate, uint16_t channels, uint16_t bits) {
    WavFormat f;
    f.tag = 1;
    f.channels = channels;
    f.rate = rate;
    f.bits = bits;
    // Bits are rounded up to whole bytes: 12 bits on 2 channels give 2 * 2 = 4.
    f.block_align = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    return f;
}

// A block starts with a header of header_bytes a channel holding
// header_frames frames; every other byte holds two 4-bit samples.
WavFormat adpcm(uint16_t tag, uint32_t rate, uint16_t channels, uint16_t block_align, int header_bytes,
                int header_frames) {
    WavFormat f;
    f.tag = tag;
    f.channels = channels;
    f.rate = rate;
    f.bits = 4;
    f.block_align = block_align;
    // Mono IMA blocks of 256 bytes give (256 - 4) * 2 / 1 + 1 = 505 frames; stereo MS blocks of
    // 1024 give (1024 - 14) * 2 / 2 + 2 = 1012. channels must not be 0, and the block must have
    // room for its headers.
    f.frames_per_block = static_cast<uint16_t>((block_align - header_bytes * channels) * 2 / channels + header_frames);
    return f;
}

WavFormat ima_adpcm(uint32_t rate, uint16_t channels, uint16_t block_align) {
    return adpcm(0x11, rate, channels, block_align, 4, 1);
}

WavFormat ms_adpcm(uint32_t rate, uint16_t channels, uint16_t block_align) {
    return adpcm(2, rate, channels, block_align, 7, 2);
}

std::string wav(const WavFormat& f, const std::string& data, int64_t riff_length, int64_t data_length) {
    std::string format;
    put_le(format, f.tag, 2);
    put_le(format, f.channels, 2);
    put_le(format, f.rate, 4);
    // The product is taken in 64 bits so that a huge rate does not wrap before the division. IMA
    // at 44100 with 256-byte blocks of 505 frames gives 22355; a zero frame count takes the plain
    // product instead of dividing by it.
    const uint64_t byte_rate = is_adpcm(f) && f.frames_per_block > 0
                                   ? uint64_t{f.rate} * f.block_align / f.frames_per_block
                                   : uint64_t{f.rate} * f.block_align;
    put_le(format, static_cast<uint32_t>(byte_rate), 4);
    put_le(format, f.block_align, 2);
    put_le(format, f.bits, 2);
    if (f.tag == 0x11) {
        put_le(format, 2, 2);
        put_le(format, f.frames_per_block, 2);
    } else if (f.tag == 2) {
        // The extension's 32 bytes are the frame count (2), the pair count (2) and seven pairs of
        // 4 bytes.
        put_le(format, 32, 2);
        put_le(format, f.frames_per_block, 2);
        put_le(format, 7, 2);
        for (const auto& pair : kMsCoefficients) {
            put_le(format, static_cast<uint16_t>(pair[0]), 2);
            put_le(format, static_cast<uint16_t>(pair[1]), 2);
        }
    }
    std::string body = "WAVEfmt ";
    put_le(body, static_cast<uint32_t>(format.size()), 4);
    body += format;
    body += "data";
    // Any negative length means the real size, so 0 can still be declared. The pad byte below is
    // not counted here but is in the RIFF length: 5 bytes of PCM data give a data length of 5 and
    // a RIFF length of 42.
    put_le(body, static_cast<uint32_t>(data_length >= 0 ? data_length : static_cast<int64_t>(data.size())), 4);
    body += data;
    if (data.size() % 2 != 0) body += '\0';
    std::string out = "RIFF";
    put_le(out, static_cast<uint32_t>(riff_length >= 0 ? riff_length : static_cast<int64_t>(body.size())), 4);
    return out + body;
}

std::string wav_data(const WavFormat& f, size_t bytes) {
    std::string out;
    out.reserve(bytes);
    if (!is_adpcm(f)) {
        // Each value is held for four bytes and climbs from 0x80 to 0x9F, starting over every 128
        // bytes.
        for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>(0x80 + (i / 4) % 32));
        return out;
    }
    // Needs a block_align above 0, as each round adds that many bytes.
    while (out.size() < bytes) {
        std::string block;
        for (int c = 0; c < f.channels; ++c) {
            if (f.tag == 0x11) put_le(block, 0, 4);  // predictor 0, step index 0, reserved
        }
        // MS headers are grouped by field, not by channel: 1 + 2 + 4 bytes a channel, the 7 that
        // ms_adpcm counts on.
        if (f.tag == 2) {
            for (int c = 0; c < f.channels; ++c) block += '\0';          // predictor index
            for (int c = 0; c < f.channels; ++c) put_le(block, 16, 2);  // delta
            for (int c = 0; c < 2 * f.channels; ++c) put_le(block, 0, 2);  // the two first samples
        }
        block.resize(f.block_align, '\x11');
        out += block;
    }
    // The last block is cut to fit: 300 bytes in blocks of 256 are one whole block and 44 bytes of
    // a second.
    out.resize(bytes);
    return out;
}

std::string png_chunk(const char* type, const std::string& data) {
    std::string out;
    put_be(out, static_cast<uint32_t>(data.size()), 4);
    const std::string body = std::string(type, 4) + data;
    out += body;
    // The checksum covers the type and the data but not the length field, hence the joined body.
    put_be(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))),
           4);
    return out;
}

std::string png(uint32_t width, uint32_t height, int bit_depth, int colour_type, const std::string& row,
                const std::string& before_data) {
    std::string header;
    put_be(header, width, 4);
    put_be(header, height, 4);
    header += static_cast<char>(bit_depth);
    header += static_cast<char>(colour_type);
    header += std::string(3, '\0');
    std::string out = "\x89PNG\r\n\x1a\n";
    out += png_chunk("IHDR", header);
    out += before_data;
    // Each row gets filter byte 0 (none) in front. The row's length is not checked against width,
    // depth and colour type; the caller must match them.
    out += png_chunk("IDAT", deflated_repeats('\0' + row, height));
    out += png_chunk("IEND", "");
    return out;
}

std::string png_text_chunks(int count) {
    // Compressed once and kept for later calls, since 65,536 * 122 = 7,995,392 bytes take time to
    // deflate.
    static const std::string text = deflated_repeats(std::string(1 << 16, 'a'), 122);  // 8,000,000 bytes
    // The explicit length 9 keeps both zero bytes: one ends the keyword, the other is the
    // compression method.
    const std::string chunk = png_chunk("zTXt", std::string("Comment\0\0", 9) + text);
    std::string out;
    for (int i = 0; i < count; ++i) out += chunk;
    return out;
}

std::string bmp_rle8(int32_t width, int32_t height) {
    const std::string end_of_picture("\x00\x01", 2);
    return bmp_header(width, height, 8, 1, 2, static_cast<uint32_t>(end_of_picture.size())) + end_of_picture;
}

std::string bmp32_without_pixels(int32_t width, int32_t height) {
    // The size is declared but no pixel follows: 10000 x 10000 claims 400,000,000 bytes. The
    // unsigned product wraps at 2^32.
    return bmp_header(width, height, 32, 0, 0, static_cast<uint32_t>(width) * 4u * static_cast<uint32_t>(height));
}

std::string jpeg_progressive_scans(uint16_t width, uint16_t height, int scans) {
    std::string out = "\xff\xd8";
    out += "\xff\xdb";
    // Segment lengths count their own two bytes: 2 + 1 table id + 64 entries = 67.
    put_be(out, 67, 2);
    out += '\0';
    out += std::string(64, '\x01');
    out += "\xff\xc2";
    put_be(out, 11, 2);
    out += '\x08';
    put_be(out, height, 2);
    put_be(out, width, 2);
    out += std::string("\x01\x01\x11\x00", 4);
    // One DC code of one bit for the difference category 0.
    out += "\xff\xc4";
    put_be(out, 20, 2);
    out += '\0';
    out += '\x01';
    out += std::string(15, '\0');
    out += '\0';
    for (int i = 0; i < scans; ++i) {
        // A scan is its 10-byte header with no coded data after it, so 100 scans add just 1000
        // bytes. The last three zeros select the DC coefficient alone, at full precision.
        out += "\xff\xda";
        put_be(out, 8, 2);
        out += std::string("\x01\x01\x00\x00\x00\x00", 6);
    }
    out += "\xff\xd9";
    return out;
}

}  // namespace hostile
