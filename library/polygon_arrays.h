// Polygons kept as vertex arrays: one row per vertex with five columns, x, y
// (screen pixels, y downwards, or relative to a centre for the turning
// routines), u, v (texture pixels, passed on unchanged) and a packed
// 0x00BBGGRR colour. Every drawing routine draws every row of the array.
// Angles are in degrees; a positive angle turns counter-clockwise on the
// screen. Every routine answers 0.
#pragma once

#include "platform/plat.h"

// One batch of the rows at ((x + dx) * scale, (y + dy) * scale); mode 0 fan,
// 1 separate triangles, 2 strip. Texture -1 is none.
float draw_polygon_array(PlatArr<float>& vertices, float dx, float dy, float scale, float texture_sprite, float mode);
// Lines from the last row back to the first, each end at
// ((x + dx) * scale + sx, (y + dy) * scale + sy); the outline stays open.
float draw_polygon_array_outline(PlatArr<float>& vertices, float dx, float dy, float scale, float colour, float sx,
                                 float sy);
// One fan of the rows turned by the angle about (cx, cy).
float draw_rotated_polygon_array(PlatArr<float>& vertices, float cx, float cy, float texture_sprite, float angle);
// The same with the rows taken from the last to the first and each turned
// position multiplied by scale about the screen origin.
float draw_rotated_polygon_array_reversed(PlatArr<float>& vertices, float cx, float cy, float texture_sprite,
                                          float angle, float scale);
// A rectangle centred on (x, y), turned about it, a colour at each corner.
float draw_rotated_rect_corner_colours(float x, float y, float width, float height, float angle,
                                       float colour_top_left, float colour_bottom_left, float colour_bottom_right,
                                       float colour_top_right);
// A rectangle with its top-left corner at (x, y), turned about that corner,
// shaded from the left colour to the right colour.
float draw_rotated_rect_side_colours(float x, float y, float width, float height, float angle, float left_colour,
                                     float right_colour);
// Writes six rows (the two left corners, the bottom middle, the two right
// corners, the bottom middle again) into an array of at least 6 rows and 5
// columns, u and v equal to x and y; draws nothing.
float fill_three_colour_rect_points(PlatArr<float>& vertices, float x, float y, float width, float height,
                                    float colour_1, float colour_2, float colour_3);
