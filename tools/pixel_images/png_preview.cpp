/*
 * Renders the generated pictures into PNG files, both plain and in simulated use. write_previews
 * drives the work: each entry of the image set is drawn once and written twice, then the mock-ups
 * are composed, enlarged and written. Composition happens on in-memory images, with blend_pixel
 * doing the clipping and mixing, and write_png alone deals with libpng and the disk. A failed
 * write throws, so the later previews are not made, while files already written stay.
 */
#include "tools/pixel_images/png_preview.h"

#include "tools/pixel_images/image_set.h"
#include "tools/pixel_images/pictures.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pixel_images {

namespace {

struct file_closer {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Source over destination with the picture's alpha scaled by `strength`, the
// way the program blends its images onto the screen.
void blend_pixel(rgba_image& screen, int x, int y, std::uint32_t source, float strength) {
    // Clipping here lets callers place pictures partly off screen, as the title mock-up does on
    // both sides.
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return;
    const std::uint32_t under = screen.at(x, y);
    // Opaque red 0xE0 at strength 0.5 over black gives 224 * 0.5 = 112, or 0x70. The result is
    // stored opaque, since the screen itself has no transparency to keep.
    const float a = static_cast<float>(alpha_of(source)) / 255.0f * strength;
    const auto mix = [a](int top, int bottom) {
        return static_cast<int>(std::lround(static_cast<float>(top) * a +
                                            static_cast<float>(bottom) * (1.0f - a)));
    };
    screen.at(x, y) = pack_pixel(mix(red_of(source), red_of(under)),
                                 mix(green_of(source), green_of(under)),
                                 mix(blue_of(source), blue_of(under)), 0xFF);
}

// Draws `picture` stretched to w x h at (left, top), nearest pixel.
void blend_image(rgba_image& screen, const rgba_image& picture, int left, int top, int w, int h,
                 float strength) {
    // Each target pixel looks up its source by integer division, which rounds down and so stays
    // inside the picture. Stretching 68 columns to 190 maps the last one, x = 189, to 189 * 68 /
    // 190 = 67. A zero width or height draws nothing, and the division is never reached.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            blend_pixel(screen, left + x, top + y,
                        picture.at(x * picture.width / w, y * picture.height / h), strength);
}

void blend_rect(rgba_image& screen, int left, int top, int w, int h, std::uint32_t colour,
                float strength) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) blend_pixel(screen, left + x, top + y, colour, strength);
}

rgba_image enlarged(const rgba_image& picture, int factor) {
    rgba_image big(picture.width * factor, picture.height * factor, 0);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) big.at(x, y) = picture.at(x / factor, y / factor);
    return big;
}

rgba_image over_checkerboard(const rgba_image& picture, int factor) {
    rgba_image out(picture.width * factor, picture.height * factor, 0);
    // The squares measure 8 output pixels whatever the factor, and the background must be complete
    // before the picture is blended over it. At (8, 0) the sum is 1 and gives the lighter grey; at
    // (8, 8) it is 2 and gives the darker.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.at(x, y) = ((x / 8 + y / 8) % 2) ? grey(0x50) : grey(0x28);
    blend_image(out, picture, 0, 0, out.width, out.height, 1.0f);
    return out;
}

// The board: 3 x 4 black cells of 80 x 72, each with the face at 0.9 and a
// coloured overlay at 0.5, and the toolbar's stretched faces below.
rgba_image board_mockup(const rgba_image& face) {
    // One colour for each cell, indexed by the cell number, so the table must grow with the loop's
    // count of 12.
    static constexpr std::uint32_t kOverlays[] = {
        pack_pixel(0xE0, 0x30, 0x30, 0xFF), pack_pixel(0x30, 0xC0, 0x40, 0xFF),
        pack_pixel(0x30, 0x60, 0xE0, 0xFF), pack_pixel(0xE0, 0xC0, 0x20, 0xFF),
        pack_pixel(0xC0, 0x40, 0xD0, 0xFF), pack_pixel(0x20, 0xC0, 0xC0, 0xFF),
        pack_pixel(0xF0, 0x80, 0x20, 0xFF), pack_pixel(0x80, 0x80, 0x80, 0xFF),
        pack_pixel(0x60, 0x30, 0xC0, 0xFF), pack_pixel(0xA0, 0xE0, 0x30, 0xFF),
        pack_pixel(0xE0, 0x60, 0x90, 0xFF), pack_pixel(0x40, 0x40, 0x40, 0xFF),
    };
    rgba_image screen(240, 320, grey(0));
    for (int cell = 0; cell < 12; ++cell) {
        // Cells run left to right, then down, and the 6 is the margin around the face. Cell 5 is
        // column 2, row 1, so its face starts at (166, 78).
        const int left = (cell % 3) * 80 + 6;
        const int top = (cell / 3) * 72 + 6;
        blend_image(screen, face, left, top, face.width, face.height, 0.9f);
        // The overlay goes on after the face so that it tints it. It covers the full rectangle, so
        // the face's transparent corners take on colour as well.
        blend_rect(screen, left, top, face.width, face.height, kOverlays[cell], 0.5f);
    }
    // The four rows of cells end at row 288, leaving rows 290 to 319 for the toolbar faces.
    blend_image(screen, face, 5, 290, 30, 30, 0.9f);
    blend_image(screen, face, 45, 290, 190, 30, 0.9f);
    return screen;
}

// The title screen: the picture at (-37, 60) on the 240-wide screen.
rgba_image title_mockup(const rgba_image& title) {
    rgba_image screen(240, 320, grey(0));
    // Columns 37 to 276 of the 320 land on the screen; blend_pixel discards the rest.
    blend_image(screen, title, -37, 60, title.width, title.height, 1.0f);
    return screen;
}

}  // namespace

void write_png(const std::string& path, const rgba_image& image) {
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failures, since info is also null when png could not be created.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start");
    }
    // Packed 0xAABBGGRR is R, G, B, A in memory order only on little-endian
    // machines, so the rows are unpacked by value instead.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 4);
    // With no error handler given, libpng reports a failure by jumping back here, where setjmp
    // then returns nonzero and the failure becomes an exception. This must precede the first call
    // that writes, or there would be no valid place to jump to.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed writing " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.at(x, y);
            png_byte* out = &row[static_cast<std::size_t>(x) * 4];
            out[0] = static_cast<png_byte>(red_of(p));
            out[1] = static_cast<png_byte>(green_of(p));
            out[2] = static_cast<png_byte>(blue_of(p));
            out[3] = static_cast<png_byte>(alpha_of(p));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

void write_previews(const std::string& folder) {
    for (const pool_image& entry : pool_images()) {
        const rgba_image picture = entry.draw();
        // Small pictures get the larger factor: 68 columns become 272, while 320 become 640.
        const int factor = picture.width < 100 ? 4 : 2;
        write_png(folder + "/" + entry.block_name + ".png", picture);
        write_png(folder + "/" + entry.block_name + "_large.png", over_checkerboard(picture, factor));
    }
    write_png(folder + "/board_mockup.png", enlarged(board_mockup(draw_button_face()), 2));
    write_png(folder + "/board_variant_mockup.png", enlarged(board_mockup(draw_button_variant()), 2));
    write_png(folder + "/title_mockup.png", enlarged(title_mockup(draw_title_image()), 2));
}

}  // namespace pixel_images
