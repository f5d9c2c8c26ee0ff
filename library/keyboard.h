// The on-screen keyboard for a landscape screen 480 wide and 320 high, and the
// flash cards its text goes to.
#pragma once

#include "platform/plat.h"

// 5 while the keyboard takes touches; releasing "RET" makes it 11.
extern float keyboard_state;
// 0 letters, 1 digits and punctuation, 2 symbols.
extern float keyboard_layout;
// 1 while the next letter is typed in upper case.
extern float keyboard_caps;
// 1 once a character or "DEL" has been handed to the flash-card hook.
extern float keyboard_typed;
// Background pictures of the three layouts, provided by the screen that shows
// the keyboard.
extern float keyboard_sprite_letters;
extern float keyboard_sprite_num;
extern float keyboard_sprite_sym;
// Numbers handed to the hooks when "RET" is released.
extern float keyboard_hook_value_a;
extern float keyboard_hook_value_b7;
extern float keyboard_hook_value_b;

// The routines the keyboard hands its keys to. They are the library's keyboard
// hooks; tests put recorders in their place to see what the keyboard passes.
struct keyboard_hook_set {
    float (*zero_a)(float value);
    float (*zero_b)(float value);
    PlatStr (*empty_text)(float key_value, float direction);
};
extern keyboard_hook_set keyboard_hooks;

// Draws the keyboard's background at y for one frame and handles pointer 0:
// shades the key under the finger, acts on the key when the finger is lifted
// ("CAP" and "SYM" act on the press) and highlights the caps key while caps
// is on. Answers 0.
float on_screen_keyboard(float y);
