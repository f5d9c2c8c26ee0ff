/*
 * Decodes a PNG with libpng's simplified API in two steps, the header first and then the pixels;
 * on failure the picture holds an error text and no pixels.
 */
#include "support/png_reader.h"

#include <png.h>

#include <cstring>

RgbPicture read_png_rgb(const std::string& path) {
    RgbPicture picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        picture.error = path + ": " + image.message;
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // The size follows from the format set above: 10 by 4 pixels in RGB take 10 * 3 * 4 = 120
    // bytes. The row stride of 0 passed below packs the rows without gaps, as at() expects.
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    const png_color black{0, 0, 0};
    if (png_image_finish_read(&image, &black, picture.rgb.data(), 0, nullptr) == 0) {
        picture.error = path + ": " + image.message;
        picture.rgb.clear();
        picture.width = picture.height = 0;
    }
    png_image_free(&image);
    return picture;
}
