#include "tools/pixel_images/pictures.h"
#include "tools/pixel_images/rounded_rect.h"

#include <algorithm>
#include <cmath>

namespace pixel_images {

namespace {

constexpr rounded_rect kFaceShape{face_width, face_height, 7.0f};
// The rim fades in over this many pixels, which leaves four partly
// transparent pixels at each straight edge: enough to soften the face on the
// black cell without eating into the area the colour overlay shows on.
constexpr float kRimWidth = 4.0f;
// Depth of the bevel band just inside the rim.
constexpr float kBevelWidth = 2.0f;

struct face_style {
    // The flat tone of each row's interior.
    int (*row_tone)(int row);
    // Tone change of the bevel band, by where the band pixel sits.
    int (*bevel_shift)(int x, int y);
};

int clamp_level(int level) { return std::clamp(level, 0, 255); }

// Gloss: a bright upper half that dims slowly, then a clear step down into a
// darker lower half, as if lit from above through a curved cover.
int gloss_tone(int row) {
    if (row < face_height / 2) return 0xF6 - row * 16 / (face_height / 2);
    const int lower_row = row - face_height / 2;
    return 0xD2 - lower_row * 32 / (face_height / 2);
}

// The gloss keeps a bright lip along the upper half and a shade along the
// lower half, so the step between the halves reads as a curved surface.
int gloss_bevel(int, int y) { return y < face_height / 2 ? 0x12 : -0x14; }

// Even shading: one steady fall from top to bottom.
int even_tone(int row) { return 0xF2 - row * 0x3A / (face_height - 1); }

// Raised look: light on the upper-left sides of the band, shade on the
// lower-right, split along the diagonal through the face's centre.
int even_bevel(int x, int y) {
    const float across = static_cast<float>(x) / face_width + static_cast<float>(y) / face_height;
    return across < 1.0f ? 0x10 : -0x22;
}

rgba_image draw_face(const face_style& style) {
    rgba_image image(face_width, face_height, 0x00000000u);
    for (int y = 0; y < face_height; ++y) {
        const int tone = style.row_tone(y);
        for (int x = 0; x < face_width; ++x) {
            const float d = kFaceShape.inside_distance(static_cast<float>(x) + 0.5f,
                                                       static_cast<float>(y) + 0.5f);
            if (d <= 0.0f) continue;
            if (d < kRimWidth) {
                // The rim keeps the row's tone, dimmed a little, so the soft
                // edge darkens towards the cell instead of glowing.
                const int alpha = static_cast<int>(std::lround(255.0f * d / kRimWidth));
                image.at(x, y) = grey(clamp_level(tone * 7 / 8), alpha);
            } else if (d < kRimWidth + kBevelWidth) {
                // The band fades towards the interior so the bevel looks
                // rounded rather than like a painted stripe.
                const int depth = static_cast<int>(d - kRimWidth) + 1;
                image.at(x, y) = grey(clamp_level(tone + style.bevel_shift(x, y) / depth));
            } else {
                image.at(x, y) = grey(tone);
            }
        }
    }
    return image;
}

}  // namespace

rgba_image draw_button_face() { return draw_face({gloss_tone, gloss_bevel}); }

rgba_image draw_button_variant() { return draw_face({even_tone, even_bevel}); }

}  // namespace pixel_images
