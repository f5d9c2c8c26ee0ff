#pragma once

// The library's number routines. Every step is one single-precision
// operation in a fixed order, so the results are the same on every build.

// Sine of an angle in degrees by a parabola fit (within about 0.0013).
float fast_sin_deg(float angle);
// fast_sin_deg(angle + 90).
float fast_cos_deg(float angle);
// 1 / sqrt(x) by the bit-level estimate and one Newton step.
float fast_inv_sqrt(float x);
// 1 / fast_inv_sqrt(x); a tiny positive number for 0.
float fast_sqrt(float x);
// fast_sqrt(a*a + b*b).
float hypotenuse(float a, float b);
// Direction in degrees (-180..180) from (x1, y1) towards (x2, y2).
float angle_to_point(float x1, float y1, float x2, float y2);
// Direction in degrees from (x2, y2) towards (x1, y1).
float angle_from_point(float x1, float y1, float x2, float y2);
// The 44-degree sector an angle lies in: 0, 44, ..., 308.
float snap_angle_to_sector(float angle);
// Adds 360 once when below 0, then takes 360 off once when 360 or more.
float wrap_angle(float angle);
float wrap_angle_b(float angle);
// x rounded half away from zero to n decimals (negative n: tens, hundreds).
float round_to_decimals(float x, int n);
// The smaller of a and b plus t times their distance.
float interpolate_range(float t, float a, float b);
// a when c is not 0, else b.
float select_value(float c, float a, float b);
// Fills the whole screen of app_state with the colour; answers 0.
float fill_screen_colour(float colour);
// Does nothing; answers 0.
float zero_stub();
