// Start-up, the entry from the platform, the board's main routine and frame
// loop, and the shut-down glue.
#include "app/program_main.h"

#include "app/board.h"
#include "app/environment.h"
#include "app/globals.h"
#include "app/log_line.h"
#include "app/platform_info.h"
#include "app/toolbar.h"
#include "app/touch.h"
#include "app/board_sounds.h"
#include "platform/plat_os.h"

// The entries fill PlatProgram's fields by position, so their order is fixed by that struct. The
// extern declaration in the header gives this const external linkage; without it the name would be
// local to this source.
const PlatProgram tembrel_program = {&platform_main, &plat_platform_info, program_call_table, &shutdown_file_glue};

float startup_settings() {
    plat_settings.screen_width = 240;
    plat_settings.screen_height = 320;
    plat_settings.frame_rate = 60;
    plat_settings.app_name = "Tembrel";
    return 0;
}

namespace {

// The scan code of cursor up, which saves a screenshot in every frame in which
// it is held.
constexpr int kScreenshotKey = 200;
// The platform's file channels, 0..7, which the shut-down glue closes.
constexpr int kFileChannels = 8;

// The settings must be filled before plat_global_init, which is handed the application's name from
// them. The line and error fields are zeroed last, so nothing the initialisation leaves in them
// reaches the program.
void start_platform(void* instance, int show_command) {
    startup_settings();
    plat_global_init(instance, show_command, plat_settings.app_name.buf);
    plat_current_line = 0;
    plat_error_line = 0;
    plat_error_code = 0;
}

}  // namespace

int platform_main(void* instance, void*, const char16_t* command_line, int show_command) {
    plat_command_line.assign_wide(command_line);
    // The arguments follow a fixed first word: "--a b" is kept as "program.exe --a b", and an
    // empty command line still yields "program.exe ".
    plat_command_line = PlatStr("program.exe ") + plat_command_line;
    start_platform(instance, show_command);
    const int result = static_cast<int>(program_main());
    plat_end_program();
    return result;
}

// Passes 1 as the show command and leaves plat_command_line as it was, unlike platform_main.
float alt_startup_hook(void* instance) {
    start_platform(instance, 1);
    return 1;
}

float program_main() {
    main_first_statements();
    board_main();
    return 0;
}

float main_first_statements() {
    pop3_socket = -1;
    return 0;
}

float dim_framework_arrays() {
    app_state.dim(1, 0, 0, 0);
    // read_touch_points indexes these records by pointer number, so app_state's pointer_count has
    // to fit this size.
    touch_state.dim(5, 0, 0, 0);
    face_uv_table.dim(8, 0, 0, 0);
    media_list.dim(99, 0, 0, 0);
    spare_list.dim(2, 0, 0, 0);
    menu_entry_list.dim(50, 0, 0, 0);
    text_label_list.dim(99, 0, 0, 0);
    widget_list.dim(199, 0, 0, 0);
    font_list.dim(9, 0, 0, 0);
    key_state_table.dim(255, 0, 0, 0);
    return 0;
}

float board_main() {
    plat_display_switch_noop(1);
    plat_seed_random(plat_trunc(plat_timer_ms()));
    plat_set_escape_quits(0);
    dim_framework_arrays();
    slot_list.dim(board_slot_count, 0, 0, 0);
    toolbar_height = 30;
    spare_setting = 0;
    setup_environment();
    make_board_sprites();
    init_board();
    board_main_loop();
    plat_end();
    return 0;
}

float init_board() {
    slot_list.dim(board_slot_count, 0, 0, 0);
    generate_board_sounds();
    load_slot_sounds();
    return 0;
}

float board_main_loop() {
    app_running = 1;
    while (app_running != 0) {
        // Comes first and once a frame: the swing count, the toolbar and the quit test below read
        // these records. A second call in the same frame would copy the current button into the
        // previous one, and a fresh press would then look held.
        read_touch_points();
        swing_to_regenerate();
        draw_sound_board(0);
        draw_toolbar();
        if (plat_key_down(kScreenshotKey) != 0) {
            // The number is drawn anew for each shot, so names are not in sequence and may repeat;
            // 4711 gives "qelvot_screenshot_4711.png".
            const int n = plat_random_int(100000);
            const PlatStr name = PlatStr("qelvot_screenshot_") + PlatStr(n) + ".png";
            plat_save_screenshot(name);
            log_line(PlatStr("Screen shot saved."));
        }
        // Like the toolbar's quit button, this only clears the flag. The loop tests it at the top,
        // so the frame in progress is still shown.
        if (touch_state.at(0, 0).button2 == 1) app_running = 0;
        plat_show_frame();
    }
    plat_end();
    return 0;
}

float shutdown_file_glue() {
    for (int channel = 0; channel < kFileChannels; ++channel) {
        void* handle = plat_file_channel_handle(channel);
        // The handle is fetched and closed before its channel is cleared. A null handle skips just
        // the close; the clear runs for all eight channels.
        if (handle != nullptr) os_close_handle(handle);
        plat_clear_file_channel(channel);
    }
    program_empty_hook();
    return 0;
}

float program_empty_hook() { return 0; }
