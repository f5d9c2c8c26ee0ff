// The program's spine: start-up settings, the entry from the platform, the
// main routine of the board and its frame loop.
#pragma once

float startup_settings();
float alt_startup_hook(void* instance);
float program_main();
float main_first_statements();
float board_main();
float dim_framework_arrays();
float init_board();
float board_main_loop();
float program_empty_hook();
// int platform_main(...) and float shutdown_file_glue() are declared by the
// platform, which calls them.
