// The counting loop over angles that the library's circle and path routines
// share: the angle starts at first and grows by step after each pass, in a
// single-precision accumulator; with a step of 0 or more it runs while the
// angle is at most last, with a negative step while it is at least last.
#pragma once

// A step of 0 would never move the angle on, so it makes no pass at all. A
// step too small for the float at the current angle would not move it either
// and repeat that angle for ever: the loop stops after that angle's pass.
template <class Body>
void for_each_angle(float first, float last, float step, Body body) {
    if (step == 0.0f) return;
    for (float a = first; step > 0.0f ? a <= last : a >= last;) {
        body(a);
        const float next = a + step;
        if (next == a) return;
        a = next;
    }
}
