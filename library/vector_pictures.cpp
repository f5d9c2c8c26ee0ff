/*
 * Reads a whole picture from the data pool into two arrays, turning percentages into pixels, and
 * then draws it polygon by polygon. Breaks travel through the same arrays as points, marked by an
 * x of kBreak.
 */
#include "library/vector_pictures.h"

#include "platform/plat.h"

namespace {

constexpr int kMaxEntries = 999;
// Where a break is stored, and the one x that ends a picture.
constexpr float kBreak = -2.0f;
constexpr float kEnd = -1.0f;

}  // namespace

float draw_data_vector_picture(float x, float y, float width, float height, float colour) {
    PlatArr<float> positions;
    positions.dim(kMaxEntries, 2);
    PlatArr<float> colours;
    colours.dim(kMaxEntries);

    // Every entry is read before any is drawn.
    float n = 0.0f;
    float current = colour;
    // The origin counts in box sizes: x 1 with a width of 200 puts the left edge at 200, and a px
    // of 50 then lands at 300.
    const float left = x * width;
    const float top = y * height;
    for (;;) {
        const float px = plat_data_read_float();
        // Tested before Y is read, so the end mark is a single item and a break cannot have an X
        // of -1.
        if (px == kEnd) break;
        const float py = plat_data_read_float();
        float sx = kBreak;
        float sy = kBreak;
        if (!(py <= -1.0f)) {
            // A colour is read only for a point; reading one for a break would shift every later
            // item.
            current = colour != -1.0f ? colour : plat_data_read_float();
            const float fx = px / 100.0f;
            const float fy = py / 100.0f;
            const float ox = fx * width;
            const float oy = fy * height;
            sx = left + ox;
            sy = top + oy;
        }
        const int row = plat_trunc(n);
        positions.at(row, 0) = sx;
        positions.at(row, 1) = sy;
        colours.at(row) = current;
        n = n + 1.0f;
    }

    // An empty picture gives -1 here, so the loop does not run and no polygon is opened.
    const float last = n - 1.0f;
    for (float i = 0.0f; i <= last; i = i + 1.0f) {
        const int row = plat_trunc(i);
        const float sx = positions.at(row, 0);
        if (i == 0.0f) {
            plat_poly_begin(-1, 0);
        } else if (sx == kBreak) {
            plat_poly_end();
            plat_poly_begin(-1, 0);
        }
        // Untextured, so the texture coordinates play no part.
        if (sx > -1.0f) plat_poly_vertex(sx, positions.at(row, 1), 0.0f, 0.0f, plat_trunc(colours.at(row)));
        if (i == last) plat_poly_end();
    }
    return 0.0f;
}
