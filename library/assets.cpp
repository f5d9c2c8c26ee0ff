/*
 * Builds file names from asset names and loads them under newly drawn numbers. The number comes
 * back whatever the load answered, so it is no sign of success.
 */
#include "library/assets.h"

#include "app/globals.h"
#include "app/log_line.h"
#include "app/platform_info.h"
#include "library/counters.h"

float load_sized_image(const PlatStr& name) {
    // For "logo", a width of 499 gives "logo_small.png" and 500 gives "logo_large.png".
    const char* size = app_state.at(0, 0).screen_width < 500 ? "small" : "large";
    const PlatStr file = name + "_" + size + ".png";
    const float sprite = next_sprite_number();
    if (plat_file_exists(file) == 0) log_line(PlatStr("NOT FOUND: ") + file);
    plat_load_sprite(file, plat_trunc(sprite));
    return sprite;
}

float load_media_sound(const PlatStr& name) {
    // No separator is added here, so media_folder has to end in one.
    const PlatStr file = app_state.at(0, 0).media_folder + name + ".wav";
    const float sound = next_sound_number();
    plat_load_sound(file, plat_trunc(sound), 4);
    return sound;
}

PlatStr date_word() {
    const PlatStr time = plat_platform_info(PlatStr("TIME"));
    PlatArr<PlatStr> pieces;
    plat_split_text(time, pieces, PlatStr(" "), 1);
    return pieces.at(0, 0);
}
