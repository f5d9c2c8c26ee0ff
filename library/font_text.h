#pragma once

// Text drawn with bitmap fonts whose characters are the frames of an animation
// strip (frame k shows the character with code k), and word wrap on top of it.

#include "platform/plat.h"

// The font styles. A style number is a font slot whose cell size gives the
// spacing; the application loads the slots and the strips and sets these.
extern float font_style_1, font_style_2, font_style_3, font_style_4, font_style_5, font_style_6;
extern float font_sprite_1, font_sprite_2, font_sprite_3, font_sprite_4, font_sprite_5, font_sprite_6;
// Styles 1 and 5 draw the "Q:" or "A:" that starts a question or answer line
// from these strips.
extern float font_highlight_sprite_1, font_highlight_sprite_5;

// Draws one line character by character from (x, y): left-aligned when align
// is 1, else centred in the width that starts at x. spare is not used.
// Answers 0.
float draw_font_text_line(const PlatStr& text, float x, float y, float width, float spare, float style, float align);

// Breaks the text at blanks (and after hyphens) into lines of at most
// line_chars characters, draws each centred (when draw is above 0) one line
// height / spacing below the last, and answers the number of lines.
float draw_wrapped_text(const PlatStr& text, float x, float y, float line_chars, float width, float spare,
                        float spacing, float draw, float style);
