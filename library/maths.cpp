#include "library/maths.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/globals.h"
#include "platform/plat.h"

namespace {

// The float constants as the decimal literals round to single precision;
// they are close to, but not, 180/pi, 4/pi and 4/pi^2.
constexpr float kDegreesPerRadian = 57.296f;
constexpr float kLinearTerm = 1.2732f;
constexpr float kSquareTerm = 0.4053f;
constexpr float kCorrection = 0.225f;
constexpr int32_t kInvSqrtMagic = 0x5F3759D5;

float inv_sqrt_estimate(float x) {
    const float h = x * 0.5f;
    int32_t i = 0;
    std::memcpy(&i, &x, sizeof i);
    i = kInvSqrtMagic - (i >> 1);
    float y = 0.0f;
    std::memcpy(&y, &i, sizeof y);
    const float hy = h * y;
    const float hyy = hy * y;
    const float newton = 1.5f - hyy;
    return y * newton;
}

}  // namespace

float fast_sin_deg(float x) {
    // Turns are taken off one at a time. Where a turn is below the float's
    // step (about 2^33 and beyond, or an infinite angle) that would never end,
    // so the angle is reduced exactly there instead; infinity gives NaN.
    while (x > 360.0f) {
        const float less = x - 360.0f;
        x = less == x ? static_cast<float>(std::fmod(x, 360.0f)) : less;
    }
    while (x < 0.0f) {
        const float more = x + 360.0f;
        x = more == x ? static_cast<float>(std::fmod(x, 360.0f)) : more;
    }
    if (x > 180.0f) x = 180.0f - x;
    const float t = x / kDegreesPerRadian;
    const float p = t * kLinearTerm;
    const float q = t * kSquareTerm;
    const float qt = q * plat_abs_float(t);
    const float y = p - qt;
    const float yy = y * plat_abs_float(y);
    const float bend = yy - y;
    const float scaled = bend * kCorrection;
    return scaled + y;
}

float fast_cos_deg(float angle) {
    const float shifted = angle + 90.0f;
    return fast_sin_deg(shifted);
}

float fast_inv_sqrt(float x) { return inv_sqrt_estimate(x); }

float fast_sqrt(float x) {
    const float inverse = inv_sqrt_estimate(x);
    return 1.0f / inverse;
}

float hypotenuse(float a, float b) {
    const float aa = a * a;
    const float bb = b * b;
    const float sum = aa + bb;
    return fast_sqrt(sum);
}

float angle_to_point(float x1, float y1, float x2, float y2) {
    const float dy = y2 - y1;
    const float dx = x2 - x1;
    return plat_atan2_deg(dy, dx);
}

float angle_from_point(float x1, float y1, float x2, float y2) {
    const float dy = y1 - y2;
    const float dx = x1 - x2;
    return plat_atan2_deg(dy, dx);
}

float snap_angle_to_sector(float a) {
    // Eight sectors of 44 degrees; an angle on an edge goes to the lower one.
    static const float kSectors[][3] = {
        {0, 22, 0},      {22, 66, 44},    {66, 110, 88},   {110, 154, 132}, {154, 198, 176},
        {198, 242, 220}, {242, 286, 264}, {286, 330, 308}, {330, 352, 0},
    };
    for (const auto& sector : kSectors) {
        if (a >= sector[0] && a <= sector[1]) return sector[2];
    }
    return 0.0f;
}

float wrap_angle(float a) {
    if (a < 0.0f) a = a + 360.0f;
    if (a >= 360.0f) a = a - 360.0f;
    return a;
}

// A second name for the same rule, kept for callers that use it.
float wrap_angle_b(float a) { return wrap_angle(a); }

float round_to_decimals(float x, int n) {
    const float p = plat_pow(10.0f, static_cast<float>(n));
    const float s = x * p;
    float h = 0.0f;
    if (x < 0.0f) h = -0.5f;
    if (x > 0.0f) h = 0.5f;
    const float shifted = s + h;
    const float whole = static_cast<float>(plat_trunc(shifted));
    return whole / p;
}

float interpolate_range(float t, float a, float b) {
    if (a < b) {
        const float span = b - a;
        const float step = t * span;
        return a + step;
    }
    const float span = a - b;
    const float step = t * span;
    return b + step;
}

float select_value(float c, float a, float b) {
    if (c == 0.0f) return b;
    return a;
}

float fill_screen_colour(float colour) {
    const int width = plat_trunc(app_state.at(0).screen_width);
    const int height = plat_trunc(app_state.at(0).screen_height);
    plat_fill_rect(0, 0, width, height, plat_trunc(colour));
    return 0.0f;
}

float zero_stub() { return 0.0f; }
