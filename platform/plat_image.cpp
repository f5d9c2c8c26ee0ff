// Image files: PNG (libpng, which compresses with zlib), JPEG (libjpeg) and BMP
// (SDL's reader and writer) into and out of R, G, B, A pixels; loading images
// into sprites and animation strips; screenshots of the back buffer.
#include <SDL.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "plat.h"
#include "plat_device_fs.h"
#include "plat_display_internal.h"
#include "plat_internal.h"
#include "plat_little_endian.h"

namespace {

bool size_allowed(long long w, long long h) {
    return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

// libpng reports a fatal error by jumping back to the setjmp of the reader.
void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

struct PngSource {
    const unsigned char* bytes;
    size_t size;
    size_t at;
};

void png_read_memory(png_structp png, png_bytep out, size_t count) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "read past the end");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}

uint32_t be32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
           static_cast<uint32_t>(p[3]);
}

// libpng keeps every text chunk it reads, a compressed one inflated up to
// 8 MB, and libpng's reader of whole pictures cannot be told otherwise. So the
// ancillary chunks that do not change the pixels (text, time, physical size,
// suggested palettes, Exif, private chunks) are dropped from the bytes, in
// place, before libpng reads them. Critical chunks and those that do change
// the pixels (transparency, gamma, colour space, significant bits,
// background) stay as they are, and so does whatever follows a chunk that
// does not fit in the file, for libpng to refuse as before.
void png_drop_unread_chunks(std::vector<unsigned char>& bytes) {
    static const char kPixelChunks[][5] = {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "sBIT", "bKGD"};
    size_t in = 8, out = 8;
    bool ended = false;
    while (!ended && bytes.size() - in >= 12) {
        const uint64_t whole = uint64_t{12} + be32(bytes.data() + in);
        if (whole > bytes.size() - in) break;
        const unsigned char* type = bytes.data() + in + 4;
        bool keep = (type[0] & 0x20) == 0;  // a lower-case first letter marks an ancillary chunk
        for (const char* pixel_chunk : kPixelChunks) keep = keep || std::memcmp(type, pixel_chunk, 4) == 0;
        ended = std::memcmp(type, "IEND", 4) == 0;
        if (keep) {
            if (out != in) std::memmove(bytes.data() + out, bytes.data() + in, whole);
            out += whole;
        }
        in += whole;
    }
    if (out == in) return;
    std::memmove(bytes.data() + out, bytes.data() + in, bytes.size() - in);
    bytes.resize(out + (bytes.size() - in));
}

// Reads the chunks before the image data with the side limit as libpng's own
// user limit, so that a PNG declaring a picture too large is refused at its
// header, before anything is allocated for its pixels.
bool png_header_allowed(const std::vector<unsigned char>& bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{bytes.data(), bytes.size(), 0};
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_read_fn(png, &source, png_read_memory);
    png_read_info(png, info);
    const bool allowed = size_allowed(png_get_image_width(png, info), png_get_image_height(png, info));
    png_destroy_read_struct(&png, &info, nullptr);
    return allowed;
}

bool decode_png(std::vector<unsigned char>& bytes, RgbaImage& out) {
    png_drop_unread_chunks(bytes);
    if (!png_header_allowed(bytes)) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
    if (!size_allowed(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the decoder, whose frame holds only plain C data.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void jpeg_fail(j_common_ptr info) {
    JpegError* e = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(e->back, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

// The scans of a JPEG, counted as libjpeg's marker reader meets them: it
// skips anything up to an 0xFF and the fill bytes after it, takes 0xFF 0x00
// and the restart markers inside coded data for data, and skips a marker
// segment by its length. Counting stops past `limit`.
int jpeg_scan_count(const std::vector<unsigned char>& bytes, int limit) {
    const size_t n = bytes.size();
    size_t at = 2;  // after the start of image
    int scans = 0;
    while (scans <= limit) {
        while (at < n && bytes[at] != 0xFF) ++at;
        while (at < n && bytes[at] == 0xFF) ++at;
        if (at >= n) break;
        const unsigned char marker = bytes[at++];
        if (marker == 0xD9) break;  // end of image
        // Markers without a segment.
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (n - at < 2) break;
        const size_t length = (static_cast<size_t>(bytes[at]) << 8) | bytes[at + 1];
        if (marker == 0xDA) ++scans;
        at += length < 2 ? 2 : length;
    }
    return scans;
}

// Decodes straight into the picture's pixels: no other full-size copy.
bool decode_jpeg(const std::vector<unsigned char>& bytes, RgbaImage& out) {
    // A progressive file's scans are each worked over the whole picture when
    // the decompression starts; too many are refused before any.
    if (jpeg_scan_count(bytes, plat_max_jpeg_scans) > plat_max_jpeg_scans) return false;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.emit_message = jpeg_quiet;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_decompress(&info);
        out.pixels.clear();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The declared size is refused here, from the header: starting the
    // decompression allocates buffers for the whole picture (for a progressive
    // file, all of its coefficients).
    if (!size_allowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;  // libjpeg-turbo writes the alpha byte as 255
    jpeg_start_decompress(&info);
    if (!size_allowed(info.output_width, info.output_height) || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    out.pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    return true;
}

// What a BMP's headers declare, read as SDL's reader reads them: 16-bit
// fields after a 12-byte header of the oldest kind (which has no compression),
// signed 32-bit ones after any other (a negative height stores the rows top
// down).
struct BmpHeader {
    long long width = 0, height = 0;
    uint32_t pixel_offset = 0, bits = 0, compression = 0;
};

// False when the headers are too short to hold a size.
bool bmp_header(const std::vector<unsigned char>& bytes, BmpHeader& h) {
    const unsigned char* b = bytes.data();
    if (bytes.size() < 18) return false;
    h.pixel_offset = plat_le32(b + 10);
    if (plat_le32(b + 14) == 12) {
        if (bytes.size() < 26) return false;
        h.width = plat_le16(b + 18);
        h.height = plat_le16(b + 20);
        h.bits = plat_le16(b + 24);
        return true;
    }
    if (bytes.size() < 34) return false;
    h.width = static_cast<int32_t>(plat_le32(b + 18));
    h.height = static_cast<int32_t>(plat_le32(b + 22));
    if (h.height < 0) h.height = -h.height;
    h.bits = plat_le16(b + 28);
    h.compression = plat_le32(b + 30);
    return true;
}

// An uncompressed BMP (plain or with bit fields) must hold its rows, each
// padded to four bytes (SDL's reader does without the last row's padding for
// fewer than 8 bits a pixel). SDL refuses a file that does not, but only
// after it has allocated the whole picture.
bool bmp_holds_its_rows(const std::vector<unsigned char>& bytes, const BmpHeader& h) {
    if (h.compression != 0 && h.compression != 3 && h.compression != 6) return true;  // run lengths: unknown until read
    const unsigned long long row = (static_cast<unsigned long long>(h.width) * h.bits + 7) / 8;
    const unsigned long long stride = (row + 3) / 4 * 4;
    return h.pixel_offset + stride * static_cast<unsigned long long>(h.height - 1) + row <= bytes.size();
}

// The file's bytes are released as soon as SDL has read them, and SDL's
// surface is converted straight into the picture's pixels, so at most two
// copies of the pixels exist at once.
bool decode_bmp(std::vector<unsigned char>& bytes, RgbaImage& out) {
    // SDL's reader allocates the whole surface before it reads a pixel, so the
    // declared size is checked before SDL sees the file.
    BmpHeader header;
    if (!bmp_header(bytes, header) || !size_allowed(header.width, header.height) || !bmp_holds_its_rows(bytes, header)) {
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return false;
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    std::vector<unsigned char>().swap(bytes);
    if (loaded == nullptr) return false;
    bool ok = size_allowed(loaded->w, loaded->h);
    if (ok) {
        out.width = loaded->w;
        out.height = loaded->h;
        out.pixels.resize(static_cast<size_t>(loaded->w) * loaded->h * 4);
        SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(out.pixels.data(), loaded->w, loaded->h, 32,
                                                               loaded->w * 4, SDL_PIXELFORMAT_RGBA32);
        // A plain copy, as a conversion of the surface would make: the alpha
        // the file holds, or opaque where it holds none.
        ok = rgba != nullptr && SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE) == 0 &&
             SDL_BlitSurface(loaded, nullptr, rgba, nullptr) == 0;
        if (rgba != nullptr) SDL_FreeSurface(rgba);
    }
    SDL_FreeSurface(loaded);
    return ok;
}

std::vector<unsigned char> opaque_rgb(const unsigned char* rgba, int width, int height) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    return rgb;
}

int encode_jpeg_file(FILE* file, const unsigned char* rgb, int width, int height, int quality) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.emit_message = jpeg_quiet;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_compress(&info);
        return 0;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb) + static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return 1;
}

std::string lower_extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

// Loads the image into the sprite with the transparent colour applied. A file
// that is missing or cannot be read sets error 3 and leaves the sprite as it was.
int load_into_sprite(const PlatStr& file, int sprite, int frame_width, int frame_height) {
    if (sprite < 0 || sprite >= kSpriteSlots) return 0;
    RgbaImage image;
    if (!display.open || !image_read_file(file, image)) {
        plat_set_error(3);
        return 0;
    }
    apply_transparent_colour(image.pixels.data(), image.width * image.height);
    TextureRef t = display_texture_from_rgba(image.pixels.data(), image.width, image.height);
    if (!t) {
        plat_set_error(3);
        return 0;
    }
    return sprite_store(sprite, std::move(t), frame_width, frame_height) ? 1 : 0;
}

}  // namespace

bool read_host_bytes(const std::string& host_path, std::vector<unsigned char>& out) {
    return plat_read_host_file(host_path, out, SIZE_MAX);
}

bool image_read_file(const PlatStr& file, RgbaImage& out) {
    std::vector<unsigned char> bytes;
    if (!plat_archive_find(file, bytes) && !plat_read_device_file(file, bytes, SIZE_MAX)) return false;
    if (bytes.size() < 4) return false;
    static const unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), png_signature, 8) == 0) return decode_png(bytes, out);
    if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return decode_jpeg(bytes, out);
    if (bytes[0] == 'B' && bytes[1] == 'M') return decode_bmp(bytes, out);
    return false;
}

bool image_write_png(FILE* file, const unsigned char* rgba, int width, int height) {
    if (file == nullptr || width < 1 || height < 1) return false;
    const std::vector<unsigned char> rgb = opaque_rgb(rgba, width, height);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}

bool image_write_jpeg(FILE* file, const unsigned char* rgba, int width, int height, int quality) {
    if (file == nullptr || width < 1 || height < 1) return false;
    const std::vector<unsigned char> rgb = opaque_rgb(rgba, width, height);
    return encode_jpeg_file(file, rgb.data(), width, height, quality) != 0;
}

bool image_write_bmp(FILE* file, const unsigned char* rgba, int width, int height) {
    if (file == nullptr || width < 1 || height < 1) return false;
    std::vector<unsigned char> rgb = opaque_rgb(rgba, width, height);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), width, height, 24, width * 3, SDL_PIXELFORMAT_RGB24);
    if (s == nullptr) return false;
    // The stream writes into the caller's file and leaves it open.
    SDL_RWops* out = SDL_RWFromFP(file, SDL_FALSE);
    const bool ok = out != nullptr && SDL_SaveBMP_RW(s, out, 1) == 0;
    SDL_FreeSurface(s);
    return ok;
}

int plat_load_sprite(const PlatStr& file, int sprite) { return load_into_sprite(file, sprite, 0, 0); }

// The same load as plat_load_sprite: this platform keeps every sprite the same
// way, so the flag of the device's loader has nothing to choose between.
int plat_load_sprite_flagged(const PlatStr& file, int sprite) { return load_into_sprite(file, sprite, 0, 0); }

// Frames of frame_width x frame_height, cut row by row; a size of 0 or less
// makes the whole image one frame.
int plat_load_anim(const PlatStr& file, int sprite, int frame_width, int frame_height) {
    return load_into_sprite(file, sprite, frame_width > 0 ? frame_width : 0, frame_height > 0 ? frame_height : 0);
}

// The back buffer (whatever target drawing goes to) as an opaque picture: JPEG
// for .jpg and .jpeg, BMP for .bmp, PNG for any other name.
int plat_save_screenshot(const PlatStr& name) {
    const std::string key = plat_device_key(name);
    if (!display.open || key.empty()) {
        plat_set_error(3);
        return 0;
    }
    const int w = display.width, h = display.height;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    if (!display_read_rgba(display.back_buffer->texture, 0, 0, w, h, rgba.data())) {
        plat_set_error(3);
        return 0;
    }
    const int fd = device_open_file(name, O_WRONLY | O_CREAT | O_TRUNC);
    FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        if (fd >= 0) ::close(fd);
        plat_set_error(3);
        return 0;
    }
    const std::string ext = lower_extension(key);
    bool ok;
    if (ext == "jpg" || ext == "jpeg") {
        ok = image_write_jpeg(f, rgba.data(), w, h, 90);
    } else if (ext == "bmp") {
        ok = image_write_bmp(f, rgba.data(), w, h);
    } else {
        ok = image_write_png(f, rgba.data(), w, h);
    }
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        // No half-written picture stays behind.
        device_remove_file(name);
        plat_set_error(3);
        return 0;
    }
    return 1;
}
