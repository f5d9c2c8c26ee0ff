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

namespace {

bool size_allowed(long long w, long long h) { return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide; }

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

bool decode_png(const std::vector<unsigned char>& bytes, RgbaImage& out) {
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

// Decodes into a buffer from malloc (the caller frees it); null on failure.
unsigned char* decode_jpeg_raw(const unsigned char* bytes, unsigned long size, int* w, int* h) {
    jpeg_decompress_struct info;
    JpegError error;
    unsigned char* volatile pixels = nullptr;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.emit_message = jpeg_quiet;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // The declared size is refused here, from the header: starting the
    // decompression allocates buffers for the whole picture (for a progressive
    // file, all of its coefficients).
    if (!size_allowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    info.out_color_space = JCS_EXT_RGBA;  // libjpeg-turbo writes the alpha byte as 255
    jpeg_start_decompress(&info);
    if (!size_allowed(info.output_width, info.output_height) || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    if (pixels == nullptr) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    *w = static_cast<int>(info.output_width);
    *h = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    return pixels;
}

bool decode_jpeg(const std::vector<unsigned char>& bytes, RgbaImage& out) {
    int w = 0, h = 0;
    unsigned char* pixels = decode_jpeg_raw(bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h);
    if (pixels == nullptr) return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    std::free(pixels);
    return true;
}

// The size a BMP declares, read from its headers as SDL's reader reads them:
// 16-bit fields after a 12-byte header of the oldest kind, signed 32-bit ones
// after any other (a negative height stores the rows top down). False when the
// headers are too short to hold a size.
bool bmp_declared_size(const std::vector<unsigned char>& bytes, long long& width, long long& height) {
    auto le16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8); };
    auto le32 = [&](size_t at) { return le16(at) | (le16(at + 2) << 16); };
    if (bytes.size() < 18) return false;
    if (le32(14) == 12) {
        if (bytes.size() < 22) return false;
        width = le16(18);
        height = le16(20);
        return true;
    }
    if (bytes.size() < 26) return false;
    width = static_cast<int32_t>(le32(18));
    height = static_cast<int32_t>(le32(22));
    if (height < 0) height = -height;
    return true;
}

bool decode_bmp(const std::vector<unsigned char>& bytes, RgbaImage& out) {
    // SDL's reader allocates the whole surface before it reads a pixel, so the
    // declared size is checked before SDL sees the file.
    long long declared_width = 0, declared_height = 0;
    if (!bmp_declared_size(bytes, declared_width, declared_height) || !size_allowed(declared_width, declared_height)) {
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return false;
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    if (loaded == nullptr) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return false;
    const bool ok = size_allowed(rgba->w, rgba->h);
    if (ok) {
        out.width = rgba->w;
        out.height = rgba->h;
        out.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(out.pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                        static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                        static_cast<size_t>(rgba->w) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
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
