// Numbers and time: the random generator, trigonometry in degrees, small helpers
// and the millisecond clock.
#include <chrono>
#include <climits>
#include <cstdint>
#include <cmath>
#include <deque>

#include "plat.h"
#include "plat_internal.h"
#include "plat_sin_batch.h"
#include "plat_test.h"

namespace {

// Answers numeric and timing questions from a small amount of file-level state. Integer draws come
// from a queue of scripted values while it holds any, and otherwise from one shared generator
// whose sequence restarts when it is seeded. Time is the span since start-up, or a stored value
// while the clock is frozen; the whole-millisecond timer reads through the same function, so
// freezing affects both.
constexpr double kPi = 3.14159265358979323846;

// PCG32: small, fast and the same sequence on every host for a given seed.
struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;

    uint32_t next() {
        const uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        // rot is 0..31. The mask turns the left shift for rot 0 into 0 instead of 32, which would
        // be undefined for a 32-bit value.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    void seed(uint64_t s) {
        // Clearing the state first makes the sequence depend on s alone, not on earlier draws.
        state = 0;
        inc = (0xda3e39cb94b95bdbULL << 1u) | 1u;
        next();
        state += s;
        next();
    }
};

// The random numbers, with the draws a test scripted ahead of them, and the
// processor's vector answer.
struct Numbers {
    Pcg32 generator;
    std::deque<int> scripted_draws;
    bool vectors_limited = false;  // the test seam: answer as a processor without AVX2
};
Numbers numbers;

using Clock = std::chrono::steady_clock;

// The handheld's millisecond timer counts from the system's start, so every
// launch begins at a different count, and the program seeds its random
// numbers from it. Here it follows the system's monotonic clock (on Linux
// the time since boot), less whole periods of 2^22 ms (about 70 minutes),
// fixed once at the start: each launch starts at another count below 2^22,
// and every board started within the same period reads the same time, as on
// the device. Without that bound days of uptime would give counts that a
// float (plat_timer_ms) no longer holds to the millisecond: above 2^24 ms
// whole milliseconds drop, and the timer's sine, the buttons' pulse and the
// seed would step. From a start below 2^22 the count stays exact for at
// least the 3.5 hours up to 2^24; the handheld's count wraps as well.
constexpr int64_t kTimerPeriodMs = int64_t{1} << 22;
const Clock::time_point timer_origin = [] {
    using std::chrono::milliseconds;
    const int64_t since = std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch()).count();
    return Clock::time_point(milliseconds(since - since % kTimerPeriodMs));
}();
const Clock::time_point platform_start = Clock::now();

// The clock while a test or the fixed-step mode drives it.
struct DrivenClock {
    bool frozen = false;
    double ms = 0.0;
};
DrivenClock driven;

}  // namespace

int plat_random_int(int n) {
    if (!numbers.scripted_draws.empty()) {
        const int v = numbers.scripted_draws.front();
        numbers.scripted_draws.pop_front();
        return v;
    }
    if (n <= 0) return 0;
    // Unbiased draw from 0..n by rejection of the uneven top of the range.
    const uint64_t range = static_cast<uint64_t>(n) + 1;
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % range);
    uint64_t x;
    do {
        x = numbers.generator.next();
    } while (x >= limit);
    return static_cast<int>(x % range);
}

void plat_seed_random(int seed) { numbers.generator.seed(static_cast<uint64_t>(static_cast<uint32_t>(seed))); }

float plat_acos_deg(float x) { return static_cast<float>(std::acos(static_cast<double>(x)) * (180.0 / kPi)); }

float plat_atan2_deg(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * (180.0 / kPi));
}

float plat_pow(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

int plat_int_mod(int a, int b) {
    if (b == 0) return 0;
    if (b == -1) return 0;  // INT_MIN % -1 would trap; the remainder is 0 anyway
    return a % b;
}

float plat_abs_float(float x) { return std::fabs(x); }
int plat_min_int(int a, int b) { return a < b ? a : b; }
int plat_max_int(int a, int b) { return a > b ? a : b; }
float plat_min_float(float a, float b) { return std::fmin(a, b); }
float plat_max_float(float a, float b) { return std::fmax(a, b); }
float plat_min_float_int(float a, int b) { return std::fmin(a, static_cast<float>(b)); }

int plat_cpu_has_avx2() {
#if defined(__x86_64__) || defined(__i386__)
    // The processor's answer is kept: the synthesiser asks at every call.
    static const bool has = __builtin_cpu_supports("avx2");
    return has && !numbers.vectors_limited ? 1 : 0;
#else
    return 0;
#endif
}

void plat_test_baseline_vectors(int on) { numbers.vectors_limited = on != 0; }

double plat_clock_now_ms() {
    if (driven.frozen) return driven.ms;
    return std::chrono::duration<double, std::milli>(Clock::now() - timer_origin).count();
}

float plat_timer_ms() { return static_cast<float>(std::floor(plat_clock_now_ms())); }

void plat_test_script_random(const int* draws, int count) {
    numbers.scripted_draws.clear();
    for (int i = 0; i < count; ++i) numbers.scripted_draws.push_back(draws[i]);
}

void plat_test_manual_clock(int on) {
    if (on) {
        driven.ms = plat_clock_now_ms();
        driven.frozen = true;
    } else {
        driven.frozen = false;
    }
}

void plat_clock_advance(double milliseconds) {
    if (driven.frozen) driven.ms += milliseconds;
}

void plat_test_advance_clock(double milliseconds) { plat_clock_advance(milliseconds); }

bool plat_clock_is_manual() { return driven.frozen; }

double plat_clock_start_ms() { return std::chrono::duration<double, std::milli>(platform_start - timer_origin).count(); }

void plat_clock_freeze_at(double milliseconds) {
    driven.ms = milliseconds;
    driven.frozen = true;
}
