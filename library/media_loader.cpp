#include "library/media_loader.h"

#include "app/globals.h"
#include "app/log_line.h"
#include "app/progress_bar.h"

float spinner_sprite = 0;

namespace {

void load_media_entry(const struct media_entry& e) {
    // The kind is compared exactly: a kind between the whole kinds loads nothing.
    const int number = plat_trunc(e.number);
    const float kind = e.media_kind;
    if (kind == 0) {
        plat_set_transparent_colour(plat_trunc(e.option_1));
        plat_load_sprite(e.file_name, number);
    } else if (kind == 1) {
        plat_set_transparent_colour(plat_trunc(e.option_1));
        plat_load_anim(e.file_name, number, plat_trunc(e.option_2), plat_trunc(e.option_3));
    } else if (kind == 2) {
        plat_load_sound(e.file_name, number, plat_trunc(e.option_1));
    } else if (kind == 3) {
        plat_set_transparent_colour(plat_trunc(e.option_1));
        plat_load_font(e.file_name, number);
    } else if (kind == 4) {
        plat_set_transparent_colour(plat_trunc(e.option_1));
        plat_load_sprite_flagged(e.file_name, number);
    } else if (kind == 5) {
        plat_load_object(e.file_name, e.number);
    }
}

}  // namespace

float load_media_list() {
    // With an archive named, files are looked up in it before the file system,
    // so a file the file system lacks may still load.
    const PlatStr& archive = app_state.at(0, 0).resource_archive;
    if (!archive.empty()) plat_set_resource_archives(archive, PlatStr(""));
    for (float i = 1; i <= app_state.at(0, 0).media_count; i = i + 1) {
        struct app_state& s = app_state.at(0, 0);
        s.progress = i / s.media_count;
        // The fraction times the count is not always i again in floats: the
        // indicator follows the truncated product, not i.
        const float product = s.progress * s.media_count;
        if (plat_int_mod(plat_trunc(product), 5) == 0) {
            draw_progress_indicator();
            plat_show_frame();
        }
        const struct media_entry& e = media_list.at(plat_trunc(i), 0);
        if (plat_file_exists(e.file_name) == 0 && app_state.at(0, 0).resource_archive.empty()) {
            log_line(PlatStr("NOT FOUND:") + e.file_name);
            continue;
        }
        load_media_entry(e);
    }
    plat_set_transparent_colour(-1);
    return 0;
}

float draw_progress_indicator() {
    const struct app_state& s = app_state.at(0, 0);
    if (s.indicator_kind == 1) {
        draw_progress_bar();
    } else if (s.indicator_kind == 2) {
        draw_spinner(s.half_width, s.half_height);
    }
    return 0;
}

float draw_spinner(float centre_x, float centre_y) {
    struct app_state& s = app_state.at(0, 0);
    s.spinner_angle = s.spinner_angle - 30;
    plat_set_alpha(0);
    plat_draw_sprite_rotated(plat_trunc(spinner_sprite), plat_trunc(centre_x - 16), plat_trunc(centre_y - 16),
                             s.spinner_angle);
    plat_set_alpha(default_alpha);
    return 0;
}
