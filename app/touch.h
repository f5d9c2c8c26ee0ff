// The reading of the pointers into the touch records, once a frame.
#pragma once

// Copies the platform's pointer states into the touch records, keeping the
// previous frame's values, and stores the movement and key axes with pointer 0.
float read_touch_points();
