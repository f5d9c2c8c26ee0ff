#pragma once

// The library hands out its own sprite, object and sound numbers: each
// routine adds one to its counter and answers the new value, so numbers start
// at 1 and 0 always means "no number yet".

extern float number_counter_b;  // 3D object numbers
extern float number_counter_c;
extern float number_counter_d;

float next_sprite_number();
float next_free_number_b();
float next_free_number_c();
float next_sound_number();
float next_free_number_d();
