#include "tools/pixel_images/image_set.h"

#include "tools/pixel_images/pictures.h"
#include "tools/pixel_images/pixel_text.h"

namespace pixel_images {

const std::vector<pool_image>& pool_images() {
    // The line counts are fixed by the program's data pool layout.
    static const std::vector<pool_image> kImages = {
        {"button_image_data", 75, draw_button_face},
        {"two_colour_image_data", 1, draw_two_colour_image},
        {"button_variant_data", 71, draw_button_variant},
        {"title_image_data", 85, draw_title_image},
    };
    return kImages;
}

std::string fragment_text(const rgba_image& image, int pixel_lines) {
    std::string text;
    for (int size : {image.width, image.height}) {
        text += '{';
        text += std::to_string(size);
        text += ", nullptr},\n";
    }
    // Tokens are hex digits and '*', so the lines need no escaping.
    for (const std::string& line : encode_pixel_lines(image, pixel_lines)) {
        text += "{0, \"";
        text += line;
        text += "\"},\n";
    }
    text += std::string("{0, \"") + end_line + "\"},\n";
    return text;
}

}  // namespace pixel_images
