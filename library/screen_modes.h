// The virtual screen size in app_state and the picture turned between
// landscape and portrait in steps of 10 degrees.
#pragma once

#include "platform/plat.h"

// 1 once a turn has started; the turn then ends with the size of the new
// orientation applied.
extern float orientation_resize;

// Modes 1..6: 240 x 320, 320 x 240, 320 x 480, 480 x 320, 600 x 800,
// 800 x 600 into screen_width and screen_height (the halves stay); any other
// mode changes nothing. Answers 0.
float set_screen_mode_size(float mode);
// At rest starts a turn on a tilt beyond 0.9 either way or on scan code 57,
// then moves a turn on by 10 degrees; the call that reaches the next multiple
// of 90 ends it. Answers 0.
float update_orientation();
// The size of the current angle: 320 x 480 at 90 and 270, 480 x 320 at 0 and
// 180, 0 x 0 at any other angle, with its halves. Answers 0.
float apply_orientation_size();
// Looks at the turn and changes nothing. Answers 0.
float check_orientation_angle();
// Draws the sprite over the whole screen, unturned at angle 0 and turned to
// fill an area screen_height wide and screen_width high at 270; nothing at
// other angles. Answers 0.
float draw_rotated_screen(float sprite);
