/*
 * Derives press and release edges by comparing the platform's key-down answer with the one stored
 * at the previous call, so a second update within a frame would turn "pressed" into "held".
 */
#include "library/key_states.h"

#include "app/globals.h"

float update_key_state(float scan_code) {
    const int k = plat_trunc(scan_code);
    key_state& r = key_state_table.at(k, 0);
    if (plat_key_down(k) != 0) {
        r.down = 1;
        r.state = r.previous == 1 ? 1.0f : 2.0f;
    } else {
        r.down = 0;
        r.state = r.previous == 1 ? 3.0f : 0.0f;
    }
    // Stored only after the state is chosen, or no edge would show.
    r.previous = r.down;
    return 0;
}

float poll_keys() {
    if (app_state.at(0, 0).platform_name.equals_cstr("IPHONE")) return 0;
    static const float polled[] = {57, 203, 205, 200, 208, 29, 157, 42, 54};
    for (float k : polled) update_key_state(k);
    return 0;
}

float set_key_code(float scan_code) {
    key_state_table.at(plat_trunc(scan_code), 0).code = scan_code;
    return 0;
}
