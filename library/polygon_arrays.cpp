/*
 * Draws polygons from float arrays with one vertex per row: x, y, two texture coordinates and a
 * colour. The drawing functions transform the position only and pass the other three columns on
 * unchanged. The rectangle functions build such an array of four rows and hand it to
 * draw_rotated_polygon_array, while fill_three_colour_rect_points fills an array that the caller
 * owns and draws. Sine and cosine come from the fast approximations, so turned positions are close
 * rather than exact.
 */
#include "library/polygon_arrays.h"

#include "library/maths.h"
#include "platform/plat.h"

namespace {

// Row i of a vertex array turned by (c, s) about (cx, cy).
void turned_row(PlatArr<float>& vertices, int i, float cx, float cy, float c, float s, float& px, float& py) {
    // Positive angles turn counter-clockwise on a screen whose y grows downwards: at 90 degrees
    // the point (10, 0) lands at about (cx, cy - 10).
    const float x = vertices.at(i, 0);
    const float y = vertices.at(i, 1);
    const float xc = x * c;
    const float ys = y * s;
    const float xs = x * s;
    const float yc = y * c;
    const float ax = cx + xc;
    px = ax + ys;
    const float ay = cy - xs;
    py = ay + yc;
}

void put_row(PlatArr<float>& vertices, int i, float x, float y, float colour) {
    vertices.at(i, 0) = x;
    vertices.at(i, 1) = y;
    // The position doubles as the texture coordinates, which therefore stay unturned when the row
    // is drawn rotated.
    vertices.at(i, 2) = x;
    vertices.at(i, 3) = y;
    vertices.at(i, 4) = colour;
}

// An empty array gives -1, so the loops in both directions run zero times.
float row_count_last(const PlatArr<float>& vertices) { return static_cast<float>(vertices.size_of_dim(0)) - 1.0f; }

}  // namespace

float draw_polygon_array(PlatArr<float>& vertices, float dx, float dy, float scale, float texture_sprite, float mode) {
    const float last = row_count_last(vertices);
    plat_poly_begin(plat_trunc(texture_sprite), plat_trunc(mode));
    for (float i = 0.0f; i <= last; i = i + 1.0f) {
        const int row = plat_trunc(i);
        // The shift comes before the scale and is thus in the array's own units: x 10 with dx 5
        // and scale 2 lands at 30.
        const float mx = vertices.at(row, 0) + dx;
        const float my = vertices.at(row, 1) + dy;
        const float x = mx * scale;
        const float y = my * scale;
        plat_poly_vertex(x, y, vertices.at(row, 2), vertices.at(row, 3), plat_trunc(vertices.at(row, 4)));
    }
    plat_poly_end();
    return 0.0f;
}

// Here dx and dy are scaled along with the points, while sx and sy are added afterwards in screen
// pixels: x 10, dx 5, scale 2 and sx 100 give 130.
float draw_polygon_array_outline(PlatArr<float>& vertices, float dx, float dy, float scale, float colour, float sx,
                                 float sy) {
    const int c = plat_trunc(colour);
    auto end_of = [&](int row, float& x, float& y) {
        const float mx = vertices.at(row, 0) + dx;
        const float my = vertices.at(row, 1) + dy;
        const float scaled_x = mx * scale;
        const float scaled_y = my * scale;
        x = scaled_x + sx;
        y = scaled_y + sy;
    };
    for (float i = row_count_last(vertices); i >= 0.0f; i = i - 1.0f) {
        // Row 0 has no row before it to join to. Four rows thus give three lines and the outline
        // stays open, unless the last row repeats the first.
        if (!(i > 0.0f)) continue;
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        end_of(plat_trunc(i), x1, y1);
        end_of(plat_trunc(i) - 1, x2, y2);
        plat_draw_line(plat_trunc(x1), plat_trunc(y1), plat_trunc(x2), plat_trunc(y2), c);
    }
    return 0.0f;
}

// The rows hold offsets from the turning point, so a row at (0, 0) lands exactly on (cx, cy) at
// any angle.
float draw_rotated_polygon_array(PlatArr<float>& vertices, float cx, float cy, float texture_sprite, float angle) {
    const float c = fast_cos_deg(angle);
    const float s = fast_sin_deg(angle);
    const float last = row_count_last(vertices);
    plat_poly_begin(plat_trunc(texture_sprite), 0);
    for (float i = 0.0f; i <= last; i = i + 1.0f) {
        const int row = plat_trunc(i);
        float x = 0.0f, y = 0.0f;
        turned_row(vertices, row, cx, cy, c, s, x, y);
        plat_poly_vertex(x, y, vertices.at(row, 2), vertices.at(row, 3), plat_trunc(vertices.at(row, 4)));
    }
    plat_poly_end();
    return 0.0f;
}

// With centre (100, 50) and scale 2 the shape turns about (200, 100) on screen, so a caller that
// wants a fixed centre has to divide it by the scale first.
float draw_rotated_polygon_array_reversed(PlatArr<float>& vertices, float cx, float cy, float texture_sprite,
                                          float angle, float scale) {
    const float c = fast_cos_deg(angle);
    const float s = fast_sin_deg(angle);
    plat_poly_begin(plat_trunc(texture_sprite), 0);
    // Going from the last row to the first hands the corners over in the opposite winding.
    for (float i = row_count_last(vertices); i >= 0.0f; i = i - 1.0f) {
        const int row = plat_trunc(i);
        float x = 0.0f, y = 0.0f;
        turned_row(vertices, row, cx, cy, c, s, x, y);
        // The centre is inside the product, so the scale acts about the screen origin.
        const float scaled_x = x * scale;
        const float scaled_y = y * scale;
        plat_poly_vertex(scaled_x, scaled_y, vertices.at(row, 2), vertices.at(row, 3),
                         plat_trunc(vertices.at(row, 4)));
    }
    plat_poly_end();
    return 0.0f;
}

// The corners are laid out half a width and half a height either side of 0, which makes x, y the
// middle of the rectangle and the point it turns about.
float draw_rotated_rect_corner_colours(float x, float y, float width, float height, float angle,
                                       float colour_top_left, float colour_bottom_left, float colour_bottom_right,
                                       float colour_top_right) {
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    const float left = -hw;
    const float top = -hh;
    PlatArr<float> corners;
    corners.dim(4, 5);
    // The rows follow the edge of the rectangle; swapping two of them would make its sides cross.
    put_row(corners, 0, left, top, colour_top_left);
    put_row(corners, 1, left, hh, colour_bottom_left);
    put_row(corners, 2, hw, hh, colour_bottom_right);
    put_row(corners, 3, hw, top, colour_top_right);
    draw_rotated_polygon_array(corners, x, y, -1.0f, angle);
    return 0.0f;
}

// The corners start at (0, 0), so x, y is the top left corner and the rectangle turns about that
// corner, not its middle.
float draw_rotated_rect_side_colours(float x, float y, float width, float height, float angle, float left_colour,
                                     float right_colour) {
    PlatArr<float> corners;
    corners.dim(4, 5);
    put_row(corners, 0, 0.0f, 0.0f, left_colour);
    put_row(corners, 1, 0.0f, height, left_colour);
    put_row(corners, 2, width, height, right_colour);
    put_row(corners, 3, width, 0.0f, right_colour);
    draw_rotated_polygon_array(corners, x, y, -1.0f, angle);
    return 0.0f;
}

// Writes rows 0 to 5 without sizing the array, so the caller must have given it at least 6 rows of
// 5 columns. The points are absolute: x 10 and width 100 put the middle at 60 and the right edge
// at 110.
float fill_three_colour_rect_points(PlatArr<float>& vertices, float x, float y, float width, float height,
                                    float colour_1, float colour_2, float colour_3) {
    const float half = width * 0.5f;
    const float middle = x + half;
    const float right = x + width;
    const float bottom = y + height;
    put_row(vertices, 0, x, y, colour_1);
    put_row(vertices, 1, x, bottom, colour_1);
    put_row(vertices, 2, middle, bottom, colour_2);
    put_row(vertices, 3, right, bottom, colour_3);
    put_row(vertices, 4, right, y, colour_3);
    // The bottom middle again, not the top middle.
    put_row(vertices, 5, middle, bottom, colour_2);
    return 0.0f;
}
