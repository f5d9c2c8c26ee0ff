// The toolbar's two buttons and the axis-swing trigger.
#pragma once

#include "app/app_records.h"

// The touch states of a toolbar button, as button_touch_state answers them.
constexpr float touch_idle = 0;      // not down, or outside the button
constexpr float touch_pressed = 1;   // down in this frame, not in the one before
constexpr float touch_released = 3;  // up in this frame, down in the one before
constexpr float touch_held = 5;      // down in this frame and the one before

// Draws the two buttons and acts on a finger lifted inside one: quit clears
// app_running, regenerate makes and loads a new set of sounds at once.
// Answers 0.
float draw_toolbar();
// The touch state of the pointer for the button's rectangle.
float button_touch_state(float pointer, const struct rect_button& r);
// Counts swings of the cursor keys' x axis, and frames with the space bar
// held; six in quick succession make and load a new set of sounds.
// Answers 0.
float swing_to_regenerate();
// The same counter without the new set. Answers 0.
float swing_counter_only();
