// Sines in batches, for the synthesiser, which makes eight sines per sample
// and must not pay a call for them: inline, each bit for bit plat_sin_deg of
// its angle. The same double operations run lane by lane, in vectors of the
// compiler's (no intrinsics and no header) of kLanes doubles, kCount angles
// (a multiple of 8) at a time. Each step is taken for all the vectors before
// the next, so that their chains of dependent operations run side by side. An
// angle of 1e15 degrees or more (or not a number) sends the whole batch
// through plat_sin_deg one by one. Two lanes (plat_sin_deg_8) are what every
// x86-64 vector unit has; four (plat_sin_deg_8_wide) pay in a routine compiled
// for AVX2 that has made sure with plat_cpu_has_avx2 that the processor runs
// it, and elsewhere give the same numbers in pairs.
#pragma once

#include "plat.h"

// 1 when the processor and the system run AVX2 instructions.
int plat_cpu_has_avx2();

// The vector types of a lane count, and the moves of four floats into them.
template <int kLanes>
struct plat_lanes;
template <>
struct plat_lanes<2> {
    typedef float f4 __attribute__((vector_size(16)));
    typedef float f2 __attribute__((vector_size(8)));
    typedef double dv __attribute__((vector_size(16)));
    typedef long long lv __attribute__((vector_size(16)));
    // Four floats into two vectors of doubles, and back.
    [[gnu::always_inline]] static void load(f4 v, dv* out) {
        out[0] = __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), dv);
        out[1] = __builtin_convertvector(__builtin_shufflevector(v, v, 2, 3), dv);
    }
    [[gnu::always_inline]] static f4 store(const dv* in) {
        return __builtin_shufflevector(__builtin_convertvector(in[0], f2), __builtin_convertvector(in[1], f2), 0, 1,
                                       2, 3);
    }
};
template <>
struct plat_lanes<4> {
    typedef float f4 __attribute__((vector_size(16)));
    typedef double dv __attribute__((vector_size(32)));
    typedef long long lv __attribute__((vector_size(32)));
    [[gnu::always_inline]] static void load(f4 v, dv* out) { out[0] = __builtin_convertvector(v, dv); }
    [[gnu::always_inline]] static f4 store(const dv* in) { return __builtin_convertvector(in[0], f4); }
};
// The sines of kCount angles in degrees, kLanes doubles to a vector.
template <int kLanes, int kCount>
[[gnu::always_inline]] inline void plat_sin_deg_lanes(const float* degrees, float* sines) {
    using f4 = typename plat_lanes<kLanes>::f4;
    using dv = typename plat_lanes<kLanes>::dv;
    using lv = typename plat_lanes<kLanes>::lv;
    typedef int i4 __attribute__((vector_size(16)));
    constexpr int kQuads = kCount / 4;
    constexpr int kVectors = kCount / kLanes;
    // Adding this to a small enough double pushes its fraction out of the mantissa, so subtracting
    // it again leaves the nearest whole number. Reordering the arithmetic, as fast-math allows,
    // would cancel the step.
    constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52
    const lv sign = (lv){} + static_cast<long long>(0x8000000000000000ULL);
    const lv bits_180 = (lv)((dv){} + 180.0);
    // The angles are tested as floats: a float lies below 1e15 as a double
    // exactly when it is at most 1e15f, the float nearest below 1e15.
    f4 in[kQuads];
    __builtin_memcpy(in, degrees, sizeof in);
    const i4 magnitude_bits = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    // A NaN fails this comparison too, so it also takes the scalar path.
    i4 near = (f4)((i4)in[0] & magnitude_bits) <= 1.0e15f;
#pragma GCC unroll 8
    for (int q = 1; q < kQuads; ++q) near &= (f4)((i4)in[q] & magnitude_bits) <= 1.0e15f;
    long long halves[2];
    __builtin_memcpy(halves, &near, sizeof halves);
    // A lane that passed is all ones, so the two halves combine to -1 only when every angle
    // passed.
    if ((halves[0] & halves[1]) != -1) {
        for (int i = 0; i < kCount; ++i) sines[i] = plat_sin_deg(degrees[i]);
        return;
    }
    dv a[kVectors], r[kVectors], x[kVectors], x2[kVectors], p[kVectors];
#pragma GCC unroll 8
    for (int q = 0; q < kQuads; ++q) plat_lanes<kLanes>::load(in[q], a + q * (4 / kLanes));
#pragma GCC unroll 8
    // Takes off the nearest count of whole turns, leaving about -180..180: 200 degrees is 0.56
    // turns, rounds to 1 and becomes -160.
    for (int j = 0; j < kVectors; ++j) r[j] = a[j] - 360.0 * ((a[j] * (1.0 / 360.0) + kRound) - kRound);
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) {
        // Folds angles beyond 90 without a branch, as sin(180 - r) equals sin(r): -160 becomes
        // -180 + 160 = -20.
        const dv mirrored = (dv)(bits_180 | ((lv)r[j] & sign)) - r[j];  // copysign(180, r) - r
        const lv beyond_90 = (dv)((lv)r[j] & ~sign) > 90.0;
        r[j] = (dv)((beyond_90 & (lv)mirrored) | (~beyond_90 & (lv)r[j]));
    }
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) {
        x[j] = r[j] * (3.14159265358979323846 / 180.0);
        x2[j] = x[j] * x[j];
        // Taylor series of the sine in Horner form, starting from 1/13! and working down to 1/3!.
        p[j] = (dv){} + 1.0 / 6227020800.0;
    }
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) p[j] = p[j] * x2[j] - 1.0 / 39916800.0;
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) p[j] = p[j] * x2[j] + 1.0 / 362880.0;
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) p[j] = p[j] * x2[j] - 1.0 / 5040.0;
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) p[j] = p[j] * x2[j] + 1.0 / 120.0;
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) p[j] = p[j] * x2[j] - 1.0 / 6.0;
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) p[j] = x[j] + x[j] * x2[j] * p[j];
#pragma GCC unroll 8
    for (int q = 0; q < kQuads; ++q) in[q] = plat_lanes<kLanes>::store(p + q * (4 / kLanes));
    __builtin_memcpy(sines, in, sizeof in);
}
// Eight sines, two lanes to a vector.
[[gnu::always_inline]] inline void plat_sin_deg_8(const float* degrees, float* sines) {
    plat_sin_deg_lanes<2, 8>(degrees, sines);
}
// Eight sines, four lanes to a vector: for a routine compiled for AVX2.
[[gnu::always_inline]] inline void plat_sin_deg_8_wide(const float* degrees, float* sines) {
    plat_sin_deg_lanes<4, 8>(degrees, sines);
}
