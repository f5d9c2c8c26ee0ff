// The board of twelve sound buttons: its sprites and the toolbar's records,
// its drawing and touches in every frame, and the colours of the sound kinds.
#pragma once

#include "app/app_records.h"

// The board's buttons stand in three columns by four rows below the toolbar,
// one sound_slot of slot_list each, counted row by row.
constexpr int board_columns = 3;
constexpr int board_rows = 4;
constexpr int board_slot_count = board_columns * board_rows;

// Makes the title and button sprites, and the toolbar's two records (quit,
// then regenerate) from toolbar_height. Answers 0.
float make_board_sprites();
// A toolbar record holding the six values in this order.
struct rect_button rect_button(float kind, float x, float y, float width, float height, float sixth);
// Draws the buttons and starts the sound of each button a pointer holds, and
// again each time it has ended; a busy of non-zero gives the look of the
// progress frames. Answers 0.
float draw_sound_board(float busy);
// The colour (0x00BBGGRR) of a sound kind 1..15; black for any other.
float sound_type_colour(float kind);
// Prints the position of pointer 0 at the top left. Answers 0.
float debug_pointer_text();
// Draws a wave line across the rectangle whose frequency, kept in the slot,
// wanders at random from call to call. Answers 0.
float draw_slot_waves(float x, float y, float width, float height, float step, float slot);
