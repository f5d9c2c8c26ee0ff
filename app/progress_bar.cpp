// The progress bar of the frames in which a new set of sounds is made.
#include "app/progress_bar.h"

#include "app/globals.h"

float draw_progress_bar() {
    const struct app_state& s = app_state.at(0, 0);
    const int x = plat_trunc(s.screen_width * 0.25f);
    const int y = plat_trunc(s.half_height - 5);
    const int track = plat_trunc(s.half_width);
    const int filled = plat_trunc(s.progress * s.half_width);
    plat_fill_rect(x, y, track, 10, 0xEEEEEE);
    plat_fill_rect(x, y, filled, 10, 0x555555);
    return 0;
}
