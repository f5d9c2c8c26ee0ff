// Fresh sounds for the board: written one progress frame each, then loaded.
#include "app/board_sounds.h"

#include "app/board.h"
#include "app/globals.h"
#include "app/progress_bar.h"
#include "synth/sfx_params.h"
#include "synth/sfx_wav.h"

namespace {

PlatStr slot_sound_path(float slot) {
    return app_state.at(0, 0).documents_folder + "sound" + PlatStr(slot) + ".wav";
}

}  // namespace

float generate_board_sounds() {
    for (float j = 0; j < board_slot_count; j = j + 1) slot_list.at(plat_trunc(j), 0).kind = 0;
    for (float i = 0; i < board_slot_count; i = i + 1) {
        // The bar counts the slots made before this one, so it is full while
        // the last sound is written.
        app_state.at(0, 0).progress = i / (board_slot_count - 1);
        float k = static_cast<float>(plat_random_int(14) + 1);
        while (slot_type_taken(k, i) != 0) k = static_cast<float>(plat_random_int(14) + 1);
        slot_list.at(plat_trunc(i), 0).kind = k;

        // One progress frame per sound: the busy board, the title and the bar.
        draw_sound_board(1);
        plat_set_alpha(-0.9f);
        plat_draw_sprite(plat_trunc(title_sprite), plat_trunc(app_state.at(0, 0).half_width - 157), 60);
        draw_progress_bar();
        plat_show_frame();

        const PlatStr text = random_sound_params(static_cast<float>(plat_random_int(3)));
        write_sound_file(text, slot_sound_path(i));
    }
    plat_set_alpha(0);
    return 0;
}

float load_slot_sounds() {
    for (float i = 0; i < board_slot_count; i = i + 1) {
        struct sound_slot& slot = slot_list.at(plat_trunc(i), 0);
        slot.wave_level = static_cast<float>(plat_random_int(90) + 10);
        slot.channel = -1;
        // A slot keeps the sound number it was first given for as long as the
        // slot list is not sized again; sizing clears the mark with the record.
        if (slot.sound_assigned == 0) {
            slot.sound = static_cast<float>(plat_free_sound_slot());
            slot.sound_assigned = 1;
        }
        const PlatStr path = slot_sound_path(i);
        plat_load_sound(path, plat_trunc(slot.sound), 1);
        plat_delete_file(path);
    }
    return 0;
}

float slot_type_taken(float kind, float slot) {
    float r = 0;
    for (float j = 0; j < board_slot_count; j = j + 1) {
        if (slot_list.at(plat_trunc(j), 0).kind == kind && j != slot) r = 1;
    }
    return r;
}
