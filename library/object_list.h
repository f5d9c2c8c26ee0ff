// Objects appended to the global object_list, one record per call.
#pragma once

#include "platform/plat.h"

// Appends a record with numbers 1, 2, 3 = a, b, c, 27 = d, 8 = e (counted
// from 1), the three sizes 16 and their halves 8. Answers 0.
float add_object_record(float a, float b, float c, float d, float e);
