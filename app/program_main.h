// The program's spine: start-up settings, the entry from the platform, the
// main routine of the board and its frame loop, the shut-down glue, and the
// table of them that the program hands the platform at start.
#pragma once

#include "platform/plat.h"

// What the platform needs of the program: platform_main, plat_platform_info,
// program_call_table and shutdown_file_glue. The executable's main hands it
// to plat_run; tests of the whole program hand it to the platform as well.
extern const PlatProgram tembrel_program;
// The program's entry, called by the platform's process start with the
// command line (UTF-16, without the platform's own options): narrows it,
// starts the platform, runs the program and ends it. Answers program_main's result.
int platform_main(void* instance, void* previous_instance, const char16_t* command_line, int show_command);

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
// Closes the eight file channels' system handles and clears the channels,
// during the platform's shut-down.
float shutdown_file_glue();
// Does nothing; the shut-down glue calls it.
float program_empty_hook();
