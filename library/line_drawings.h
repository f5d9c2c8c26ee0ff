// A grid of lines, a sine curve and a splash picture.
#pragma once

#include "platform/plat.h"

// Horizontal lines every y step from 0 to the height and vertical lines every
// x step from 0 to the width, in grey 0x3D3D3D; a step of 0 or below draws
// no lines of its direction. Answers 0.
float draw_grid_lines(float width, float height, float x_step, float y_step);
// A curve of length + 1 points one pixel apart to the right of x, swinging
// height / 2 about y, joined by lines in the colour. Answers 0.
float draw_sine_curve(float x, float y, float length, float height, float frequency, float colour);
// Clears the screen to black, draws the sprite at 0, 0, presents the frame
// and waits for a tap or Enter. Answers 0.
float show_splash_wait(float sprite);
