/*
 * Turns the pointer's axes into one of four orientations and eases a shared angle towards it, a
 * step per call, so the speed of the easing depends on how often it is called.
 */
#include "library/tilt_orientation.h"

#include "app/globals.h"

int32_t tilt_orientation_index = 0;
float tilt_smoothed_angle = 0;

int32_t tilt_orientation(float& angle) {
    const struct touch_state& t = touch_state.at(0, 0);
    const float ax = t.axis_x;
    const float ay = t.axis_y;
    if (ay < -0.75f) tilt_orientation_index = 0;
    if (ax > 0.75f) tilt_orientation_index = 1;
    if (ay > 0.75f) tilt_orientation_index = 2;
    if (ax < -0.75f) tilt_orientation_index = 3;
    float target = static_cast<float>(tilt_orientation_index) * 90;
    // From 10 towards 270 the gap is 260, so the target becomes -90 and the angle moves to 0.
    if (plat_abs_float(target - tilt_smoothed_angle) > 180) {
        target = target < tilt_smoothed_angle ? target + 360 : target - 360;
    }
    const float kept = tilt_smoothed_angle * 0.9f;
    const float moved = target * 0.1f;
    tilt_smoothed_angle = kept + moved;
    angle = tilt_smoothed_angle;
    return tilt_orientation_index;
}
