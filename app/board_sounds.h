// Fresh sounds for the twelve board buttons.
#pragma once

// Gives every slot a kind of its own and writes a random sound for each into
// the documents folder, presenting one progress frame per slot. Answers 0.
float generate_board_sounds();
// Loads each slot's file into the slot's platform sound number (taken once,
// then reused) and deletes the file. Answers 0.
float load_slot_sounds();
// 1 when a slot other than the given one holds the kind, else 0.
float slot_type_taken(float kind, float slot);
