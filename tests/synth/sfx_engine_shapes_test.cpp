// The engine's parts one at a time, against values worked out by hand: the
// derived working state, the four wave shapes, the phaser, the filters, the
// pitch jump, the pitch restart, vibrato and the duty sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A text of 23 fields: the default set's envelope (sustain 0.3, decay 0.4)
// with the low-pass open, and the given fields changed.
std::string text_with(std::initializer_list<std::pair<int, const char*>> fields) {
    std::vector<std::string> f(23, std::string("0"));
    f[2] = std::string("0.3");
    f[4] = std::string("0.4");
    f[18] = std::string("1");
    for (const auto& [index, value] : fields) f[index] = std::string(value);
    std::string text = f[0];
    for (int i = 1; i < 23; ++i) text += "," + f[i];
    return text;
}

sfx_params started(const std::string& text) {
    sfx_params r;
    sfx_synth_state_init(r);
    EXPECT_EQ(parse_sfx_params(r, PlatStr(text.c_str())), 1) << text;
    reset_sfx_state(r, 1);
    return r;
}

// Runs count samples, one call each (a dry run of one sample always runs it).
void run(sfx_params& r, int count) {
    for (int i = 0; i < count; ++i) write_sfx_samples(r, -1, 1);
}

class SfxShapes : public DeviceTest {};

}  // namespace

TEST_F(SfxShapes, TotalResetWorksOutEveryCoefficient) {
    const sfx_params r = started(
        "0,0.5,0.5,0.5,0.5,0.3,0.1,0.5,-0.5,0.4,0.6,0,0,0,0,0.8,0,-0.5,0.5,-0.5,0.5,0.2,0.5");
    struct Value {
        const char* name;
        float got;
        double expected;
    };
    const Value values[] = {
        {"slide_factor", r.slide_factor, 1 - 0.125 * 0.01},
        {"slide_step", r.slide_step, 0.125 * 0.000001},  // -(-0.5)^3 * 1e-6
        {"duty_step", r.duty_step, 0.0},
        {"vibrato_step", r.vibrato_step, 0.36 * 0.01},
        {"vibrato_amplitude", r.vibrato_amplitude, 0.2},
        {"lp_cutoff", r.lp_cutoff, 0.125 * 0.1},
        {"lp_cutoff_step", r.lp_cutoff_step, 1 - 0.5 * 0.0001},
        {"lp_damping", r.lp_damping, 1 - 5.0 / (1 + 0.25 * 20) * (0.01 + 0.0125)},
        {"hp_cutoff", r.hp_cutoff, 0.04 * 0.1},
        {"hp_cutoff_step", r.hp_cutoff_step, 1 + 0.5 * 0.0003},
        {"phaser_delay", r.phaser_delay, 0.0},
        {"phaser_delay_step", r.phaser_delay_step, -0.125 * 0.2},
        {"env_length_attack", r.env_length_attack, 25000},
        {"env_length_sustain", r.env_length_sustain, 25000},
        {"env_length_decay", r.env_length_decay, 25010},
        {"env_full_length", r.env_full_length, 75010},
        {"env_inv_decay", r.env_inv_decay, 1.0 / 25010},
        {"max_period", r.max_period, 100 / 0.011},
        {"period", r.period, 100 / 0.091},
    };
    for (const Value& v : values) EXPECT_NEAR(v.got, v.expected, std::fabs(v.expected) * 1e-6 + 1e-12) << v.name;
    EXPECT_EQ(r.filters_on, 1);
    EXPECT_EQ(r.phaser_on, 1);
    // (1 - 0.8) squared in single precision falls just short of 0.04.
    const float rest = 1.0f - 0.8f;
    float limit = rest * rest;
    limit = limit * 20000.0f;
    EXPECT_EQ(r.repeat_limit, static_cast<int>(limit) + 32);
    EXPECT_EQ(r.repeat_limit, 831);
}

TEST_F(SfxShapes, FirstSampleOfEachWaveShape) {
    // Start 0.6: period 100 / 0.361 = 277.0.. -> 277 sub-samples; the first
    // sample holds sub-samples at phase 1..8, at volume 1.
    const double P = 277.0;
    double saw = 0, sine = 0;
    for (int j = 1; j <= 8; ++j) {
        saw += 1 - 2 * j / P;
        sine += std::sin(2 * kPi * j / P);
    }
    struct Case {
        const char* wave;
        double expected;
    };
    for (const Case& c : {Case{"0", 0.5}, Case{"1", saw * 0.125}, Case{"2", sine * 0.125}}) {
        sfx_params r = started(text_with({{0, c.wave}, {5, "0.6"}}));
        run(r, 1);
        EXPECT_EQ(r.period_temp, 277.0f);
        EXPECT_NEAR(r.super_sample, c.expected, 1e-6) << "wave " << c.wave;
    }
}

TEST_F(SfxShapes, SquareFollowsItsDutyCycle) {
    // Duty 0.5 - 0.5 * 0.5 = 0.25 of 277 sub-samples: the ninth sample holds
    // phases 65..72, of which 65..69 are high.
    struct Case {
        const char* duty;
        double ninth;
    };
    for (const Case& c : {Case{"0", 0.5}, Case{"0.5", (5 * 0.5 - 3 * 0.5) * 0.125}, Case{"1", -0.5}}) {
        sfx_params r = started(text_with({{5, "0.6"}, {13, c.duty}}));
        run(r, 9);
        EXPECT_NEAR(r.super_sample, c.ninth, 1e-7) << c.duty;
    }
}

TEST_F(SfxShapes, NoiseReadsItsTableByPhase) {
    // Start 1: period 100 / 1.001 -> 99. Phases 1..3 read value 0, 4..6
    // value 1, 7..8 value 2.
    int draws[32];
    for (int i = 0; i < 32; ++i) draws[i] = 10000;
    draws[0] = 0;       // -1
    draws[1] = 15000;   // 0.5
    draws[2] = 20000;   // 1
    plat_test_script_random(draws, 32);
    sfx_params r = started(text_with({{0, "3"}, {5, "1"}}));
    ASSERT_EQ(r.noise_buffer.at(1), 0.5f);
    run(r, 1);
    EXPECT_EQ(r.period_temp, 99.0f);
    EXPECT_FLOAT_EQ(r.super_sample, (3 * -1.0f + 3 * 0.5f + 2 * 1.0f) * 0.125f);

    // At the end of each period the noise is drawn anew: 99 sub-samples in,
    // in the thirteenth sample.
    int fresh[33];
    for (int i = 0; i < 32; ++i) fresh[i] = 20000;
    fresh[32] = 4321;
    plat_test_script_random(fresh, 33);
    run(r, 11);
    EXPECT_EQ(r.noise_buffer.at(5), 0.0f);
    run(r, 1);
    EXPECT_EQ(r.noise_buffer.at(5), 1.0f);
    EXPECT_EQ(plat_random_int(7), 4321);  // exactly 32 draws were taken
}

TEST_F(SfxShapes, PhaserWritesBeforeItReads) {
    struct Case {
        const char* offset;
        const char* sweep;
        double first, second;
    };
    const Case cases[] = {
        {"0", "0", 0.5, 0.5},        // off
        {"0", "0.01", 1.0, 1.0},     // on with delay 0: each sub-sample doubled
        // -0.1: delay -(0.01 * 1020) = -10.2 -> 10; the second sample's
        // sub-samples 8..15 find 6 earlier ones 10 back.
        {"-0.1", "0", 0.5, (8 * 0.5 + 6 * 0.5) * 0.125},
        {"0.1", "0", 0.5, (8 * 0.5 + 6 * 0.5) * 0.125},
    };
    for (const Case& c : cases) {
        sfx_params r = started(text_with({{5, "0.6"}, {16, c.offset}, {17, c.sweep}}));
        run(r, 1);
        EXPECT_NEAR(r.super_sample, c.first, 1e-7) << c.offset << " " << c.sweep;
        run(r, 1);
        EXPECT_NEAR(r.super_sample, c.second, 1e-7) << c.offset << " " << c.sweep;
        EXPECT_EQ(r.phaser_index, r.phaser_on ? 16 : 0);
    }
}

TEST_F(SfxShapes, HighPassAloneDecaysASteadyInput) {
    // Low-pass open (cutoff 1), high-pass 0.3: hp_cutoff 0.009. A steady 0.5
    // enters once, then decays by (1 - 0.009) per sub-sample.
    sfx_params r = started(text_with({{5, "0.6"}, {21, "0.3"}}));
    ASSERT_EQ(r.filters_on, 1);
    run(r, 1);
    double sum = 0, hp = 0;
    for (int j = 1; j <= 8; ++j) {
        hp = (hp + (j == 1 ? 0.5 : 0.0)) * (1 - 0.009);
        sum += hp;
    }
    EXPECT_NEAR(r.super_sample, sum * 0.125, 1e-6);
}

TEST_F(SfxShapes, LowPassFollowsItsInputWithDamping) {
    // Cutoff 0.5: lp_cutoff 0.0125, damping 1 - 5 * 0.0225 = 0.8875; with the
    // high-pass at its floor of 0.00001 after the first sweep step.
    sfx_params r = started(text_with({{5, "0.6"}, {18, "0.5"}}));
    run(r, 1);
    EXPECT_FLOAT_EQ(r.hp_cutoff, 0.00001f);
    double lp = 0, delta = 0, hp = 0, sum = 0;
    for (int j = 1; j <= 8; ++j) {
        const double old = lp;
        delta = (delta + (0.5 - lp) * 0.0125) * 0.8875;
        lp = lp + delta;
        hp = (hp + (lp - old)) * (1 - 0.00001);
        sum += hp;
    }
    EXPECT_NEAR(r.super_sample, sum * 0.125, 1e-6);
    EXPECT_NEAR(r.lp_pos, lp, 1e-6);
}

TEST_F(SfxShapes, HighPassSweepStaysBetweenItsLimits) {
    struct Case {
        const char* cutoff;
        const char* sweep;
        const char* lowpass;
        float after;
    };
    const Case cases[] = {
        {"1", "1", "1", 0.1f},           // 0.1 * 1.0003 held at 0.1
        {"0", "0", "0.5", 0.00001f},     // filters on for the low-pass: raised to the floor
        {"0", "0", "1", 0.0f},           // filters off: untouched
        {"0.5", "-1", "1", 0.025f * 0.9997f},
    };
    for (const Case& c : cases) {
        sfx_params r = started(text_with({{21, c.cutoff}, {22, c.sweep}, {18, c.lowpass}}));
        run(r, 1);
        EXPECT_FLOAT_EQ(r.hp_cutoff, c.after) << c.cutoff << " " << c.sweep << " " << c.lowpass;
    }
}

TEST_F(SfxShapes, PitchJumpComesOnceAtItsLimit) {
    // Arpeggio speed 0.5: limit 0.25 * 20000 + 32 = 5032; amount 0.5: factor
    // 1 - 0.25 * 0.9 = 0.775.
    sfx_params r = started(text_with({{5, "0.3"}, {11, "0.5"}, {12, "0.5"}}));
    ASSERT_EQ(r.arpeggio_limit, 5032);
    const float period = r.period;
    run(r, 5031);
    EXPECT_EQ(r.period, period);
    run(r, 1);
    EXPECT_EQ(r.period, period * 0.775f);
    EXPECT_EQ(r.arpeggio_limit, 0);
    run(r, 6000);
    EXPECT_EQ(r.period, period * 0.775f);
}

TEST_F(SfxShapes, PitchRestartRepeatsTheFirstSample) {
    // Repeat speed 0.5: limit INT(0.25 * 20000) + 32 = 5032. A falling pitch
    // and a pitch jump, both undone by the restart.
    sfx_params r = started(text_with({{5, "0.5"}, {7, "-0.3"}, {8, "-0.2"}, {11, "0.4"}, {12, "0.9"}, {15, "0.5"}}));
    ASSERT_EQ(r.repeat_limit, 5032);
    run(r, 1);
    const float period = r.period;
    const float factor = r.slide_factor;
    run(r, 5030);
    EXPECT_NE(r.period, period);
    EXPECT_EQ(r.arpeggio_limit, 0);  // the jump came at sample 231
    run(r, 1);                        // sample 5031: the restart
    EXPECT_EQ(r.period, period);
    EXPECT_EQ(r.slide_factor, factor);
    EXPECT_NE(r.arpeggio_limit, 0);
    EXPECT_EQ(r.repeat_time, 0);
}

TEST_F(SfxShapes, VibratoWobblesTheWholePeriod) {
    // Depth 0.5: amplitude 0.25; speed 0.5: 0.0025 radians per sample.
    sfx_params r = started(text_with({{5, "0.3"}, {9, "0.5"}, {10, "0.5"}}));
    const double period = r.period;
    double highest = 0;
    for (int k = 1; k <= 2600; ++k) {
        run(r, 1);
        const double expected = period * (1 + std::sin(k * 0.0025) * 0.25);
        ASSERT_NEAR(r.period_temp, std::floor(expected), 1.0) << k;
        ASSERT_EQ(r.period_temp, std::floor(r.period_temp));
        highest = std::max(highest, static_cast<double>(r.period_temp));
    }
    EXPECT_NEAR(highest, std::floor(period * 1.25), 1.0);
}

TEST_F(SfxShapes, DutySweepMovesTheDutyBetweenZeroAndHalf) {
    struct Case {
        const char* duty;
        const char* sweep;
        int samples;
        float after;
    };
    const Case cases[] = {
        {"0", "0.5", 1, 0.5f - 0.5f * 0.00005f},
        {"0", "-1", 100, 0.5f},        // held at 0.5
        {"0", "1", 10001, 0.0f},       // held at 0
        {"0.5", "-0.5", 4, 0.25f + 4 * 0.000025f},
    };
    for (const Case& c : cases) {
        sfx_params r = started(text_with({{13, c.duty}, {14, c.sweep}}));
        run(r, c.samples);
        EXPECT_NEAR(r.duty_now, c.after, 1e-6f) << c.duty << " " << c.sweep;
    }
}

TEST_F(SfxShapes, EnvelopeRisesThenPunchesThenFalls) {
    // Attack 0.1 (1000 samples), sustain 0.3 (9000) with punch 0.5, decay 0.4.
    sfx_params r = started(text_with({{1, "0.1"}, {3, "0.5"}}));
    run(r, 500);
    EXPECT_EQ(r.env_stage, 0);
    EXPECT_NEAR(r.env_volume, 0.5, 1e-6);
    run(r, 500 + 4500);
    EXPECT_EQ(r.env_stage, 1);
    EXPECT_NEAR(r.env_volume, 1 + (1 - r.env_time / 9000.0) * 2 * 0.5, 1e-5);
    EXPECT_GT(r.env_volume, 1.4f);
    run(r, 4500 + 8000);
    EXPECT_EQ(r.env_stage, 2);
    EXPECT_NEAR(r.env_volume, 1 - r.env_time / 16010.0, 1e-5);
}

TEST_F(SfxShapes, WrittenSampleValues) {
    // A steady square of 0.5 gives 16000, or 191 (63.5 + 128, truncated) in 8 bits.
    struct Case {
        int bits;
        std::string bytes;
    };
    for (const Case& c : {Case{16, std::string("\x80\x3e", 2)}, Case{8, std::string("\xbf", 1)}}) {
        sfx_params r = started(text_with({{5, "0.6"}}));
        r.sample_bits = c.bits;
        ASSERT_EQ(plat_open_file(0, PlatStr("/Temp/one.raw"), 0), 1);
        write_sfx_samples(r, 0, 1);
        plat_close_file(0);
        EXPECT_EQ(read_host_file(host_path("/Temp/one.raw")), c.bytes) << c.bits;
    }
}

TEST_F(SfxShapes, PitchJumpFactorBySignOfTheAmount) {
    struct Case {
        const char* amount;
        float factor;
    };
    const Case cases[] = {
        {"0.3", 1.0f - 0.3f * 0.3f * 0.9f}, {"1", 0.1f},   {"0", 1.0f},
        {"-0.3", 1.0f + 0.3f * 0.3f * 10.0f}, {"-1", 11.0f},
    };
    for (const Case& c : cases) {
        const sfx_params r = started(text_with({{11, c.amount}}));
        EXPECT_FLOAT_EQ(r.arpeggio_factor, c.factor) << c.amount;
    }
}

TEST_F(SfxShapes, PhaserDelayIsHeldAt1023OnlyOnItsPositiveSide) {
    // Offset 1 starts the delay at 1020, and a sweep of 1 moves it by 0.2 per
    // sample. A negative delay is turned round and not held.
    struct Case {
        const char* offset;
        const char* sweep;
        int samples;
        int delay;
    };
    const Case cases[] = {
        {"1", "1", 1, 1020},  {"1", "1", 20, 1023},    {"1", "1", 100, 1023},
        // -1020 - 100 * 0.2, summed in single precision, is just above -1040.
        {"-1", "-1", 1, 1020}, {"-1", "-1", 100, 1039}, {"0.5", "-1", 1000, -1},
    };
    for (const Case& c : cases) {
        sfx_params r = started(text_with({{16, c.offset}, {17, c.sweep}}));
        run(r, c.samples);
        float delay = r.phaser_offset * r.phaser_offset * 1020.0f;
        if (r.phaser_offset < 0) delay = -delay;
        for (int i = 0; i < c.samples; ++i) delay += r.phaser_delay_step;
        int expected = static_cast<int>(delay);
        if (expected < 0) {
            expected = -expected;
        } else if (expected > 1023) {
            expected = 1023;
        }
        EXPECT_EQ(r.phaser_delay_int, expected) << c.offset << " " << c.sweep << " " << c.samples;
        if (c.delay >= 0) {
            EXPECT_EQ(r.phaser_delay_int, c.delay) << c.offset << " " << c.sweep;
        }
    }
}

TEST_F(SfxShapes, TotalResetEmptiesTheDelayLine) {
    sfx_params r = started(text_with({{5, "0.6"}, {16, "0.2"}}));
    run(r, 300);
    int filled = 0;
    for (int i = 0; i < 1024; ++i) filled += r.phaser_buffer.at(i) != 0.0f ? 1 : 0;
    ASSERT_GT(filled, 1000);
    reset_sfx_state(r, 0);
    EXPECT_NE(r.phaser_buffer.at(5), 0.0f);  // a partial reset keeps it
    reset_sfx_state(r, 1);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(r.phaser_buffer.at(i), 0.0f) << i;
    EXPECT_EQ(r.phaser_buffer.size_of_dim(0), 1024);
}
