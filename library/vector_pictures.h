// Vector pictures read from the data pool: a list of points in percent of a
// box, split into polygons by break entries, each polygon drawn as an
// untextured fan with a colour per point.
//
// Items, read as numbers from the current block's read position: a point is
// X, Y (and its colour C when the colour argument is -1); a break is X, Y with
// Y at -1 or less (never a colour); the picture ends with an X of -1. At most
// 999 entries, points and breaks together.
#pragma once

// The box is width x height pixels with its top-left corner at
// (x * width, y * height). colour is the packed 0x00BBGGRR colour of every
// point, or -1 to read each point's own. Answers 0.
float draw_data_vector_picture(float x, float y, float width, float height, float colour);
