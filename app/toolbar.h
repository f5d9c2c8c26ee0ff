// The toolbar's two buttons and the axis-swing trigger.
#pragma once

#include "app/app_records.h"

float draw_toolbar();
float button_touch_state(float pointer, const struct rect_button& r);
float swing_to_regenerate();
float swing_counter_only();
