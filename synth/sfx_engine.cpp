// The synthesis engine: an oscillator whose period slides, jumps once and
// wobbles, eight sub-samples per output sample, an attack-sustain-decay
// envelope with punch, a resonant low-pass and a high-pass filter, a phaser and
// a pitch restart. All arithmetic is on 32-bit floats, one operation at a time
// in the order the steps give it, so every platform makes the same samples.
#include "synth/sfx_engine.h"

namespace {

// Fresh noise for the noise wave: 32 values -1..1 in steps of 0.0001.
void draw_noise(sfx_params& record) {
    for (int i = 0; i < 32; ++i) {
        const float drawn = static_cast<float>(plat_random_int(20000)) / 10000.0f;
        record.noise_buffer.at(i) = drawn - 1.0f;
    }
}

// Step 12 of a sample: its eight sub-samples, summed into super_sample. The
// running state is worked on in locals and stored back after the eighth: the
// stores into the delay line could otherwise alias the record's numbers and
// force every one of them back through memory. The operations and their
// order are those of the steps, one at a time. The caller passes the wave
// type and the filter switch as constants, so that each combination gets a
// loop of its own without the others' branches, calls and live numbers.
[[gnu::always_inline]] inline void mix_sub_samples(sfx_params& record, const int wave_type, const int filters_on, const int period_int) {
    float t;
    const int phaser_on = record.phaser_on;
    const float period_temp = record.period_temp;
    const float duty_now = record.duty_now;
    const bool lowpass_open = record.lowpass_cutoff == 1.0f;
    const float lp_cutoff_step = record.lp_cutoff_step;
    const float lp_damping = record.lp_damping;
    const float hp_cutoff = record.hp_cutoff;
    const int phaser_delay_int = record.phaser_delay_int;
    int phase = record.phase;
    float pos = record.pos;
    float sample = record.sample;
    float lp_pos = record.lp_pos;
    float lp_old_pos = record.lp_old_pos;
    float lp_delta_pos = record.lp_delta_pos;
    float lp_cutoff = record.lp_cutoff;
    float hp_pos = record.hp_pos;
    int phaser_index = record.phaser_index;
    float super_sample = 0;
    for (int sub = 0; sub < 8; ++sub) {
        // a
        phase += 1;
        if (static_cast<float>(phase) >= period_temp) [[unlikely]] {
            phase = plat_int_mod(phase, period_int);
            if (wave_type == 3) draw_noise(record);
        }
        // b, c
        pos = static_cast<float>(phase) / period_temp;
        switch (wave_type) {
            case 0:
                sample = pos < duty_now ? 0.5f : -0.5f;
                break;
            case 1:
                t = pos + pos;
                sample = 1.0f - t;
                break;
            case 2: {
                t = pos * 180.0f;
                const float u = pos * 180.0f;
                t = t + u;
                sample = plat_sin_deg(t);
                break;
            }
            case 3: {
                // phase < period_temp here, so the index is 0..31; the
                // product is taken wide so that no period can overflow it.
                const long long scaled = static_cast<long long>(phase) * 32;
                sample = record.noise_buffer.at(static_cast<int>(scaled / period_int));
                break;
            }
            default:
                break;
        }
        // d: filters
        if (filters_on) {
            lp_old_pos = lp_pos;
            lp_cutoff = lp_cutoff * lp_cutoff_step;
            if (lp_cutoff < 0.0f) {
                lp_cutoff = 0.0f;
            } else if (lp_cutoff > 0.1f) {
                lp_cutoff = 0.1f;
            }
            if (!lowpass_open) {
                t = sample - lp_pos;
                t = t * lp_cutoff;
                t = lp_delta_pos + t;
                lp_delta_pos = t * lp_damping;
            } else {
                lp_pos = sample;
                lp_delta_pos = 0;
            }
            lp_pos = lp_pos + lp_delta_pos;
            t = lp_pos - lp_old_pos;
            t = hp_pos + t;
            hp_pos = t * (1.0f - hp_cutoff);
            sample = hp_pos;
        }
        // e: phaser. Written first, then read: a delay of 0 doubles the
        // sub-sample.
        if (phaser_on) {
            record.phaser_buffer.at(phaser_index & 1023) = sample;
            const unsigned back = static_cast<unsigned>(phaser_index) - static_cast<unsigned>(phaser_delay_int);
            sample = sample + record.phaser_buffer.at(static_cast<int>(back & 1023u));
            phaser_index = (phaser_index + 1) & 1023;
        }
        // f
        super_sample += sample;
    }
    record.phase = phase;
    record.pos = pos;
    record.sample = sample;
    record.lp_pos = lp_pos;
    record.lp_old_pos = lp_old_pos;
    record.lp_delta_pos = lp_delta_pos;
    record.lp_cutoff = lp_cutoff;
    record.hp_pos = hp_pos;
    record.phaser_index = phaser_index;
    record.super_sample = super_sample;
}

}  // namespace

sfx_params& sfx_synth_state_init(sfx_params& record) {
    record.wave_type = 0;
    record.sample_rate = 44100;
    record.sample_bits = 16;
    record.volume = 0.5f;
    record.attack_time = 0;
    record.sustain_time = 0;
    record.sustain_punch = 0;
    record.decay_time = 0;
    record.start_frequency = 0;
    record.min_frequency = 0;
    record.slide = 0;
    record.slide_delta = 0;
    record.vibrato_depth = 0;
    record.vibrato_speed = 0;
    record.arpeggio_amount = 0;
    record.arpeggio_speed = 0;
    record.square_duty = 0;
    record.duty_sweep = 0;
    record.repeat_speed = 0;
    record.phaser_offset = 0;
    record.phaser_sweep = 0;
    record.lowpass_cutoff = 0;
    record.lowpass_sweep = 0;
    record.lowpass_resonance = 0;
    record.highpass_cutoff = 0;
    record.highpass_sweep = 0;

    record.finished = 0;
    record.env_volume = 0;
    record.env_stage = 0;
    record.env_time = 0;
    record.env_length = 0;
    record.env_length_attack = 0;
    record.env_length_sustain = 0;
    record.env_length_decay = 0;
    record.env_inv_attack = 0;
    record.env_inv_sustain = 0;
    record.env_inv_decay = 0;
    record.env_full_length = 0;
    record.phase = 0;
    record.pos = 0;
    record.period = 0;
    record.period_temp = 0;
    record.max_period = 0;
    record.slide_factor = 0;
    record.slide_step = 0;
    record.vibrato_phase = 0;
    record.vibrato_step = 0;
    record.vibrato_amplitude = 0;
    record.arpeggio_factor = 0;
    record.arpeggio_time = 0;
    record.arpeggio_limit = 0;
    record.duty_now = 0;
    record.duty_step = 0;
    record.repeat_time = 0;
    record.repeat_limit = 0;
    record.phaser_on = 0;
    record.phaser_delay = 0;
    record.phaser_delay_step = 0;
    record.phaser_delay_int = 0;
    record.phaser_index = 0;
    record.phaser_buffer.dim(0);
    record.filters_on = 0;
    record.lp_pos = 0;
    record.lp_old_pos = 0;
    record.lp_delta_pos = 0;
    record.lp_cutoff = 0;
    record.lp_cutoff_step = 0;
    record.lp_damping = 0;
    record.hp_pos = 0;
    record.hp_cutoff = 0;
    record.hp_cutoff_step = 0;
    record.noise_buffer.dim(0);
    record.super_sample = 0;
    record.sample = 0;
    record.rate_count = 0;
    record.rate_sum = 0;
    return record;
}

int reset_sfx_state(sfx_params& record, int total) {
    float t;
    // 1, 2: periods in sub-samples; the 0.001 keeps a frequency of 0 finite.
    t = record.start_frequency * record.start_frequency;
    t = t + 0.001f;
    record.period = 100.0f / t;
    t = record.min_frequency * record.min_frequency;
    t = t + 0.001f;
    record.max_period = 100.0f / t;
    // 3
    t = record.slide * record.slide;
    t = t * record.slide;
    t = t * 0.01f;
    record.slide_factor = 1.0f - t;
    // 4: the negation comes first.
    t = -record.slide_delta;
    t = t * record.slide_delta;
    t = t * record.slide_delta;
    record.slide_step = t * 0.000001f;
    // 5, 6
    t = record.square_duty * 0.5f;
    record.duty_now = 0.5f - t;
    t = -record.duty_sweep;
    record.duty_step = t * 0.00005f;
    // 7: a positive amount jumps up in pitch (shorter period), a negative one down.
    t = record.arpeggio_amount * record.arpeggio_amount;
    if (record.arpeggio_amount > 0.0f) {
        t = t * 0.9f;
        record.arpeggio_factor = 1.0f - t;
    } else {
        t = t * 10.0f;
        record.arpeggio_factor = 1.0f + t;
    }
    // 8, 9
    record.arpeggio_time = 0;
    if (record.arpeggio_speed == 1.0f) {
        record.arpeggio_limit = 0;
    } else {
        t = 1.0f - record.arpeggio_speed;
        t = t * (1.0f - record.arpeggio_speed);
        t = t * 20000.0f;
        t = t + 32.0f;
        record.arpeggio_limit = plat_trunc(t);
    }
    if (total == 0) return 0;

    // 10, 11: every sound lasts at least 0.18 in envelope time, and the sustain
    // is never empty.
    if (record.sustain_time < 0.01f) record.sustain_time = 0.01f;
    t = record.attack_time + record.sustain_time;
    const float s = t + record.decay_time;
    if (s < 0.18f) {
        const float m = 0.18f / s;
        record.attack_time = record.attack_time * m;
        record.sustain_time = record.sustain_time * m;
        record.decay_time = record.decay_time * m;
    }
    // 12
    record.filters_on = (record.lowpass_cutoff != 1.0f || record.highpass_cutoff != 0.0f) ? 1 : 0;
    record.phase = 0;
    // 13
    record.lp_pos = 0;
    record.lp_delta_pos = 0;
    t = record.lowpass_cutoff * record.lowpass_cutoff;
    t = t * record.lowpass_cutoff;
    record.lp_cutoff = t * 0.1f;
    t = record.lowpass_sweep * 0.0001f;
    record.lp_cutoff_step = 1.0f + t;
    // 14
    t = record.lowpass_resonance * record.lowpass_resonance;
    t = t * 20.0f;
    t = 1.0f + t;
    t = 5.0f / t;
    t = t * (0.01f + record.lp_cutoff);
    if (t > 0.8f) t = 0.8f;
    record.lp_damping = 1.0f - t;
    // 15
    record.hp_pos = 0;
    t = record.highpass_cutoff * record.highpass_cutoff;
    record.hp_cutoff = t * 0.1f;
    t = record.highpass_sweep * 0.0003f;
    record.hp_cutoff_step = 1.0f + t;
    // 16
    record.vibrato_phase = 0;
    t = record.vibrato_speed * record.vibrato_speed;
    record.vibrato_step = t * 0.01f;
    record.vibrato_amplitude = record.vibrato_depth * 0.5f;
    // 17
    record.env_volume = 0;
    record.env_stage = 0;
    record.env_time = 0;
    // 18: an attack of 0 gives an infinite reciprocal, which the sample loop
    // never uses, because such an attack is left in the very first sample.
    t = record.attack_time * record.attack_time;
    record.env_length_attack = t * 100000.0f;
    t = record.sustain_time * record.sustain_time;
    record.env_length_sustain = t * 100000.0f;
    t = record.decay_time * record.decay_time;
    t = t * 100000.0f;
    record.env_length_decay = t + 10.0f;
    record.env_length = record.env_length_attack;
    t = record.env_length_attack + record.env_length_sustain;
    record.env_full_length = t + record.env_length_decay;
    record.env_inv_attack = 1.0f / record.env_length_attack;
    record.env_inv_sustain = 1.0f / record.env_length_sustain;
    record.env_inv_decay = 1.0f / record.env_length_decay;
    // 19
    record.phaser_on = (record.phaser_offset != 0.0f || record.phaser_sweep != 0.0f) ? 1 : 0;
    t = record.phaser_offset * record.phaser_offset;
    t = t * 1020.0f;
    if (record.phaser_offset < 0.0f) t = -t;
    record.phaser_delay = t;
    t = record.phaser_sweep * record.phaser_sweep;
    t = t * record.phaser_sweep;
    record.phaser_delay_step = t * 0.2f;
    record.phaser_index = 0;
    // 20: the arrays are sized once per record, never inside the sample loop.
    if (record.phaser_buffer.size_of_dim(0) == 0) record.phaser_buffer.dim(1024);
    if (record.noise_buffer.size_of_dim(0) == 0) record.noise_buffer.dim(32);
    for (int i = 0; i < 1024; ++i) record.phaser_buffer.at(i) = 0.0f;
    draw_noise(record);
    // 21
    record.repeat_time = 0;
    if (record.repeat_speed == 0.0f) {
        record.repeat_limit = 0;
    } else {
        t = 1.0f - record.repeat_speed;
        t = t * (1.0f - record.repeat_speed);
        t = t * 20000.0f;
        // Within the clamped range the limit is at most 20032; the cap only
        // keeps the sum inside the integers for any other value.
        record.repeat_limit = plat_min_int(plat_trunc(t), 2147483647 - 32) + 32;
    }
    return 0;
}

int write_sfx_samples(sfx_params& record, int channel, int count) {
    float t;
    record.rate_sum = 0;
    record.finished = 0;
    record.rate_count = 0;
    for (int i = 0; i < count; ++i) {
        // 1: a dry run only wants to know how long the sound is.
        if (record.finished == 1 && channel < 0) return 0;

        // 2: pitch restart
        if (record.repeat_limit != 0) {
            record.repeat_time += 1;
            if (record.repeat_time >= record.repeat_limit) {
                record.repeat_time = 0;
                reset_sfx_state(record, 0);
            }
        }
        // 3: the one-time pitch jump
        if (record.arpeggio_limit != 0) {
            record.arpeggio_time += 1;
            if (record.arpeggio_time >= record.arpeggio_limit) {
                record.arpeggio_limit = 0;
                record.period = record.period * record.arpeggio_factor;
            }
        }
        // 4, 5: slide, and the lowest pitch
        record.slide_factor = record.slide_factor + record.slide_step;
        record.period = record.period * record.slide_factor;
        if (record.period > record.max_period) {
            record.period = record.max_period;
            if (record.min_frequency > 0.0f) record.finished = 1;
        }
        // 6, 7: vibrato; the angle is in radians, the platform's sine in degrees.
        record.period_temp = record.period;
        if (record.vibrato_amplitude > 0.0f) {
            record.vibrato_phase += record.vibrato_step;
            t = record.vibrato_phase * 57.29578f;
            t = plat_sin_deg(t);
            t = t * record.vibrato_amplitude;
            t = 1.0f + t;
            record.period_temp = record.period * t;
        }
        // The whole period, kept as an integer as well for the sub-sample loop;
        // it is at least 8, so the divisions below never meet 0.
        int period_int = plat_trunc(record.period_temp);
        record.period_temp = static_cast<float>(period_int);
        if (record.period_temp < 8.0f) {
            record.period_temp = 8.0f;
            period_int = 8;
        }
        // 8
        record.duty_now += record.duty_step;
        if (record.duty_now < 0.0f) {
            record.duty_now = 0.0f;
        } else if (record.duty_now > 0.5f) {
            record.duty_now = 0.5f;
        }
        // 9: envelope
        record.env_time += 1.0f;
        if (record.env_time > record.env_length) {
            record.env_time = 0;
            record.env_stage += 1;
            if (record.env_stage == 1) record.env_length = record.env_length_sustain;
            if (record.env_stage == 2) record.env_length = record.env_length_decay;
        }
        switch (record.env_stage) {
            case 0:
                record.env_volume = record.env_time * record.env_inv_attack;
                break;
            case 1:
                t = record.env_time * record.env_inv_sustain;
                t = 1.0f - t;
                t = t * 2.0f;
                t = t * record.sustain_punch;
                record.env_volume = 1.0f + t;
                break;
            case 2:
                t = record.env_time * record.env_inv_decay;
                record.env_volume = 1.0f - t;
                break;
            case 3:
                record.env_volume = 0;
                record.finished = 1;
                break;
            default:
                break;
        }
        // 10: phaser delay
        if (record.phaser_on) {
            record.phaser_delay += record.phaser_delay_step;
            int delay = plat_trunc(record.phaser_delay);
            if (delay < 0) {
                // Unsigned negation, so that even the lowest integer has one.
                delay = static_cast<int>(0u - static_cast<unsigned>(delay));
            } else if (delay > 1023) {
                delay = 1023;
            }
            record.phaser_delay_int = delay;
        }
        // 11: high-pass sweep
        if (record.filters_on && record.hp_cutoff_step != 0.0f) {
            record.hp_cutoff = record.hp_cutoff * record.hp_cutoff_step;
            if (record.hp_cutoff < 0.00001f) {
                record.hp_cutoff = 0.00001f;
            } else if (record.hp_cutoff > 0.1f) {
                record.hp_cutoff = 0.1f;
            }
        }

        // 12: eight sub-samples
        if (record.filters_on) {
            switch (record.wave_type) {
                case 0: mix_sub_samples(record, 0, 1, period_int); break;
                case 1: mix_sub_samples(record, 1, 1, period_int); break;
                case 2: mix_sub_samples(record, 2, 1, period_int); break;
                case 3: mix_sub_samples(record, 3, 1, period_int); break;
                default: mix_sub_samples(record, -1, 1, period_int); break;  // silence
            }
        } else {
            switch (record.wave_type) {
                case 0: mix_sub_samples(record, 0, 0, period_int); break;
                case 1: mix_sub_samples(record, 1, 0, period_int); break;
                case 2: mix_sub_samples(record, 2, 0, period_int); break;
                case 3: mix_sub_samples(record, 3, 0, period_int); break;
                default: mix_sub_samples(record, -1, 0, period_int); break;  // silence
            }
        }

        // 13
        t = record.env_volume * record.super_sample;
        record.super_sample = t * 0.125f;
        if (record.super_sample > 1.0f) {
            record.super_sample = 1.0f;
        } else if (record.super_sample < -1.0f) {
            record.super_sample = -1.0f;
        }
        // 14: output; at 22050 Hz each written sample is the mean of two.
        record.rate_sum += record.super_sample;
        const int n = record.rate_count;
        record.rate_count = n + 1;
        if (record.sample_rate == 44100 || n + 1 == 2) {
            const float v = record.rate_sum / static_cast<float>(n + 1);
            record.rate_count = 0;
            record.rate_sum = v;
            if (channel >= 0) {
                if (record.sample_bits == 16) {
                    t = v * 32000.0f;
                    plat_write_16_alt(channel, plat_trunc(t));
                } else {
                    t = v * 127.0f;
                    t = t + 128.0f;
                    plat_write_8(channel, plat_trunc(t));
                }
                record.rate_sum = 0;
            }
        }
    }
    return 0;
}
