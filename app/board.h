// The board of twelve sound buttons.
#pragma once

#include "app/app_records.h"

float make_board_sprites();
struct rect_button rect_button(float kind, float x, float y, float width, float height, float sixth);
// A busy other than 0 changes the alpha of the colour fills; touches are still read and still
// start sounds.
float draw_sound_board(float busy);
float sound_type_colour(float kind);
float debug_pointer_text();
float draw_slot_waves(float x, float y, float width, float height, float step, float slot);
