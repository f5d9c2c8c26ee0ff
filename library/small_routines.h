// Small routines of the library: a sign test and a text split at its first blank.
#pragma once

#include "platform/plat.h"

// 1 when a equals b or both lie on the same side of 0, a of 0 counting as
// positive and b of 0 as neither; else 0.
float same_sign(float a, float b);
// The text before its first blank: the whole text when it has none.
PlatStr text_before_space(const PlatStr& text);
// The text after its first blank: empty when it has none.
PlatStr text_after_space(const PlatStr& text);
// Does nothing; answers 0.
float zero_routine();
