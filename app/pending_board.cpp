// TEMPORARY: placeholders until the board, toolbar and board sounds land.
#include "app/board.h"
#include "app/toolbar.h"
#include "synth/board_sounds.h"

float make_board_sprites() { return 0; }
float draw_sound_board(float) { return 0; }
float draw_toolbar() { return 0; }
float swing_to_regenerate() { return 0; }
float generate_board_sounds() { return 0; }
float load_slot_sounds() { return 0; }
