// The synthesis engine: construction, the two resets, and the sample loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"

namespace {

// Text of the default parameter set.
const char* const kDefaultText = "0,0,0.3,0,0.4,0.3,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0";

// The init call comes first because the record is declared without values and parsing is meant to
// start from a known state. A result of 1 means the text was accepted. EXPECT is used because
// ASSERT cannot be used in a function that returns a value, so after a bad text the test still
// goes on with the record.
sfx_params parsed(const std::string& text) {
    sfx_params record;
    sfx_synth_state_init(record);
    EXPECT_EQ(parse_sfx_params(record, PlatStr(text.c_str())), 1) << text;
    return record;
}

// A text of 23 fields, all 0 except the given ones.
std::string text_with(std::initializer_list<std::pair<int, const char*>> fields) {
    // An index must lie in 0 to 22, as the assignment below does no range check, and for a
    // repeated index the last value wins. For example {{2, "0.3"}} gives "0,0,0.3,0" and then
    // nineteen more zeros.
    std::vector<std::string> f(23, std::string("0"));
    for (const auto& [index, value] : fields) f[index] = std::string(value);
    std::string text = f[0];
    for (int i = 1; i < 23; ++i) text += "," + f[i];
    return text;
}

// Shared helpers for tests that look at written bytes. Tests that need only the record's state
// pass channel -1 to write_sfx_samples instead, which generates samples without a file.
class SfxEngine : public DeviceTest {
  protected:
    // Runs the engine on a fresh channel into a file and answers its bytes.
    std::string run_into_file(sfx_params& record, int count) {
        const PlatStr path("/My Documents/engine.raw");
        const int channel = plat_free_file_channel();
        EXPECT_EQ(plat_open_file(channel, path, 0), 1);
        write_sfx_samples(record, channel, count);
        // Closing comes before reading so that the host file is complete when its bytes are
        // fetched.
        plat_close_file(channel);
        return read_host_file(host_path("/My Documents/engine.raw"));
    }
    // Samples are stored low byte first. The bytes 0x00 0x83 join to 0x8300, which is 33536
    // unsigned and -32000 once reinterpreted as int16_t.
    static std::vector<int> as_16_bit(const std::string& bytes) {
        std::vector<int> samples;
        // Writing the bound as i + 1 < size keeps an empty string from wrapping the unsigned size
        // below zero, and it drops an odd last byte.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // Plain char may be signed. Without the cast a low byte of 0x80 or more would extend
            // its sign and set all the upper bits of the joined value.
            const auto lo = static_cast<unsigned char>(bytes[i]);
            const auto hi = static_cast<unsigned char>(bytes[i + 1]);
            samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8))));
        }
        return samples;
    }
};

}  // namespace

TEST_F(SfxEngine, ConstructionGivesTheFileSettingsAndEmptyArrays) {
    sfx_params record;
    // The fields are dirtied on purpose, so the checks below prove that the init call overwrites
    // them rather than finding values that happened to be right.
    record.wave_type = 9;
    record.volume = 3;
    record.env_stage = 5;
    record.phaser_buffer.dim(7);
    record.noise_buffer.dim(3);
    sfx_params& same = sfx_synth_state_init(record);
    // The init call returns the very record it was given, not a copy, so calls can be chained on
    // it.
    EXPECT_EQ(&same, &record);
    EXPECT_EQ(record.wave_type, 0);
    EXPECT_EQ(record.sample_rate, 44100);
    EXPECT_EQ(record.sample_bits, 16);
    EXPECT_EQ(record.volume, 0.5f);
    EXPECT_EQ(record.env_stage, 0);
    EXPECT_EQ(record.phaser_buffer.size_of_dim(0), 0);
    EXPECT_EQ(record.noise_buffer.size_of_dim(0), 0);
}

TEST_F(SfxEngine, ConstructionClearsEveryParameterAndTheWholeWorkingState) {
    // Every number and integer of the record but the file settings and the
    // volume, parameters and working state alike.
    const std::pair<const char*, int32_t sfx_params::*> integers[] = {
        {"wave_type", &sfx_params::wave_type},       {"finished", &sfx_params::finished},
        {"env_stage", &sfx_params::env_stage},       {"phase", &sfx_params::phase},
        {"arpeggio_time", &sfx_params::arpeggio_time}, {"arpeggio_limit", &sfx_params::arpeggio_limit},
        {"repeat_time", &sfx_params::repeat_time},   {"repeat_limit", &sfx_params::repeat_limit},
        {"phaser_on", &sfx_params::phaser_on},       {"phaser_delay_int", &sfx_params::phaser_delay_int},
        {"phaser_index", &sfx_params::phaser_index}, {"filters_on", &sfx_params::filters_on},
        {"rate_count", &sfx_params::rate_count},
    };
    // Pointers to members let one loop visit all the fields, both before and after the clearing,
    // and the names label a failure. A field added to sfx_params is covered only once it is
    // entered here or in the integer table.
    const std::pair<const char*, float sfx_params::*> numbers[] = {
        {"attack_time", &sfx_params::attack_time},
        {"sustain_time", &sfx_params::sustain_time},
        {"sustain_punch", &sfx_params::sustain_punch},
        {"decay_time", &sfx_params::decay_time},
        {"start_frequency", &sfx_params::start_frequency},
        {"min_frequency", &sfx_params::min_frequency},
        {"slide", &sfx_params::slide},
        {"slide_delta", &sfx_params::slide_delta},
        {"vibrato_depth", &sfx_params::vibrato_depth},
        {"vibrato_speed", &sfx_params::vibrato_speed},
        {"arpeggio_amount", &sfx_params::arpeggio_amount},
        {"arpeggio_speed", &sfx_params::arpeggio_speed},
        {"square_duty", &sfx_params::square_duty},
        {"duty_sweep", &sfx_params::duty_sweep},
        {"repeat_speed", &sfx_params::repeat_speed},
        {"phaser_offset", &sfx_params::phaser_offset},
        {"phaser_sweep", &sfx_params::phaser_sweep},
        {"lowpass_cutoff", &sfx_params::lowpass_cutoff},
        {"lowpass_sweep", &sfx_params::lowpass_sweep},
        {"lowpass_resonance", &sfx_params::lowpass_resonance},
        {"highpass_cutoff", &sfx_params::highpass_cutoff},
        {"highpass_sweep", &sfx_params::highpass_sweep},
        {"env_volume", &sfx_params::env_volume},
        {"env_time", &sfx_params::env_time},
        {"env_length", &sfx_params::env_length},
        {"env_length_attack", &sfx_params::env_length_attack},
        {"env_length_sustain", &sfx_params::env_length_sustain},
        {"env_length_decay", &sfx_params::env_length_decay},
        {"env_inv_attack", &sfx_params::env_inv_attack},
        {"env_inv_sustain", &sfx_params::env_inv_sustain},
        {"env_inv_decay", &sfx_params::env_inv_decay},
        {"env_full_length", &sfx_params::env_full_length},
        {"pos", &sfx_params::pos},
        {"period", &sfx_params::period},
        {"period_temp", &sfx_params::period_temp},
        {"max_period", &sfx_params::max_period},
        {"slide_factor", &sfx_params::slide_factor},
        {"slide_step", &sfx_params::slide_step},
        {"vibrato_phase", &sfx_params::vibrato_phase},
        {"vibrato_step", &sfx_params::vibrato_step},
        {"vibrato_amplitude", &sfx_params::vibrato_amplitude},
        {"arpeggio_factor", &sfx_params::arpeggio_factor},
        {"duty_now", &sfx_params::duty_now},
        {"duty_step", &sfx_params::duty_step},
        {"phaser_delay", &sfx_params::phaser_delay},
        {"phaser_delay_step", &sfx_params::phaser_delay_step},
        {"lp_pos", &sfx_params::lp_pos},
        {"lp_old_pos", &sfx_params::lp_old_pos},
        {"lp_delta_pos", &sfx_params::lp_delta_pos},
        {"lp_cutoff", &sfx_params::lp_cutoff},
        {"lp_cutoff_step", &sfx_params::lp_cutoff_step},
        {"lp_damping", &sfx_params::lp_damping},
        {"hp_pos", &sfx_params::hp_pos},
        {"hp_cutoff", &sfx_params::hp_cutoff},
        {"hp_cutoff_step", &sfx_params::hp_cutoff_step},
        {"super_sample", &sfx_params::super_sample},
        {"sample", &sfx_params::sample},
        {"rate_sum", &sfx_params::rate_sum},
    };
    // Every part of the synthesis in use, and a count that leaves a half-rate
    // sample gathered, so that the record holds something nearly everywhere.
    sfx_params record = parsed(text_with({{0, "1"},   {1, "0.1"},  {2, "0.3"},  {3, "0.5"},  {4, "0.4"},
                                          {5, "0.5"}, {6, "0.1"},  {7, "0.3"},  {8, "0.2"},  {9, "0.5"},
                                          {10, "0.5"}, {11, "0.5"}, {12, "0.5"}, {13, "0.4"}, {14, "0.2"},
                                          {15, "0.5"}, {16, "0.3"}, {17, "0.2"}, {18, "0.5"}, {19, "0.2"},
                                          {20, "0.5"}, {21, "0.1"}, {22, "0.3"}}));
    // The rate is set before the reset and the run, so that samples are gathered in pairs. The odd
    // count of 4801 then leaves one sample without a partner, which makes rate_count and rate_sum
    // nonzero.
    record.sample_rate = 22050;
    reset_sfx_state(record, 1);
    write_sfx_samples(record, -1, 4801);
    int set_before = 0;
    for (const auto& [name, field] : integers) set_before += record.*field != 0 ? 1 : 0;
    for (const auto& [name, field] : numbers) set_before += record.*field != 0.0f ? 1 : 0;
    // Guards against an empty proof: clearing shows nothing for a field that was already 0. The
    // tables hold 13 integers and 58 numbers, 71 in all, so at most three may be 0 at this point.
    EXPECT_GE(set_before, 68);

    sfx_synth_state_init(record);
    for (const auto& [name, field] : integers) EXPECT_EQ(record.*field, 0) << name;
    for (const auto& [name, field] : numbers) EXPECT_EQ(record.*field, 0.0f) << name;
    EXPECT_EQ(record.sample_rate, 44100);
    EXPECT_EQ(record.volume, 0.5f);
}

TEST_F(SfxEngine, TotalResetDerivesTheWorkingState) {
    struct Case {
        std::string text;
        float period, max_period;
        int arpeggio_limit, repeat_limit, filters_on, phaser_on;
        float arpeggio_factor, duty_now, phaser_delay;
    };
    // How the numbers arise: start 0.3 gives a period of 100 / (0.09 + 0.001) = 1098.901. Speed
    // 0.5 gives a limit of 0.5 * 0.5 * 20000 + 32 = 5032, while arpeggio speed 1 and repeat speed
    // 0 give 0. Arpeggio amount 0.5 gives 1 - 0.25 * 0.9 = 0.775 and -0.5 gives 1 + 0.25 * 10 =
    // 3.5. Duty 0.4 gives 0.5 - 0.2 = 0.3, and phaser offset 0.5 gives 0.25 * 1020 = 255, keeping
    // its sign.
    const Case cases[] = {
        // start 0: 100 / 0.001; minimum 0.25 (a board sound): 100 / 0.0635
        {text_with({{6, "0.25"}, {4, "0.5"}}), 100000.0f, 1574.8031f, 20032, 0, 1, 0, 1.0f, 0.5f, 0.0f},
        {text_with({{5, "0.3"}, {4, "0.5"}, {18, "1"}, {12, "1"}, {15, "1"}}), 1098.901f, 100000.0f, 0, 32, 0,
         0, 1.0f, 0.5f, 0.0f},
        {text_with({{4, "0.5"}, {18, "1"}, {12, "0.5"}, {15, "0.5"}, {11, "0.5"}, {13, "0.4"}}), 100000.0f,
         100000.0f, 5032, 5032, 0, 0, 0.775f, 0.3f, 0.0f},
        {text_with({{4, "0.5"}, {18, "1"}, {11, "-0.5"}, {16, "-0.5"}, {21, "0.1"}}), 100000.0f, 100000.0f, 20032,
         0, 1, 1, 3.5f, 0.5f, -255.0f},
        {text_with({{4, "0.5"}, {18, "1"}, {16, "0.5"}}), 100000.0f, 100000.0f, 20032, 0, 0, 1, 1.0f, 0.5f, 255.0f},
        {text_with({{4, "0.5"}, {18, "1"}, {17, "0.5"}}), 100000.0f, 100000.0f, 20032, 0, 0, 1, 1.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        sfx_params r = parsed(c.text);
        EXPECT_EQ(reset_sfx_state(r, 1), 0);
        // The tolerance is relative, one millionth of the expected value, because the periods
        // range from about 1099 to 100000 and are rounded as floats.
        EXPECT_NEAR(r.period, c.period, c.period * 1e-6f) << c.text;
        EXPECT_NEAR(r.max_period, c.max_period, c.max_period * 1e-6f) << c.text;
        EXPECT_EQ(r.arpeggio_limit, c.arpeggio_limit) << c.text;
        EXPECT_EQ(r.repeat_limit, c.repeat_limit) << c.text;
        // In these cases the filters are on when field 18, the low-pass cutoff, is below 1 or
        // field 21, the high-pass cutoff, is above 0. The first case leaves field 18 at 0 and so
        // turns them on.
        EXPECT_EQ(r.filters_on, c.filters_on) << c.text;
        // Either an offset or a sweep switches the phaser on. The last case has a sweep alone, so
        // the phaser is on although its delay starts at 0.
        EXPECT_EQ(r.phaser_on, c.phaser_on) << c.text;
        EXPECT_FLOAT_EQ(r.arpeggio_factor, c.arpeggio_factor) << c.text;
        EXPECT_FLOAT_EQ(r.duty_now, c.duty_now) << c.text;
        EXPECT_FLOAT_EQ(r.phaser_delay, c.phaser_delay) << c.text;
        EXPECT_EQ(r.env_stage, 0);
        // The envelope starts in stage 0, so the current length must be that of the attack, even
        // when that is 0.
        EXPECT_EQ(r.env_length, r.env_length_attack);
        EXPECT_EQ(r.phaser_buffer.size_of_dim(0), 1024);
        EXPECT_EQ(r.noise_buffer.size_of_dim(0), 32);
    }
}

TEST_F(SfxEngine, TotalResetLengthensShortEnvelopes) {
    struct Case {
        float attack, sustain, decay;
        float attack_after, sustain_after, decay_after;
    };
    // The empty sustain is raised to 0.01 before the sum is compared with 0.18. When the sum is
    // too small, all three times are multiplied by the same factor: 0.18 / 0.12 = 1.5 turns 0.05
    // into 0.075 and 0.02 into 0.03, which keeps their proportions.
    const Case cases[] = {
        {0.1f, 0.0f, 0.1f, 0.1f, 0.01f, 0.1f},         // an empty sustain becomes 0.01
        {0.05f, 0.05f, 0.02f, 0.075f, 0.075f, 0.03f},  // sum 0.12 scaled up to 0.18
        {0.0f, 0.0f, 0.0f, 0.0f, 0.18f, 0.0f},         // 0.01 alone, scaled by 18
        {0.0f, 0.3f, 0.4f, 0.0f, 0.3f, 0.4f},          // long enough already
        {0.06f, 0.06f, 0.06f, 0.06f, 0.06f, 0.06f},    // 0.18 exactly is left alone
    };
    for (const Case& c : cases) {
        sfx_params r;
        sfx_synth_state_init(r);
        r.attack_time = c.attack;
        r.sustain_time = c.sustain;
        r.decay_time = c.decay;
        // The total reset rewrites the parameters themselves, not just the working state, so a
        // record saved after a reset holds the lengthened times.
        reset_sfx_state(r, 1);
        EXPECT_FLOAT_EQ(r.attack_time, c.attack_after);
        EXPECT_FLOAT_EQ(r.sustain_time, c.sustain_after);
        EXPECT_FLOAT_EQ(r.decay_time, c.decay_after);
        // The stage lengths follow from the changed parameters.
        EXPECT_FLOAT_EQ(r.env_length_sustain, r.sustain_time * r.sustain_time * 100000.0f);
        // A time is squared and scaled by 100000, and only the decay gets 10 more samples: 0.4
        // gives 16010.
        EXPECT_FLOAT_EQ(r.env_length_decay, r.decay_time * r.decay_time * 100000.0f + 10.0f);
        // A second total reset finds the sum long enough, give or take rounding.
        const float sustain = r.sustain_time;
        reset_sfx_state(r, 1);
        EXPECT_FLOAT_EQ(r.sustain_time, sustain);
    }
}

TEST_F(SfxEngine, PartialResetRestoresPitchButNotEnvelopeOrNoise) {
    sfx_params r = parsed(text_with({{0, "3"}, {5, "0.5"}, {7, "0.5"}, {2, "0.3"}, {4, "0.4"}, {18, "1"}}));
    reset_sfx_state(r, 1);
    const float period = r.period;
    const int noise_draws[32] = {0};
    for (int i = 0; i < 100; ++i) write_sfx_samples(r, -1, 1);
    // Makes sure the slide has really moved the pitch. Otherwise the equality after the partial
    // reset would hold even if nothing were restored.
    EXPECT_NE(r.period, period);
    const int stage = r.env_stage;
    const float time = r.env_time;
    const float noise_now = r.noise_buffer.at(0);
    // Scripted after the total reset above, which takes draws of its own for the noise. From here
    // on, a draw made by the partial reset would use up the script.
    plat_test_script_random(noise_draws, 32);  // a total reset would take these
    reset_sfx_state(r, 0);
    EXPECT_EQ(r.period, period);
    // The slide enters as its cube: 0.5 gives 0.125 * 0.01 = 0.00125, so the factor is 0.99875. A
    // factor below 1 shortens the period and raises the pitch.
    EXPECT_EQ(r.slide_factor, 1.0f - 0.5f * 0.5f * 0.5f * 0.01f);
    EXPECT_EQ(r.env_stage, stage);
    EXPECT_EQ(r.env_time, time);
    EXPECT_EQ(r.noise_buffer.at(0), noise_now);
    EXPECT_EQ(plat_random_int(5000), 0);  // the scripted draws are still there
}

TEST_F(SfxEngine, NoiseValuesComeFromTheDrawsInOrder) {
    sfx_params r = parsed(kDefaultText);
    int draws[32];
    // A draw maps to draw / 10000 - 1, so 0, 20000 and 10000 hit both ends and the middle of -1 to
    // 1. The other entries are all 12345, or about 0.2345.
    for (int i = 0; i < 32; ++i) draws[i] = i == 0 ? 0 : i == 1 ? 20000 : i == 2 ? 10000 : 12345;
    plat_test_script_random(draws, 32);
    reset_sfx_state(r, 1);
    EXPECT_EQ(r.noise_buffer.at(0), -1.0f);
    EXPECT_EQ(r.noise_buffer.at(1), 1.0f);
    EXPECT_EQ(r.noise_buffer.at(2), 0.0f);
    EXPECT_EQ(r.noise_buffer.at(3), 12345.0f / 10000.0f - 1.0f);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(r.phaser_buffer.at(i), 0.0f);
}

TEST_F(SfxEngine, DefaultEnvelopeStagesAndTheFinishingSample) {
    sfx_params r = parsed(kDefaultText);
    reset_sfx_state(r, 1);
    EXPECT_EQ(r.env_length_attack, 0.0f);
    // The sustain is 0.3 squared times 100000 and the decay 0.4 squared times 100000 plus 10.
    // Float rounding may land slightly above the whole number, hence a range of one instead of an
    // exact value.
    EXPECT_GE(r.env_length_sustain, 9000.0f);
    EXPECT_LT(r.env_length_sustain, 9001.0f);
    EXPECT_GE(r.env_length_decay, 16010.0f);
    EXPECT_LT(r.env_length_decay, 16011.0f);
    // One sample per call: each call clears finished, so it shows whether the
    // sample itself finished the sound.
    struct Expect {
        // Rows must be in ascending order of sample, since the loop below moves to the next row
        // only when the current one matches. A negative volume means that the volume is not
        // checked.
        int sample, stage, finished;
        float volume;
    };
    // A stage ends when its sample counter exceeds its length. The attack of 0 ends in sample 0,
    // the sustain of 9000 ends in sample 9001, and the decay of 16010 ends 16011 samples later, in
    // sample 25012. Further samples stay in stage 3 and report finished again.
    const Expect expected[] = {{0, 1, 0, 1.0f},     {9000, 1, 0, 1.0f}, {9001, 2, 0, 1.0f},
                               {25011, 2, 0, -1.0f}, {25012, 3, 1, 0.0f}, {25013, 3, 1, 0.0f}};
    size_t next = 0;
    for (int sample = 0; sample <= 25013; ++sample) {
        write_sfx_samples(r, -1, 1);
        if (sample < 25012) {
            ASSERT_EQ(r.finished, 0) << sample;
        }
        if (next < std::size(expected) && expected[next].sample == sample) {
            EXPECT_EQ(r.env_stage, expected[next].stage) << sample;
            EXPECT_EQ(r.finished, expected[next].finished) << sample;
            if (expected[next].volume >= 0) {
                EXPECT_EQ(r.env_volume, expected[next].volume) << sample;
            }
            ++next;
        }
    }
    // Fails if a row was never reached, which would otherwise leave its expectations silently
    // untested.
    EXPECT_EQ(next, std::size(expected));
}

TEST_F(SfxEngine, AttackOfZeroStartsInSustainWithThePunch) {
    struct Case {
        const char* punch;
        float volume;
    };
    // At the start of the sustain the volume is 1 + 2 * punch, so a punch of 0.5 gives 2 and a
    // punch of 1 gives 3.
    for (const Case& c : {Case{"0", 1.0f}, Case{"0.5", 2.0f}, Case{"1", 3.0f}}) {
        sfx_params r = parsed(text_with({{2, "0.3"}, {3, c.punch}, {4, "0.4"}, {18, "1"}}));
        reset_sfx_state(r, 1);
        write_sfx_samples(r, -1, 1);
        EXPECT_EQ(r.env_stage, 1);
        EXPECT_EQ(r.env_volume, c.volume) << c.punch;
        // With an attack length of 0, a division by the length could put a NaN into the output, so
        // the first sample is checked for it.
        EXPECT_FALSE(std::isnan(r.super_sample));
    }
}

TEST_F(SfxEngine, BoardSoundFinishesInItsFirstSampleAndADryRunStopsThere) {
    // Attack 0.05, so the envelope time shows how many samples ran.
    const int draws[16] = {5, 2, 43, 1, 35, 70, 10, 30, 50, 20, 0, 60, 50, 10, 80, 45};
    // The script must be in place before random_sound_params, which takes its draws from it. That
    // fixes the generated sound and makes the exact state below repeatable.
    plat_test_script_random(draws, 16);
    sfx_params r = parsed(random_sound_params(2).c_str());
    reset_sfx_state(r, 1);
    write_sfx_samples(r, -1, 256);
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(r.env_stage, 0);
    // Of the 256 samples asked for, one ran: a run on channel -1 ends with the sample that
    // finishes the sound. The stage is still 0, so the pitch limit ended it and not the envelope.
    EXPECT_EQ(r.env_time, 1.0f);
    EXPECT_EQ(r.period, r.max_period);
    // A writing run goes on to the end of its count, at the lowest pitch.
    reset_sfx_state(r, 1);
    // The record was reset just before, so the envelope time counts this run alone. All 256
    // samples are written at two bytes each, 512 in all, although the sound finished in the first
    // one.
    const std::string bytes = run_into_file(r, 256);
    EXPECT_EQ(bytes.size(), 512u);
    EXPECT_EQ(r.env_time, 256.0f);
    EXPECT_EQ(r.finished, 1);
}

TEST_F(SfxEngine, WithoutAMinimumFrequencyOnlyTheEnvelopeFinishes) {
    // Falling pitch from start 1 with min_frequency 0: the period passes any
    // limit early, yet the sound runs on to the envelope's end.
    sfx_params r = parsed(text_with({{5, "1"}, {7, "-1"}, {2, "0.1"}, {4, "0.1"}, {18, "1"}}));
    reset_sfx_state(r, 1);
    int samples = 0;
    while (r.env_stage < 3) {
        write_sfx_samples(r, -1, 1);
        // The two must change in the same sample. If finished came up earlier, the pitch limit
        // would have ended the sound despite the zero minimum frequency.
        ASSERT_EQ(r.finished, r.env_stage >= 3 ? 1 : 0) << samples;
        ++samples;
    }
    // The period is still held at its maximum. Only the finishing is left out when there is no
    // minimum frequency.
    EXPECT_EQ(r.period, r.max_period);
    // A sustain of 0.1 gives 1000 samples and a decay of 0.1 gives 1010, so the envelope alone
    // accounts for more than 2000.
    EXPECT_GT(samples, 2000);
}

TEST_F(SfxEngine, SixteenBitFullScaleIs32000AndEightBitSpans1To255) {
    // Square wave, filters off, a punch of 1: the envelope starts at 3, so the
    // clamped sample sits at full scale for a while.
    const std::string text = text_with({{2, "0.5"}, {3, "1"}, {4, "0.5"}, {5, "0.5"}, {18, "1"}});
    sfx_params r = parsed(text);
    reset_sfx_state(r, 1);
    const std::vector<int> s16 = as_16_bit(run_into_file(r, 4000));
    ASSERT_EQ(s16.size(), 4000u);
    // Both start outside the range of int16_t, so the first sample replaces them whatever it is.
    int highest = -100000, lowest = 100000;
    for (int v : s16) {
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
    }
    EXPECT_EQ(highest, 32000);
    EXPECT_EQ(lowest, -32000);

    sfx_params r8 = parsed(text);
    // The init call sets 16 bits, so the width is changed by hand after parsing. One byte per
    // sample then makes 4000 bytes where the run above made 8000.
    r8.sample_bits = 8;
    reset_sfx_state(r8, 1);
    const std::string s8 = run_into_file(r8, 4000);
    ASSERT_EQ(s8.size(), 4000u);
    int high8 = 0, low8 = 256;
    for (char c : s8) {
        // Full scale is 128 plus or minus 127. Read as a signed char, 255 would count as -1 and
        // the highest value would be missed.
        high8 = std::max(high8, static_cast<int>(static_cast<unsigned char>(c)));
        low8 = std::min(low8, static_cast<int>(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(high8, 255);
    EXPECT_EQ(low8, 1);
}

TEST_F(SfxEngine, NegativeWaveTypeIsSilenceEvenThroughFiltersAndPhaser) {
    const std::string text = text_with(
        {{0, "-1"}, {2, "0.3"}, {3, "1"}, {4, "0.4"}, {5, "0.5"}, {16, "0.3"}, {17, "0.2"}, {18, "0.5"}, {21, "0.2"}});
    sfx_params r = parsed(text);
    ASSERT_EQ(r.wave_type, -1);
    reset_sfx_state(r, 1);
    // These two checks make sure the silence really passes through both the filters and the
    // phaser. With either one off the test would prove less than its name says.
    ASSERT_EQ(r.filters_on, 1);
    ASSERT_EQ(r.phaser_on, 1);
    for (int v : as_16_bit(run_into_file(r, 3000))) ASSERT_EQ(v, 0);

    sfx_params r8 = parsed(text);
    r8.sample_bits = 8;
    reset_sfx_state(r8, 1);
    const std::string s8 = run_into_file(r8, 3000);
    ASSERT_EQ(s8.size(), 3000u);
    for (char c : s8) ASSERT_EQ(static_cast<unsigned char>(c), 128);  // 8-bit zero
}

TEST_F(SfxEngine, CountZeroWritesNothingButClearsFinished) {
    // A negative count must act like 0. The record is given a half-gathered sample and a set
    // finished flag first, to show that the call clears them even when it generates nothing, while
    // the envelope does not move.
    for (int count : {0, -5}) {
        sfx_params r = parsed(kDefaultText);
        reset_sfx_state(r, 1);
        r.finished = 1;
        r.rate_count = 1;
        r.rate_sum = 0.5f;
        const float env_time = r.env_time;
        EXPECT_EQ(run_into_file(r, count).size(), 0u);
        EXPECT_EQ(r.finished, 0);
        EXPECT_EQ(r.rate_count, 0);
        EXPECT_EQ(r.rate_sum, 0.0f);
        EXPECT_EQ(r.env_time, env_time);
    }
}

TEST_F(SfxEngine, At22050EachWrittenSampleIsTheMeanOfTwoAndAnOddOneIsLeft) {
    // A sawtooth gives a different value in every sample.
    const std::string text = text_with({{0, "1"}, {2, "0.3"}, {4, "0.4"}, {5, "0.6"}, {18, "1"}});
    sfx_params full = parsed(text);
    reset_sfx_state(full, 1);
    std::vector<float> generated;
    // The full-rate run gives the reference values. Its file is never read; the samples are taken
    // from super_sample, which after a call of one sample holds that sample before it is turned
    // into an integer.
    const int scratch = plat_free_file_channel();
    ASSERT_EQ(plat_open_file(scratch, PlatStr("/Temp/scratch.raw"), 0), 1);
    for (int i = 0; i < 9; ++i) {
        write_sfx_samples(full, scratch, 1);
        generated.push_back(full.super_sample);
    }
    plat_close_file(scratch);

    sfx_params half = parsed(text);
    half.sample_rate = 22050;
    // Shows that clamping accepts 22050 as a valid rate and leaves it alone.
    clamp_sfx_params(half);
    ASSERT_EQ(half.sample_rate, 22050);
    reset_sfx_state(half, 1);
    const std::vector<int> written = as_16_bit(run_into_file(half, 9));
    ASSERT_EQ(written.size(), 4u);  // the ninth sample only gathers
    for (size_t k = 0; k < written.size(); ++k) {
        // Written sample k covers generated samples 2k and 2k + 1, so the last one, k = 3, uses 6
        // and 7. Number 8 has no partner and is not written.
        const float mean = (generated[2 * k] + generated[2 * k + 1]) / 2.0f;
        // The cast cuts the fraction off toward zero, as the engine must do too for the values to
        // be equal.
        EXPECT_EQ(written[k], static_cast<int>(mean * 32000.0f)) << k;
    }
    EXPECT_EQ(half.rate_count, 1);
}

TEST_F(SfxEngine, ExtremeParametersStayFiniteAndInRange) {
    // Every parameter at a limit of its range, in many combinations: no NaN,
    // no sample beyond full scale, and (under the sanitizers) no undefined
    // conversion anywhere in the loop.
    const char* unit[] = {"0", "1", "0.5"};
    const char* signed_unit[] = {"-1", "1", "0"};
    // Indexed like the fields of the text: true marks a parameter that ranges from -1 to 1, false
    // one that ranges from 0 to 1. Entry 0 is not used, because the wave type is set separately.
    const bool is_signed[23] = {false, false, false, false, false, false, false, true,  true, false, false, true,
                                false, false, true,  false, true,  true,  false, true,  false, false, true};
    // A fixed seed gives the same combinations in every run, so a failure can be repeated. The
    // arithmetic is unsigned, where overflow wraps by definition.
    unsigned state = 1;
    for (int round = 0; round < 60; ++round) {
        std::string f[23];
        for (int i = 1; i < 23; ++i) {
            state = state * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so the choice is taken
            // from the upper ones.
            const unsigned pick = (state >> 16) % 3;
            f[i] = is_signed[i] ? signed_unit[pick] : unit[pick];
        }
        // Cycles the wave type through -1, 0, 1, 2 and 3, so the 60 rounds give each of them 12
        // combinations.
        f[0] = std::to_string(round % 5 - 1);
        // Keep the sounds short enough for a quick test.
        f[1] = f[2] = f[4] = "0.1";
        std::string text = f[0];
        for (int i = 1; i < 23; ++i) text += "," + f[i];
        sfx_params r = parsed(text);
        reset_sfx_state(r, 1);
        // Three stages of 0.1 last about 3010 samples, so the loop also covers the time after the
        // end. Asking for one sample per call is what allows this, since a single dry run of 4000
        // would stop at the finishing sample.
        for (int i = 0; i < 4000; ++i) {
            write_sfx_samples(r, -1, 1);
            ASSERT_FALSE(std::isnan(r.super_sample)) << text << " sample " << i;
            ASSERT_LE(std::fabs(r.super_sample), 1.0f) << text;
            // The period used for a sample must never fall below 8, however high the start
            // frequency or strong the slide, vibrato and arpeggio.
            ASSERT_GE(r.period_temp, 8.0f) << text;
        }
    }
}
