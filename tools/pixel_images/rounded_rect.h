// Geometry shared by the button faces and the two-colour picture, so the
// faces and their two-colour outline agree on the same corner shape.
#pragma once

namespace pixel_images {

struct rounded_rect {
    float width;
    float height;
    float radius;

    // Distance of a point from the outline: positive inside, negative outside.
    // Pixel centres are asked for, so edge pixels get fractional values that
    // become the soft, partly transparent rim.
    float inside_distance(float x, float y) const;
};

}  // namespace pixel_images
