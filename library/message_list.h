// An on-screen list of short lines (a console or chat view) and a ten-slot
// history of time-stamped messages, both in message_list.
#pragma once

#include "platform/plat.h"

// Adds the line at the end of the list; the fourteenth line starts the list
// again with itself alone. Answers 0.
float append_message_line(const PlatStr& text);
// Draws line i at x, y + 15 i in the current font with a grey separator
// across the screen under it. Answers 0.
float draw_message_lines(float x, float y);
// Moves messages 2..10 up to 1..9 and stores the new one at 10 with the time
// of day. Needs at least 11 records. Answers 0.
float push_message(const PlatStr& text);
