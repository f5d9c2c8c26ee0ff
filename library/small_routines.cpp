#include "library/small_routines.h"

float same_sign(float a, float b) {
    if (a == b) return 1;
    if (a < 0) return b < 0 ? 1.0f : 0.0f;
    return b > 0 ? 1.0f : 0.0f;
}

PlatStr text_before_space(const PlatStr& text) {
    // No blank gives -1, which takes the text to its end.
    return plat_substring(text, 0, text.find(" ", 0));
}

PlatStr text_after_space(const PlatStr& text) {
    const int p = text.find(" ", 0);
    if (p < 0) return PlatStr();
    return plat_substring(text, p + 1, -1);
}

float zero_routine() { return 0; }
