// TEMPORARY: placeholders until the board sounds land.
#include "synth/board_sounds.h"

float generate_board_sounds() { return 0; }
float load_slot_sounds() { return 0; }
