// A table of key states with press and release edges, indexed by scan code,
// so that a screen can ask whether a key went down or up in this frame.
#pragma once

#include "platform/plat.h"

// Updates space, the four cursor keys, both controls and both shifts (scan
// codes 57, 203, 205, 200, 208, 29, 157, 42, 54), except on "IPHONE". Answers 0.
float poll_keys();
// The key's record gets down (0 or 1) and state: 0 idle, 1 held, 2 pressed
// now, 3 released now. Answers 0.
float update_key_state(float scan_code);
// The key's record gets code = the scan code. Answers 0.
float set_key_code(float scan_code);
