#pragma once

// Touch-sensitive items of a screen that report a press, a hold with the
// distance dragged, a release and where across the item the touch lies.

#include "platform/plat.h"

// 1 when the screen's orientation suits the mode: mode 0 upright (angle 0 or
// 180), mode 1 turned (90 or 270); 0 otherwise.
float orientation_flag(float mode);

// Updates the items of the current drag page for touch point t and, in the
// call for point 0, draws them. Answers 0.
float process_drag_items(float t);
