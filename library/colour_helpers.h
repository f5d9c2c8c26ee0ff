#pragma once

#include "platform/plat.h"

// Hooks the on-screen keyboard calls; they do nothing.
float keyboard_hook_zero_a(float unused);
float keyboard_hook_zero_b(float unused);
PlatStr keyboard_hook_empty_text(float unused_a, float unused_b);
// Starts the sound at volume 0.7; answers 0.
float play_sound_soft(float sound, float pan);
// A random packed colour 0x00BBGGRR whose channels each lie in min..255.
float random_colour_min(float min);
// One byte of a packed colour 0x??BBGGRR, as a number 0..255.
float colour_byte0(float colour);
float colour_byte1(int colour);
float colour_byte2(float colour);
float colour_byte3(float colour);
