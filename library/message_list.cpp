/*
 * Keeps text in the shared message_list, both as a list as long as the array itself and as a
 * history in fixed slots, so appending a line also resizes what the history uses.
 */
#include "library/message_list.h"

#include "app/globals.h"
#include "app/platform_info.h"

float append_message_line(const PlatStr& text) {
    int n = message_list.size_of_dim(0);
    // With 12 records the new line becomes index 12; with 13, n drops to 0.
    if (n > 12) n = 0;
    message_list.redim(n + 1);
    message_list.at(n, 0).text = text;
    return 0;
}

float draw_message_lines(float x, float y) {
    const float last = static_cast<float>(message_list.size_of_dim(0) - 1);
    // An empty list gives last = -1 and draws nothing.
    for (float i = 0; i <= last; i = i + 1) {
        const float yi = y + i * 15;
        plat_print_text(message_list.at(plat_trunc(i), 0).text, plat_trunc(x), plat_trunc(yi), 0);
        plat_fill_rect(0, plat_trunc(yi + 15), plat_trunc(app_state.at(0, 0).screen_width), 1, 0x7D7D7D);
    }
    return 0;
}

float push_message(const PlatStr& text) {
    // Runs upwards so that each record is copied before it is overwritten; downwards, record 10
    // would fill every slot.
    for (int i = 1; i <= 9; ++i) {
        const message_entry& from = message_list.at(i + 1, 0);
        message_entry& to = message_list.at(i, 0);
        to.fade = from.fade;
        to.message_number = from.message_number;
        to.text = from.text;
        to.time_stamp = from.time_stamp;
        to.duration = from.duration;
    }
    message_entry& newest = message_list.at(10, 0);
    newest.text = text;
    newest.time_stamp = plat_platform_info(PlatStr("TIME"));
    newest.duration = 1000;
    newest.fade = 100;
    return 0;
}
