// TEMPORARY: placeholders until the sound service lands.
#include "plat.h"
#include "plat_internal.h"

void plat_sound_init() {}
int plat_free_sound_slot() { return 0; }
int plat_load_sound(const PlatStr&, int, int) { return 0; }
int plat_play_sound(int, float, float) { return 65535; }
int plat_sound_playing(int) { return 0; }
