/*
 * Packs and unpacks colours carried in floats by truncating them to int and masking single bytes,
 * beside constant keyboard hooks and a sound starter.
 */
#include "library/colour_helpers.h"

float keyboard_hook_zero_a(float) { return 0.0f; }
float keyboard_hook_zero_b(float) { return 0.0f; }
PlatStr keyboard_hook_empty_text(float, float) { return PlatStr(0.0f); }

float play_sound_soft(float sound, float pan) {
    plat_play_sound(plat_trunc(sound), pan, 0.7f);
    return 0.0f;
}

float random_colour_min(float min) {
    const float span = 255.0f - min;
    const int n = plat_trunc(span);
    const float red = static_cast<float>(plat_random_int(n)) + min;
    const float green = static_cast<float>(plat_random_int(n)) + min;
    const float blue = static_cast<float>(plat_random_int(n)) + min;
    // The masks keep the sum below 2^24, so the float holds the packed colour exactly.
    const int packed = (plat_trunc(red) & 255) + (plat_trunc(green) & 255) * 256 + (plat_trunc(blue) & 255) * 65536;
    return static_cast<float>(packed);
}

float colour_byte0(float colour) { return static_cast<float>(plat_trunc(colour) & 255); }

float colour_byte1(int colour) { return static_cast<float>((colour / 256) & 255); }

float colour_byte2(float colour) {
    // Scaling by a power of two moves the wanted byte to the units and truncation drops the rest:
    // 0x123456 gives 18.2, then 18, which is 0x12.
    const float shifted = colour * (1.0f / 65536.0f);
    return static_cast<float>(plat_trunc(shifted) & 255);
}

float colour_byte3(float colour) {
    const float shifted = colour * (1.0f / 16777216.0f);
    return static_cast<float>(plat_trunc(shifted) & 255);
}
