// The four pictures the program carries, drawn from code so they can be
// changed and regenerated rather than edited as pixel text.
#pragma once

#include "tools/pixel_images/rgba_image.h"

namespace pixel_images {

// Face and variant share one size: the board's 80 x 72 cells less a 6-pixel
// margin each side, so the black cell shows as a frame around each button.
inline constexpr int face_width = 68;
inline constexpr int face_height = 60;
inline constexpr int title_width = 320;
inline constexpr int title_height = 129;

// A light rounded button with a soft, partly transparent rim and a glossy
// look: a bright upper half above a shaded lower half.
rgba_image draw_button_face();
// The same shape with an even top-to-bottom shading instead of the gloss.
rgba_image draw_button_variant();
// The face's outline in two flat colours: yellow inside, black corners.
rgba_image draw_two_colour_image();
// The title picture: grey bands behind blocky "Tembrel" lettering.
rgba_image draw_title_image();

}  // namespace pixel_images
