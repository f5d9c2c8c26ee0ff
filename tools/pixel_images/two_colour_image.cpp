#include "tools/pixel_images/pictures.h"
#include "tools/pixel_images/rounded_rect.h"

namespace pixel_images {

namespace {

constexpr std::uint32_t kInside = 0xFF00FFFFu;   // opaque yellow
constexpr std::uint32_t kCorner = 0xFF000000u;   // opaque black
constexpr rounded_rect kShape{face_width, face_height, 7.0f};

// A pixel belongs to the inside only when its whole square does: the shape is
// convex, so testing the four corners of the square is enough. This keeps the
// corners hard-edged, with no third colour.
bool square_inside(int x, int y) {
    for (int cy = 0; cy <= 1; ++cy)
        for (int cx = 0; cx <= 1; ++cx)
            if (kShape.inside_distance(static_cast<float>(x + cx), static_cast<float>(y + cy)) < 0.0f)
                return false;
    return true;
}

}  // namespace

rgba_image draw_two_colour_image() {
    rgba_image image(face_width, face_height, kCorner);
    for (int y = 0; y < face_height; ++y)
        for (int x = 0; x < face_width; ++x)
            if (square_inside(x, y)) image.at(x, y) = kInside;
    return image;
}

}  // namespace pixel_images
