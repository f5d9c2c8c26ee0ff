// One sound effect: its synthesis parameters, followed in the same record by
// the working state of the synthesis. Between the parts of the program a sound
// travels as a parameter text: the wave type as a whole number, then the 22
// parameters (attack_time .. highpass_sweep) in the order of
// sfx_parameter_table, separated by "," with no spaces. sample_rate,
// sample_bits and volume never travel in the text.
#pragma once

#include <cstdint>

#include "platform/plat.h"

// --- working state of the synthesis (sfx_engine) ------------------------------
// Grouped by how the sample loop treats it. The loop holds a group in locals
// for a whole call and copies it in and back as one value, so a new field is
// named once, in its group; the record embeds every group, so each field is
// still the record's own (record.period).

// What the partial reset sets again for the pitch restart: the pitch, slide,
// duty and pitch jump. The sample loop changes it.
struct sfx_pitch_state {
    float period;
    float max_period;
    float slide_factor;
    float slide_step;
    float duty_now, duty_step;
    float arpeggio_factor;
    int32_t arpeggio_time, arpeggio_limit;  // limit 0: the jump never comes
};

// What the sample loop changes once a sample, the pitch among it.
struct sfx_sample_state : sfx_pitch_state {
    int32_t finished;      // 1 once the envelope has ended or the pitch hit its limit
    float env_volume;
    int32_t env_stage;     // 0 attack, 1 sustain, 2 decay, 3 ended; counts on after 3
    float env_time;
    float env_length;
    int32_t phase;         // in sub-samples, inside the current wave period
    float pos;
    float period_temp;     // vibrato applied, whole, at least 8
    float vibrato_phase;
    int32_t repeat_time, repeat_limit;  // limit 0: the pitch never restarts
    float phaser_delay;
    int32_t phaser_delay_int;
    float hp_cutoff;
};

// What runs from one sub-sample to the next through the filters, the phaser
// and the output.
struct sfx_chain_state {
    float sample;
    float lp_pos, lp_old_pos, lp_delta_pos, lp_cutoff;
    float hp_pos;
    int32_t phaser_index;
    float super_sample;
    int32_t rate_count;   // samples gathered for the 22050 Hz mean
    float rate_sum;
};

// What the total reset derives and the sample loop only reads.
struct sfx_fixed_state {
    float env_length_attack, env_length_sustain, env_length_decay;
    float env_inv_attack, env_inv_sustain, env_inv_decay;
    float env_full_length;  // also the counted sample total between the writer's passes
    float vibrato_step, vibrato_amplitude;
    int32_t phaser_on;
    float phaser_delay_step;
    int32_t filters_on;
    float lp_cutoff_step, lp_damping;
    float hp_cutoff_step;
};

struct sfx_params : sfx_sample_state, sfx_chain_state, sfx_fixed_state {
    // --- parameters ---------------------------------------------------------
    int32_t wave_type;     // 0 square, 1 sawtooth, 2 sine, 3 noise; negative: silence
    int32_t sample_rate;   // of the written file: 44100 or 22050
    int32_t sample_bits;   // per written sample: 16 or 8
    float volume;          // kept in range only; the synthesis never applies it
    // The 22 synthesis parameters, each listed in sfx_parameter_table.
    float attack_time;
    float sustain_time;
    float sustain_punch;
    float decay_time;
    float start_frequency;
    float min_frequency;   // a sound whose pitch falls below it ends
    float slide;
    float slide_delta;
    float vibrato_depth;
    float vibrato_speed;
    float arpeggio_amount;
    float arpeggio_speed;
    float square_duty;
    float duty_sweep;
    float repeat_speed;
    float phaser_offset;
    float phaser_sweep;
    float lowpass_cutoff;
    float lowpass_sweep;
    float lowpass_resonance;
    float highpass_cutoff;
    float highpass_sweep;

    // --- the arrays of the working state -------------------------------------
    PlatArr<float> phaser_buffer;  // the delay line, 1024 values
    PlatArr<float> noise_buffer;   // 32 values -1..1 for the noise wave
};

// One synthesis parameter: its field, the low end of its range (the high end
// is 1 for every one) and its value in the default parameter set.
struct sfx_parameter {
    float sfx_params::*field;
    float lowest;
    float default_value;
};

constexpr int sfx_parameter_count = 22;

// The synthesis parameters in text order: entry i travels as text field i + 1.
// The parser, the clamp, the formatter and the default set all go by it.
inline constexpr sfx_parameter sfx_parameter_table[sfx_parameter_count] = {
    {&sfx_params::attack_time, 0.0f, 0.0f},
    {&sfx_params::sustain_time, 0.0f, 0.3f},
    {&sfx_params::sustain_punch, 0.0f, 0.0f},
    {&sfx_params::decay_time, 0.0f, 0.4f},
    {&sfx_params::start_frequency, 0.0f, 0.3f},
    {&sfx_params::min_frequency, 0.0f, 0.0f},
    {&sfx_params::slide, -1.0f, 0.0f},
    {&sfx_params::slide_delta, -1.0f, 0.0f},
    {&sfx_params::vibrato_depth, 0.0f, 0.0f},
    {&sfx_params::vibrato_speed, 0.0f, 0.0f},
    {&sfx_params::arpeggio_amount, -1.0f, 0.0f},
    {&sfx_params::arpeggio_speed, 0.0f, 0.0f},
    {&sfx_params::square_duty, 0.0f, 0.0f},
    {&sfx_params::duty_sweep, -1.0f, 0.0f},
    {&sfx_params::repeat_speed, 0.0f, 0.0f},
    {&sfx_params::phaser_offset, -1.0f, 0.0f},
    {&sfx_params::phaser_sweep, -1.0f, 0.0f},
    {&sfx_params::lowpass_cutoff, 0.0f, 1.0f},
    {&sfx_params::lowpass_sweep, -1.0f, 0.0f},
    {&sfx_params::lowpass_resonance, 0.0f, 0.0f},
    {&sfx_params::highpass_cutoff, 0.0f, 0.0f},
    {&sfx_params::highpass_sweep, -1.0f, 0.0f},
};

// The parameter text of one board sound for the wave type (0..3): 24 fields,
// the last always "0.000", which no reader takes.
PlatStr random_sound_params(float wave);
// Fills the parameters from a text (fields 0..22; anything after is ignored)
// and clamps them. Answers 1, or 0 when the text has fewer than 23 fields, in
// which case the record is left as it was.
int parse_sfx_params(sfx_params& record, PlatStr text);
// Brings every parameter into its range, in place.
void clamp_sfx_params(sfx_params& record);
// The 23-field parameter text of the record.
PlatStr format_sfx_params(const sfx_params& record);
