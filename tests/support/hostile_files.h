// Small files that cost a careless reader far more than their size: pictures
// declaring many pixels, sounds whose conversion to the mixer's rate explodes,
// scans and text chunks by the hundred. Each is laid out byte by byte from
// its file format, so the tests need no outside tool to make them.
#pragma once

#include <cstdint>
#include <string>

namespace hostile {

// --- sounds -------------------------------------------------------------------

// The fields of a WAV format chunk. Tags: 1 PCM, 3 float, 6 A-law, 7 mu-law,
// 2 MS ADPCM, 0x11 IMA ADPCM.
struct WavFormat {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t block_align = 2;
    uint16_t bits = 16;
    // ADPCM only: frames per block, written in the chunk's extension.
    uint16_t frames_per_block = 0;
};
// PCM of the given sample size: block alignment from channels and bits.
WavFormat pcm(uint32_t rate, uint16_t channels, uint16_t bits);
// IMA or MS ADPCM in blocks of block_align bytes, with the frame count per
// block that real encoders write for that size.
WavFormat ima_adpcm(uint32_t rate, uint16_t channels, uint16_t block_align);
WavFormat ms_adpcm(uint32_t rate, uint16_t channels, uint16_t block_align);

// A RIFF/WAVE file of the format and the data chunk's bytes. The RIFF and the
// data length fields say what the file holds unless given (a recorder writing
// to a pipe leaves 0xFFFFFFFF in both).
std::string wav(const WavFormat& format, const std::string& data, int64_t riff_length = -1,
                int64_t data_length = -1);
// Data bytes for a format: whole ADPCM blocks with valid headers and silent
// nibbles, or PCM/A-law/mu-law bytes of a slow ramp; `bytes` long.
std::string wav_data(const WavFormat& format, size_t bytes);

// --- pictures -----------------------------------------------------------------

// A PNG of width x height at the bit depth and colour type, every row the
// same `row` bytes (without the filter byte), compressed with zlib, with
// `before_data` chunks (already framed) between the header and the data.
std::string png(uint32_t width, uint32_t height, int bit_depth, int colour_type, const std::string& row,
                const std::string& before_data = "");
// A framed PNG chunk of the type and data.
std::string png_chunk(const char* type, const std::string& data);
// count compressed text chunks, each inflating to about 8 MB.
std::string png_text_chunks(int count);

// A 8-bit RLE BMP of the size whose data is the end-of-picture code alone.
std::string bmp_rle8(int32_t width, int32_t height);
// A 32-bit BMP of the size that holds none of its pixels (54 bytes).
std::string bmp32_without_pixels(int32_t width, int32_t height);

// A progressive greyscale JPEG of the size made of `scans` empty DC scans: a
// reader decodes each over the whole picture.
std::string jpeg_progressive_scans(uint16_t width, uint16_t height, int scans);

}  // namespace hostile
