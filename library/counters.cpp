#include "library/counters.h"

#include "app/globals.h"

float number_counter_b = 0.0f;
float number_counter_c = 0.0f;
float number_counter_d = 0.0f;

namespace {

// Nothing is checked against the platform's limits: the counters only grow,
// and past 2^24 the float addition stops moving them.
float advance(float& counter) {
    counter = counter + 1.0f;
    return counter;
}

}  // namespace

float next_sprite_number() { return advance(sprite_number_counter); }
float next_free_number_b() { return advance(number_counter_b); }
float next_free_number_c() { return advance(number_counter_c); }
float next_sound_number() { return advance(sound_number_counter); }
float next_free_number_d() { return advance(number_counter_d); }
