// Assets by name: an image in the resolution that suits the screen, a sound
// from the media folder, and the date word of the platform's time.
#pragma once

#include "platform/plat.h"

// Loads name + "_small.png" (screens narrower than 500) or name + "_large.png"
// into a new sprite number and answers the number; a missing file is logged
// and still uses up the number.
float load_sized_image(const PlatStr& name);
// Loads media_folder + name + ".wav" into a new sound number and answers it.
float load_media_sound(const PlatStr& name);
// The date part (year-month-day) of the platform's "TIME" answer.
PlatStr date_word();
