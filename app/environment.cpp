// The environment record: folders, device, screen size and pointer count.
#include "app/environment.h"

#include "app/globals.h"
#include "app/platform_info.h"

// Fills record 0 of app_state from the platform's answers, then makes the media folder current.
// The platform name decides between a desktop option, a fixed screen size and five pointers.
float setup_environment() {
    struct app_state& s = app_state.at(0, 0);
    s.documents_folder = plat_platform_info(PlatStr("DOCUMENTS")) + "/";
    s.device_kind = plat_platform_info(PlatStr("DEVICE"));
    s.platform_name = plat_platform_info(PlatStr(""));
    s.zero_setting = 0;
    // draw_sound_board checks this many touch records for every button.
    s.pointer_count = 1;
    s.title = "Tembrel";
    s.orientation_angle = 0;
    s.media_folder = "Media";
    if (s.platform_name.equals_cstr("WIN32") || s.platform_name.equals_cstr("MACOSX")) {
        plat_desktop_option(1.0f);
    } else if (s.platform_name.equals_cstr("WINCE")) {
        plat_set_screen_size(240, 320, 1);
    } else if (s.platform_name.equals_cstr("IPHONE")) {
        s.pointer_count = 5;
    }
    // Read after the branches above, since one of them sets the screen size; 240 by 320 gives
    // halves of 120 and 160.
    plat_screen_size(s.screen_width, s.screen_height);
    s.half_width = s.screen_width * 0.5f;
    s.half_height = s.screen_height * 0.5f;
    s.start_width = s.screen_width;
    s.start_height = s.screen_height;
    plat_set_current_dir(s.media_folder);
    return 0;
}
