// TEMPORARY: placeholders until the display, input and sound services land.
#include "plat.h"

// Gives callers fixed answers and does no drawing, input reading or storing, so a setter here has
// no effect on a later query: the screen stays 240 by 320 whatever size is set.
void plat_global_init(void*, int, const char*) {}
void plat_show_frame() {}
void plat_set_escape_quits(int) {}
void plat_screen_size(float& w, float& h) { w = 240; h = 320; }
void plat_set_screen_size(int, int, int) {}
void plat_display_switch_noop(int) {}
void plat_desktop_option(float) {}
int plat_pointer_axis(int) { return 0; }
void plat_select_pointer(int) {}
// Every call reports the origin with b1 at 0 and b2 at 1, whichever pointer was selected.
void plat_pointer_state(float& x, float& y, float& b1, float& b2) { x = y = b1 = 0; b2 = 1; }
int plat_key_axis_x() { return 0; }
int plat_key_axis_y() { return 0; }
int plat_key_down(int) { return 0; }
int plat_save_screenshot(const PlatStr&) { return 0; }
void plat_set_alpha(float) {}
void plat_fill_rect(int, int, int, int, int) {}
void plat_draw_line(int, int, int, int, int) {}
void plat_draw_sprite_stretched(int, int, int, int, int) {}
void plat_set_transparent_colour(int) {}
int plat_sprite_from_pixels(PlatArr<int>&, int, int, int) { return 1; }
int plat_free_sprite_slot() { return 0; }
void plat_print_text(const PlatStr&, int, int, int) {}
void plat_draw_sprite(int, int, int) {}
