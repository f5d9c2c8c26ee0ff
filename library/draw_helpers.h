// Small drawing helpers: rectangles from numbers and with a frame, a sprite
// turned about a pivot, part of a sprite stretched onto a rectangle, a filled
// ellipse and a view of a vertex array's points. Numbers are truncated where
// the platform takes integers; colours are packed 0x00BBGGRR. Every routine
// answers 0.
#pragma once

#include "platform/plat.h"

float fill_rect_from_numbers(float x, float y, float width, float height, float colour);
// The frame rectangle, then the fill over it, thickness t: the frame band is t
// wide on the left and top and 1.5 t on the right and bottom.
float draw_framed_rect(float x, float y, float width, float height, float fill_colour, float frame_colour,
                       float frame_thickness);
// Places the sprite so that its pivot (sprite pixels from its top-left corner),
// turned by the angle, falls on (x, y); the sprite itself is drawn at a tenth
// of its size about the centre that placement gives.
float draw_sprite_about_pivot(float sprite, float x, float y, float pivot_x, float pivot_y, float angle);
// The sprite's area from (0, 0) to (texture_width, texture_height) stretched
// onto the rectangle, untinted.
float draw_sprite_part_quad(float sprite, float x, float y, float width, float height, float texture_width,
                            float texture_height);
// A filled ellipse of radii radius_x, radius_y centred on the point at
// hub_angle on that ellipse about (x, y). Texture -1 is none.
float draw_filled_ellipse(float x, float y, float radius_x, float radius_y, float hub_angle, float colour,
                          float texture_sprite);
// Each point of the vertex array (columns x and y), moved by the offset, as a
// blue 5 x 5 square with its index printed on it, joined to the point before.
float show_point_array(PlatArr<float>& points, float offset_x, float offset_y);
float empty_library_routine();
