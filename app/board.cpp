// The board of twelve sound buttons: its sprites, drawing and touches.
#include "app/board.h"

#include "app/globals.h"
#include "app/pixel_sprite.h"

// Decodes the pictures, lays out the toolbar and draws the button grid, starting sounds as it
// goes. toolbar_height has to be set before make_board_sprites, which computes the toolbar from
// it, and the sprites have to exist before draw_sound_board uses their numbers. Each draw reads
// the touches from touch_state and writes the channel of a started sound back into slot_list,
// where the next draw checks it.
float make_board_sprites() {
    plat_set_transparent_colour(0x00FFFF);
    plat_data_restore(title_image_data);
    title_sprite = sprite_from_data(-1);
    plat_set_transparent_colour(-1);
    plat_data_restore(button_image_data);
    button_sprite = sprite_from_data(-1);
    // Decoding moved the read position to the end of the picture, so the block is restored before
    // it is read a second time.
    plat_data_restore(button_image_data);
    pressed_button_sprite = sprite_from_data(-1);
    toolbar_list.dim(2, 0, 0, 0);
    toolbar_list.at(0, 0) = rect_button(0, 6, 0, toolbar_height, toolbar_height, 0);
    // With a toolbar height of 40 this button starts at 52 and is 180 wide; the height cancels
    // out, so its right edge stays at 232.
    toolbar_list.at(1, 0) = rect_button(1, toolbar_height + 12, 0, 220 - toolbar_height, toolbar_height, 0);
    return 0;
}

// The function hides the type of the same name, so the type has to be written with struct here and
// wherever both are visible.
struct rect_button rect_button(float kind, float x, float y, float width, float height, float sixth) {
    struct rect_button r;
    r.kind = kind;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.spare = sixth;
    return r;
}

float draw_sound_board(float busy) {
    const float base = busy == 0 ? -0.5f : -0.2f;
    const struct app_state& env = app_state.at(0, 0);
    // Whole-pixel cells: a 240 by 320 screen with a toolbar height of 40 gives cells of 80 by 70,
    // so slot 4 (row 1, column 1) starts at 80, 110.
    const float cw = static_cast<float>(plat_trunc(env.screen_width / 3));
    const float ch = static_cast<float>(plat_trunc((env.screen_height - toolbar_height) * 0.25f));
    float k = 0;
    for (float row = 0; row < board_rows; row = row + 1) {
        for (float column = 0; column < board_columns; column = column + 1) {
            const float x = column * cw;
            const float y = row * ch + toolbar_height;
            struct sound_slot& slot = slot_list.at(plat_trunc(k), 0);
            const float colour = sound_type_colour(slot.kind);
            plat_set_alpha(-0.9f);
            plat_fill_rect(plat_trunc(x), plat_trunc(y), plat_trunc(cw), plat_trunc(ch), 0);
            float pressed = 0;
            float trigger = 0;
            const float last_pointer = app_state.at(0, 0).pointer_count - 1;
            for (float p = 0; p <= last_pointer; p = p + 1) {
                const struct touch_state& t = touch_state.at(plat_trunc(p), 0);
                // The 6-pixel margin matches the drawn face, and the strict comparisons keep a
                // touch on the gap between two buttons from pressing either.
                if (t.button1 == 1 && x + 6 < t.x && t.x < x + cw - 6 && y + 6 < t.y && t.y < y + ch - 6) {
                    pressed = 1;
                    // A held button starts its sound only when the last one has ended or none was
                    // played (-1), so holding repeats the sound without overlapping itself.
                    if (plat_sound_playing(plat_trunc(slot.channel)) == 0 || slot.channel == -1) trigger = 1;
                }
            }
            const float face = pressed == 1 ? pressed_button_sprite : button_sprite;
            plat_draw_sprite_stretched(plat_trunc(face), plat_trunc(x + 6), plat_trunc(y + 6), plat_trunc(cw - 12),
                                       plat_trunc(ch - 12));
            plat_set_alpha(base);
            if (trigger == 1) {
                slot.channel = static_cast<float>(plat_play_sound(plat_trunc(slot.sound), 0, 1));
                // The timer divided by 5 is taken as degrees, so the colour pulses once in 1800
                // ms.
                plat_set_alpha((base - 0.1f) + 0.2f * plat_sin_deg(plat_timer_ms() / 5));
            } else if (pressed == 1) {
                plat_set_alpha(base + 0.2f * plat_sin_deg(plat_timer_ms() / 5));
            }
            plat_fill_rect(plat_trunc(x + 6), plat_trunc(y + 6), plat_trunc(cw - 12), plat_trunc(ch - 12),
                           plat_trunc(colour));
            k = k + 1;
        }
    }
    // The alpha is shared drawing state, so it is put back to 0 for whatever is drawn next.
    plat_set_alpha(0);
    return 0;
}

// The colours stay below 2 to the power of 24, so a float holds each exactly.
float sound_type_colour(float kind) {
    static const int colours[15] = {0x0000FF, 0xFF0000, 0xCC6600, 0x00D7FF, 0x660033, 0xA00000, 0xFF007D, 0xCC6699,
                                    0x00FFFF, 0x00FF00, 0x006000, 0x33FF99, 0x007DFF, 0x009999, 0xFFFF00};
    for (int k = 1; k <= 15; ++k) {
        if (kind == static_cast<float>(k)) return static_cast<float>(colours[k - 1]);
    }
    return 0;
}

float debug_pointer_text() {
    const struct touch_state& t = touch_state.at(0, 0);
    plat_print_text(PlatStr(t.x), 10, 10, 0);
    plat_print_text(PlatStr(t.y), 10, 30, 0);
    return 0;
}

float draw_slot_waves(float x, float y, float width, float height, float step, float slot_index) {
    struct sound_slot& slot = slot_list.at(plat_trunc(slot_index), 0);
    // The level climbs on a draw of 1 and otherwise sinks by 1, never below 1 from above; passing
    // 100 drops it to 10.
    if (plat_random_int(1) == 1) {
        slot.wave_level = slot.wave_level + static_cast<float>(plat_random_int(2) + 1);
        if (slot.wave_level > 100) slot.wave_level = 10;
    } else if (slot.wave_level > 1) {
        slot.wave_level = slot.wave_level - 1;
    }
    const float f = slot.wave_level;
    float t = 0;
    float pt = 0;
    float pv = 0;
    const float limit = static_cast<float>(plat_trunc(width));
    while (step >= 0 ? t <= limit : t >= limit) {
        // The level is degrees per pixel: at 10 a full wave takes 36 pixels. A height of 60 swings
        // 20 either side of 30.
        const float v = static_cast<float>(plat_trunc(height * 0.5f)) + plat_sin_deg(t * f) * height / 3;
        if (pt > 0) {
            plat_draw_line(plat_trunc(x + pt + 1), plat_trunc(y + pv + 1), plat_trunc(x + t + 1), plat_trunc(y + v + 1),
                           0x7D7D7D);
            plat_draw_line(plat_trunc(x + pt), plat_trunc(y + pv), plat_trunc(x + t), plat_trunc(y + v), 0x3D3D3D);
        }
        pt = t;
        pv = v;
        // A step that no longer moves t (0, or too small for its size) would
        // never reach the limit.
        if (t + step == t) break;
        t = t + step;
    }
    return 0;
}
