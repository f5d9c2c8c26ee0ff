#pragma once

// Placing texts with the platform's current font, place labels for rankings,
// a text with a blinking cursor and a message panel that waits for a tap.

#include "platform/plat.h"

// "1ST" .. "4TH" for the places 1 to 4, any other place right-aligned in five
// characters.
PlatStr ordinal_label(float place);
// "WINNER", "SECOND", "THIRD", "FOURTH" for the places 1 to 4, any other as
// ordinal_label gives it.
PlatStr placing_label(float place);

// Prints the text centred on x, y: half its width to the left and half the
// font height (app_state's font_height) up. Answers 0.
float print_text_centred(const PlatStr& text, float x, float y, float kerning);
// Prints the text in fixed cells of cell_width centred in the width that
// starts at x. spare is not used. Answers 0.
float print_text_centred_fixed(const PlatStr& text, float x, float y, float cell_width, float spare, float width);
// Prints the text in fixed cells so that it ends at x. Answers 0.
float print_text_right_aligned(const PlatStr& text, float x, float y);

// The text with a cursor put in before the character at position (counted
// from 0; a position past the end puts it at the end). The cursor is character
// 139 in the first half of each blink cycle of 360 x period milliseconds and
// 171 in the second.
PlatStr text_with_cursor(const PlatStr& text, float position, float period);

// Shows the text on a yellow panel on a black screen, presents the frame and
// waits for a tap or the Enter key. Answers 0.
float show_message_screen(const PlatStr& text);

// Counts to 255 with nothing to do. Answers 0.
float delay_loop();
