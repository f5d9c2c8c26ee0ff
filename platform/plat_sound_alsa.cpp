#include "plat_sound_alsa.h"

#include <alsa/asoundlib.h>

namespace {

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// SDL loads the same libasound.so.2 that the platform links, so the handler
// set here is the one its ALSA calls report through.
void sound_quiet_alsa() { snd_lib_error_set_handler(say_nothing); }
