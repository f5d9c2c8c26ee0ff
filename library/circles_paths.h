// Circles drawn from triangles and outlines, and the path builder that writes
// polygon outlines (arcs, edges, rounded rectangles) into shape_points.
//
// A path point is a row of shape_points with five columns: x, y (screen
// pixels, y downwards), u, v (texture pixels) and a packed 0x00BBGGRR colour.
// The next point goes to row shape_point_count; a path starts whenever that
// count is 0. Angles are in degrees, 0 pointing right and 90 down. Every
// routine answers 0.
#pragma once

// A filled circle of one colour, in 10-degree triangles; the second colour and
// the four numbers after the texture are accepted and not used.
float draw_gradient_circle(float x, float y, float radius, float colour, float second_colour, float texture_sprite,
                           float unused_1, float unused_2, float unused_3, float unused_4, float scale);
// A filled circle as one triangle per step, each joining the rim at a and
// a - step to the centre. Positions (and the texture coordinates, which equal
// them) are multiplied by scale about the screen origin. Texture -1 is none.
float draw_gradient_circle_stepped(float x, float y, float radius, float rim_colour, float centre_colour,
                                   float texture_sprite, float step, float scale);
// 36 chords of 10 degrees around the circle.
float draw_circle_outline(float x, float y, float radius, float colour);
// The 10-degree chords ending at the angles 0, step, ... below 360 that lie
// between from_angle and to_angle (both inclusive).
float draw_arc_outline(float x, float y, float radius, float colour, float from_angle, float to_angle, float step);
// Appends the arc points from start_angle to end_angle by step about (x, y);
// u and v are the point's offset from the centre plus the offsets.
float append_shape_arc(float x, float y, float radius, float colour, float start_angle, float end_angle, float step,
                       float u_offset, float v_offset);
// Appends the two ends of a straight edge.
float append_shape_edge(float xa, float ya, float xb, float yb, float ua, float va, float ub, float vb,
                        float colour_a, float colour_b);
// Replaces the path with a closed rounded rectangle about (centre_x,
// centre_y), counter-clockwise from the top of its top-left corner; u and v
// are each point's offset from the top-left corner of the box.
float build_rounded_rect_path(float centre_x, float centre_y, float width, float height, float colour,
                              float second_colour, float corner_radius, float step);
