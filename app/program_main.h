// The program's spine: start-up settings, the entry from the platform, the
// main routine of the board and its frame loop.
#pragma once

// Fills the platform's start-up settings: a 240 x 320 screen at 60 frames a
// second, under the application's name.
float startup_settings();
// Starts the platform as the entry does, without entering the program; the
// platform never calls it. Answers 1.
float alt_startup_hook(void* instance);
// The program: its first statements, then the board. Answers 0.
float program_main();
// Marks the mail check's socket as not open.
float main_first_statements();
// Prepares the board (arrays, environment, sprites, the first sounds) and
// runs its frame loop, from which the program ends.
float board_main();
// Sizes the record arrays of the shell and the routine library.
float dim_framework_arrays();
// Clears the twelve slots and gives them their first set of sounds.
float init_board();
// One frame after another until the quit button or the second pointer button
// ends the loop; then ends the program.
float board_main_loop();
// Does nothing; the shut-down glue calls it.
float program_empty_hook();
// int platform_main(...) and float shutdown_file_glue() are declared by the
// platform, which calls them.
