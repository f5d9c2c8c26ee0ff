// Fresh sounds for the twelve board buttons.
#pragma once

float generate_board_sounds();
float load_slot_sounds();
float slot_type_taken(float kind, float slot);
