#include "tools/pixel_images/rounded_rect.h"

#include <algorithm>
#include <cmath>

namespace pixel_images {

float rounded_rect::inside_distance(float x, float y) const {
    // Measure against the rectangle shrunk by the radius: inside its corner
    // zones the outline is a circle around the shrunk corner.
    const float left = radius;
    const float right = width - radius;
    const float top = radius;
    const float bottom = height - radius;
    const float dx = x < left ? left - x : (x > right ? x - right : 0.0f);
    const float dy = y < top ? top - y : (y > bottom ? y - bottom : 0.0f);
    if (dx > 0.0f && dy > 0.0f) return radius - std::sqrt(dx * dx + dy * dy);
    // Along the straight sides the nearest edge decides.
    const float to_side = std::min(std::min(x, width - x), std::min(y, height - y));
    return to_side;
}

}  // namespace pixel_images
