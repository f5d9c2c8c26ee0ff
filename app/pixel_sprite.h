// Sprites from the pixel text of the data pool.
#pragma once

#include "platform/plat.h"

// Reads the pixel text at the read position of the current data block into a
// sprite (a negative number asks for the first free one). Answers the sprite
// number, or -1 when the text or the platform could not make it.
float sprite_from_data(int sprite);
// The value of a text of hexadecimal digits (only the low four bits of each
// character's value count).
int hex_to_int(const PlatStr& text);
