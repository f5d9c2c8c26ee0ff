// A screen orientation 0..3 from the two key axes of pointer 0, with an angle
// that follows it smoothly.
#pragma once

#include <cstdint>

#include "platform/plat.h"

// The last orientation found: 0 up, 1 right, 2 down, 3 left.
extern int32_t tilt_orientation_index;
// The smoothed orientation angle in degrees; not folded back into 0..360.
extern float tilt_smoothed_angle;

// Takes the orientation of an axis beyond 0.75 (the last such test wins; none
// keeps the last orientation), moves the smoothed angle a tenth of the way to
// it the short way round, stores that angle into the argument and answers the
// orientation.
int32_t tilt_orientation(float& angle);
