// The synthesis engine: an oscillator whose period slides, jumps once and
// wobbles, eight sub-samples per output sample, an attack-sustain-decay
// envelope with punch, a resonant low-pass and a high-pass filter, a phaser and
// a pitch restart. All arithmetic is on 32-bit floats, one operation at a time
// in a fixed order, so every platform makes the same samples.
#include "synth/sfx_engine.h"

#include "platform/plat_sin_batch.h"

namespace {

// The sample loop runs in one routine per combination of wave, filters and
// phaser (synthesise below), each holding the record's working state in
// locals for a whole call: stores into the delay line could otherwise alias
// the record's numbers and send every one of them through memory, and the
// branches and live numbers of the other combinations would crowd the loop.
// The eight oscillator values of a sample are made first, side by side in the
// compiler's vectors, where each lane does the one IEEE operation its
// sub-sample would do on its own; the filters and the phaser, which carry
// state from one sub-sample to the next, then run over them one by one. Every
// operation is the single-precision one that a plain loop, one sub-sample at a
// time, would do, in the same order.
enum Wave { kSilent = -1, kSquare = 0, kSawtooth = 1, kSine = 2, kNoise = 3 };
enum Filters { kNoFilters, kHighPassOnly, kLowAndHighPass };

typedef float float_lanes __attribute__((vector_size(16)));
typedef int int_lanes __attribute__((vector_size(16)));

// Bytes of written samples handed to the file channel in one call.
constexpr int kBlockBytes = 4096;

// Fresh noise for the noise wave: 32 values -1..1 in steps of 0.0001.
void draw_noise(float* values) {
    for (int i = 0; i < 32; ++i) {
        const float drawn = static_cast<float>(plat_random_int(20000)) / 10000.0f;
        values[i] = drawn - 1.0f;
    }
}

}  // namespace

sfx_params& sfx_synth_state_init(sfx_params& record) {
    record.wave_type = 0;
    record.sample_rate = 44100;
    record.sample_bits = 16;
    record.volume = 0.5f;
    for (const sfx_parameter& p : sfx_parameter_table) record.*p.field = 0;
    static_cast<sfx_sample_state&>(record) = {};
    static_cast<sfx_chain_state&>(record) = {};
    static_cast<sfx_fixed_state&>(record) = {};
    record.phaser_buffer.dim(0);
    record.noise_buffer.dim(0);
    return record;
}

int reset_sfx_state(sfx_params& record, int total) {
    float t;
    // The start and the longest period, in sub-samples; the 0.001 keeps a
    // frequency of 0 finite.
    t = record.start_frequency * record.start_frequency;
    t = t + 0.001f;
    record.period = 100.0f / t;
    t = record.min_frequency * record.min_frequency;
    t = t + 0.001f;
    record.max_period = 100.0f / t;
    // The slide: a factor on the period in every sample.
    t = record.slide * record.slide;
    t = t * record.slide;
    t = t * 0.01f;
    record.slide_factor = 1.0f - t;
    // The slide's change in every sample; the negation comes first.
    t = -record.slide_delta;
    t = t * record.slide_delta;
    t = t * record.slide_delta;
    record.slide_step = t * 0.000001f;
    // The square's duty cycle and its change per sample.
    t = record.square_duty * 0.5f;
    record.duty_now = 0.5f - t;
    t = -record.duty_sweep;
    record.duty_step = t * 0.00005f;
    // The pitch jump's factor: a positive amount jumps up in pitch (shorter
    // period), a negative one down.
    t = record.arpeggio_amount * record.arpeggio_amount;
    if (record.arpeggio_amount > 0.0f) {
        t = t * 0.9f;
        record.arpeggio_factor = 1.0f - t;
    } else {
        t = t * 10.0f;
        record.arpeggio_factor = 1.0f + t;
    }
    // The jump's counter and the sample count at which it comes.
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

    // A total reset goes on to start the sound afresh. Every sound lasts at
    // least 0.18 in envelope time, and the sustain is never empty: the
    // parameters themselves change.
    if (record.sustain_time < 0.01f) record.sustain_time = 0.01f;
    t = record.attack_time + record.sustain_time;
    const float s = t + record.decay_time;
    if (s < 0.18f) {
        const float m = 0.18f / s;
        record.attack_time = record.attack_time * m;
        record.sustain_time = record.sustain_time * m;
        record.decay_time = record.decay_time * m;
    }
    // The filters are on unless both stand open.
    record.filters_on = (record.lowpass_cutoff != 1.0f || record.highpass_cutoff != 0.0f) ? 1 : 0;
    record.phase = 0;
    // The low-pass: cleared, its coefficient and that coefficient's factor per
    // sub-sample.
    record.lp_pos = 0;
    record.lp_delta_pos = 0;
    t = record.lowpass_cutoff * record.lowpass_cutoff;
    t = t * record.lowpass_cutoff;
    record.lp_cutoff = t * 0.1f;
    t = record.lowpass_sweep * 0.0001f;
    record.lp_cutoff_step = 1.0f + t;
    // The low-pass damping, from the resonance and the coefficient.
    t = record.lowpass_resonance * record.lowpass_resonance;
    t = t * 20.0f;
    t = 1.0f + t;
    t = 5.0f / t;
    t = t * (0.01f + record.lp_cutoff);
    if (t > 0.8f) t = 0.8f;
    record.lp_damping = 1.0f - t;
    // The high-pass: cleared, its coefficient and that coefficient's factor
    // per sample.
    record.hp_pos = 0;
    t = record.highpass_cutoff * record.highpass_cutoff;
    record.hp_cutoff = t * 0.1f;
    t = record.highpass_sweep * 0.0003f;
    record.hp_cutoff_step = 1.0f + t;
    // The vibrato: angle, its step per sample and its strength.
    record.vibrato_phase = 0;
    t = record.vibrato_speed * record.vibrato_speed;
    record.vibrato_step = t * 0.01f;
    record.vibrato_amplitude = record.vibrato_depth * 0.5f;
    // The envelope starts in the attack, and the stages' lengths in samples
    // follow from the parameters.
    record.env_volume = 0;
    record.env_stage = 0;
    record.env_time = 0;
    // An attack of 0 gives an infinite reciprocal, which the sample loop never
    // uses, because such an attack is left in the very first sample.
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
    // The phaser: on when it has an offset or a sweep; its delay in
    // sub-samples, which keeps the offset's sign, and the delay's change per
    // sample.
    record.phaser_on = (record.phaser_offset != 0.0f || record.phaser_sweep != 0.0f) ? 1 : 0;
    t = record.phaser_offset * record.phaser_offset;
    t = t * 1020.0f;
    if (record.phaser_offset < 0.0f) t = -t;
    record.phaser_delay = t;
    t = record.phaser_sweep * record.phaser_sweep;
    t = t * record.phaser_sweep;
    record.phaser_delay_step = t * 0.2f;
    record.phaser_index = 0;
    // A cleared delay line and fresh noise. The arrays are sized once per
    // record, never inside the sample loop.
    if (record.phaser_buffer.size_of_dim(0) == 0) record.phaser_buffer.dim(1024);
    if (record.noise_buffer.size_of_dim(0) == 0) record.noise_buffer.dim(32);
    for (int i = 0; i < 1024; ++i) record.phaser_buffer.at(i) = 0.0f;
    draw_noise(record.noise_buffer.data);
    // The pitch restart's counter and the sample count at which it comes.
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


namespace {

// What the sample loop reads and never changes within a call: the record's
// sfx_fixed_state, two parameters and what follows from them.
struct Fixed : sfx_fixed_state {
    float min_frequency;
    float sustain_punch;
    bool sweeps_high_pass;  // filters on and a high-pass step that is not 0
    bool lp_cutoff_holds;   // a step of 1 on a coefficient within its limits
    bool full_rate;         // 44100 Hz: every sample is written as it is made
    bool sixteen_bits;
};

[[gnu::always_inline]] inline Fixed fixed_of(const sfx_params& r) {
    Fixed f;
    static_cast<sfx_fixed_state&>(f) = r;
    f.min_frequency = r.min_frequency;
    f.sustain_punch = r.sustain_punch;
    f.sweeps_high_pass = r.filters_on && r.hp_cutoff_step != 0.0f;
    // Multiplying by 1 and keeping between 0 and 0.1 a number that already
    // lies there changes nothing, in any sub-sample of the call.
    f.lp_cutoff_holds = r.lp_cutoff_step == 1.0f && r.lp_cutoff >= 0.0f && r.lp_cutoff <= 0.1f;
    f.full_rate = r.sample_rate == 44100;
    f.sixteen_bits = r.sample_bits == 16;
    return f;
}

// The pitch of a sample: pitch restart, pitch jump, slide, the lowest pitch
// and vibrato. Answers the whole period as an integer as well; it is at least
// 8, so the divisions by it never meet 0. Without kPeriodTemp only the pitch
// is followed, up to the lowest pitch, as counting needs it for most waves.
template <bool kPeriodTemp = true>
[[gnu::always_inline]] inline int next_period(sfx_sample_state& w, const Fixed& f, sfx_params& record) {
    float t;
    // The pitch restart. The partial reset reads only parameters and sets the
    // pitch state, which is taken back from the record.
    if (w.repeat_limit != 0) {
        w.repeat_time += 1;
        if (w.repeat_time >= w.repeat_limit) [[unlikely]] {
            w.repeat_time = 0;
            reset_sfx_state(record, 0);
            static_cast<sfx_pitch_state&>(w) = record;
        }
    }
    // The one-time pitch jump
    if (w.arpeggio_limit != 0) {
        w.arpeggio_time += 1;
        if (w.arpeggio_time >= w.arpeggio_limit) [[unlikely]] {
            w.arpeggio_limit = 0;
            w.period = w.period * w.arpeggio_factor;
        }
    }
    // The slide, and the lowest pitch, which ends a sound that has a
    // minimum frequency
    w.slide_factor = w.slide_factor + w.slide_step;
    w.period = w.period * w.slide_factor;
    if (w.period > w.max_period) {
        w.period = w.max_period;
        if (f.min_frequency > 0.0f) w.finished = 1;
    }
    if (!kPeriodTemp) return 0;
    // Vibrato, then the whole period of at least 8 that the sample uses. The
    // angle is in radians, the platform's sine in degrees.
    float period_temp = w.period;
    if (f.vibrato_amplitude > 0.0f) {
        w.vibrato_phase += f.vibrato_step;
        t = w.vibrato_phase * 57.29578f;
        t = plat_sin_deg(t);
        t = t * f.vibrato_amplitude;
        t = 1.0f + t;
        period_temp = w.period * t;
    }
    int period_int = plat_trunc(period_temp);
    period_temp = static_cast<float>(period_int);
    if (period_temp < 8.0f) {
        period_temp = 8.0f;
        period_int = 8;
    }
    w.period_temp = period_temp;
    return period_int;
}

// The envelope: on to the next stage when the current one is over, then the
// volume of the stage. Without kVolume only its stages are followed, as
// counting needs them: the end of the sound is the start of stage 3.
template <bool kVolume = true>
[[gnu::always_inline]] inline void next_envelope(sfx_sample_state& w, const Fixed& f) {
    float t;
    w.env_time += 1.0f;
    if (w.env_time > w.env_length) [[unlikely]] {
        w.env_time = 0;
        w.env_stage += 1;
        if (w.env_stage == 1) w.env_length = f.env_length_sustain;
        if (w.env_stage == 2) w.env_length = f.env_length_decay;
    }
    if (!kVolume) {
        if (w.env_stage == 3) w.finished = 1;
        return;
    }
    switch (w.env_stage) {
        case 0:
            w.env_volume = w.env_time * f.env_inv_attack;
            break;
        case 1:
            t = w.env_time * f.env_inv_sustain;
            t = 1.0f - t;
            t = t * 2.0f;
            t = t * f.sustain_punch;
            w.env_volume = 1.0f + t;
            break;
        case 2:
            t = w.env_time * f.env_inv_decay;
            w.env_volume = 1.0f - t;
            break;
        case 3:
            w.env_volume = 0;
            w.finished = 1;
            break;
        default:
            break;
    }
}

// The phases and oscillator values of the eight sub-samples.
// Within the period (the common case) the phases are the next eight whole
// numbers; at its end the phase wraps, and the noise is drawn anew before the
// sub-sample that reads it. Noise reads its table by phase: phase <
// period_temp, so the index is 0..31, and the product is taken wide so that
// no period overflows it. Any other wave makes no value (the filters take the
// last sample).
template <int kWave>
[[gnu::always_inline]] inline void oscillators(sfx_sample_state& w, int period_int, float* noise, float* values) {
    const float period_temp = w.period_temp;
    int_lanes phases[2];
    if (static_cast<float>(w.phase + 8) < period_temp) {
        const int_lanes first = {1, 2, 3, 4};
        phases[0] = w.phase + first;
        phases[1] = phases[0] + 4;
        w.phase += 8;
        if (kWave == kNoise) {
            for (int k = 0; k < 8; ++k) {
                values[k] = noise[static_cast<long long>(phases[k / 4][k % 4]) * 32 / period_int];
            }
        }
    } else {
        int each[8];
        int phase = w.phase;
        for (int k = 0; k < 8; ++k) {
            phase += 1;
            if (static_cast<float>(phase) >= period_temp) {
                phase = plat_int_mod(phase, period_int);
                if (kWave == kNoise) draw_noise(noise);
            }
            each[k] = phase;
            if (kWave == kNoise) values[k] = noise[static_cast<long long>(phase) * 32 / period_int];
        }
        w.phase = phase;
        __builtin_memcpy(phases, each, sizeof phases);
    }
    // Four lanes at a time, the width that every x86-64 vector unit divides,
    // compares and selects in natively. The sine leaves its angles, whose
    // sines sample_loop makes a few samples ahead.
    for (int h = 0; h < 2; ++h) {
        const float_lanes pos = __builtin_convertvector(phases[h], float_lanes) / period_temp;
        if (h == 1) w.pos = pos[3];
        float_lanes out;
        if constexpr (kWave == kSquare) {
            const int_lanes high = (int_lanes)((float_lanes){} + 0.5f);
            const int_lanes low = (int_lanes)((float_lanes){} - 0.5f);
            const int_lanes below = pos < w.duty_now;
            out = (float_lanes)((below & high) | (~below & low));
        } else if constexpr (kWave == kSawtooth) {
            const float_lanes t = pos + pos;
            out = 1.0f - t;
        } else if constexpr (kWave == kSine) {
            const float_lanes t = pos * 180.0f;
            const float_lanes u = pos * 180.0f;
            out = t + u;
        } else {
            continue;
        }
        __builtin_memcpy(values + 4 * h, &out, sizeof out);
    }
}

// What the first part of a sample (pitch, duty, envelope, phaser delay,
// high-pass sweep and oscillators) hands to the second (filters, phaser,
// volume and output): the oscillator values and the numbers of the sample
// that the filters, the phaser and the envelope apply.
struct Front {
    float values[8];
    float env_volume;
    float hp_keep;  // 1 - hp_cutoff, the same for every sub-sample
    int phaser_delay_int;
};

// The first part of a sample: everything but the filters, the phaser and the
// output, which carry state from one sub-sample to the next.
template <int kWave, bool kPhaser>
[[gnu::always_inline]] inline void make_front(sfx_sample_state& w, const Fixed& f, sfx_params& record, float* noise,
                                              Front& out) {
    const int period_int = next_period(w, f, record);
    // The duty sweep
    w.duty_now += w.duty_step;
    if (w.duty_now < 0.0f) {
        w.duty_now = 0.0f;
    } else if (w.duty_now > 0.5f) {
        w.duty_now = 0.5f;
    }
    next_envelope(w, f);
    out.env_volume = w.env_volume;
    // The phaser's delay, as a whole number of sub-samples 0..1023
    if (kPhaser) {
        w.phaser_delay += f.phaser_delay_step;
        int delay = plat_trunc(w.phaser_delay);
        if (delay < 0) {
            // Unsigned negation, so that even the lowest integer has one.
            delay = static_cast<int>(0u - static_cast<unsigned>(delay));
        } else if (delay > 1023) {
            delay = 1023;
        }
        w.phaser_delay_int = delay;
    }
    out.phaser_delay_int = w.phaser_delay_int;
    // The high-pass sweep
    if (f.sweeps_high_pass) {
        w.hp_cutoff = w.hp_cutoff * f.hp_cutoff_step;
        if (w.hp_cutoff < 0.00001f) {
            w.hp_cutoff = 0.00001f;
        } else if (w.hp_cutoff > 0.1f) {
            w.hp_cutoff = 0.1f;
        }
    }
    out.hp_keep = 1.0f - w.hp_cutoff;
    oscillators<kWave>(w, period_int, noise, out.values);
}

// The second part of a sample: the filters and the phaser over the eight
// values, one sub-sample after the other, their state in registers; then the
// envelope's volume on their mean, and the clamp to -1..1.
template <int kWave, int kFilters, bool kPhaser>
[[gnu::always_inline]] inline void filter_and_mix(sfx_chain_state& c, const Fixed& f, const Front& in,
                                                  float* delay_line) {
    float t;
    const float hp_keep = in.hp_keep;
    float super_sample = 0;
    for (int k = 0; k < 8; ++k) {
        if (kWave != kSilent) c.sample = in.values[k];
        if (kFilters != kNoFilters) {
            c.lp_old_pos = c.lp_pos;
            if (!f.lp_cutoff_holds) {
                c.lp_cutoff = c.lp_cutoff * f.lp_cutoff_step;
                if (c.lp_cutoff < 0.0f) {
                    c.lp_cutoff = 0.0f;
                } else if (c.lp_cutoff > 0.1f) {
                    c.lp_cutoff = 0.1f;
                }
            }
            if (kFilters == kLowAndHighPass) {
                t = c.sample - c.lp_pos;
                t = t * c.lp_cutoff;
                t = c.lp_delta_pos + t;
                c.lp_delta_pos = t * f.lp_damping;
            } else {
                c.lp_pos = c.sample;
                c.lp_delta_pos = 0;
            }
            c.lp_pos = c.lp_pos + c.lp_delta_pos;
            t = c.lp_pos - c.lp_old_pos;
            t = c.hp_pos + t;
            c.hp_pos = t * hp_keep;
            c.sample = c.hp_pos;
        }
        // Written first, then read: a delay of 0 doubles the sub-sample.
        if (kPhaser) {
            delay_line[c.phaser_index & 1023] = c.sample;
            const unsigned back = static_cast<unsigned>(c.phaser_index) - static_cast<unsigned>(in.phaser_delay_int);
            c.sample = c.sample + delay_line[back & 1023u];
            c.phaser_index = (c.phaser_index + 1) & 1023;
        }
        super_sample += c.sample;
    }
    t = in.env_volume * super_sample;
    super_sample = t * 0.125f;
    if (super_sample > 1.0f) {
        super_sample = 1.0f;
    } else if (super_sample < -1.0f) {
        super_sample = -1.0f;
    }
    c.super_sample = super_sample;
}

// The output; at 22050 Hz each written sample is the mean of two.
// At 44100 Hz the count is always 1 here, and the division by it, which
// changes no number, is left out. Written samples are gathered in the block
// and reach the file channel a block at a time.
[[gnu::always_inline]] inline void output(sfx_chain_state& c, const Fixed& f, int channel, unsigned char* block,
                                          int& used) {
    float t;
    c.rate_sum += c.super_sample;
    const int n = c.rate_count;
    c.rate_count = n + 1;
    if (f.full_rate || n + 1 == 2) {
        const float v = f.full_rate ? c.rate_sum : c.rate_sum / static_cast<float>(n + 1);
        c.rate_count = 0;
        c.rate_sum = v;
        if (channel >= 0) {
            if (f.sixteen_bits) {
                t = v * 32000.0f;
                const int value = plat_trunc(t);
                block[used] = static_cast<unsigned char>(value & 0xFF);
                block[used + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
                used += 2;
            } else {
                t = v * 127.0f;
                t = t + 128.0f;
                block[used] = static_cast<unsigned char>(plat_trunc(t) & 0xFF);
                used += 1;
            }
            c.rate_sum = 0;
            if (used > kBlockBytes - 2) {
                plat_write_bytes(channel, block, used);
                used = 0;
            }
        }
    }
}

// The sine's values of two samples, from the angles their first parts left:
// sixteen sines in one batch.
template <bool kWide>
[[gnu::always_inline]] inline void make_sines(Front& first, Front& second) {
    float angles[16];
    __builtin_memcpy(angles, first.values, sizeof first.values);
    __builtin_memcpy(angles + 8, second.values, sizeof second.values);
    float sines[16];
    plat_sin_deg_lanes<kWide ? 4 : 2, 16>(angles, sines);
    __builtin_memcpy(first.values, sines, sizeof first.values);
    __builtin_memcpy(second.values, sines + 8, sizeof second.values);
}

// The first parts of up to kSineAhead samples, fewer when the count runs out
// or a dry run reaches a sample that begins with the sound finished; answers
// how many.
constexpr int kSineAhead = 4;
static_assert(kSineAhead % 2 == 0, "sines are made two samples at a time");
template <bool kPhaser>
[[gnu::always_inline]] inline int make_fronts(sfx_sample_state& w, const Fixed& f, sfx_params& record, float* noise,
                                              bool dry_run, int& remaining, Front* fronts) {
    int made = 0;
    while (made < kSineAhead && remaining > 0) {
        if (w.finished == 1 && dry_run) {
            remaining = 0;
            break;
        }
        make_front<kSine, kPhaser>(w, f, record, noise, fronts[made]);
        ++made;
        --remaining;
    }
    return made;
}

// The sample loop of one combination of wave, filters and phaser; kWide
// makes the sine's values four doubles at a time, for a routine compiled for
// AVX2. The first part of a sample shares no state with the second, so the
// sine makes its first parts a few samples ahead and its long chains of
// double operations for the next samples between the filters of these: the
// two then run side by side.
template <int kWave, int kFilters, bool kPhaser, bool kWide>
[[gnu::always_inline]] inline void sample_loop(sfx_params& record, int channel, int count) {
    const Fixed f = fixed_of(record);
    sfx_sample_state w = record;
    sfx_chain_state c = record;
    float* const delay_line = record.phaser_buffer.data;
    float* const noise = record.noise_buffer.data;
    unsigned char block[kBlockBytes];
    int used = 0;
    if constexpr (kWave != kSine) {
        for (int i = 0; i < count; ++i) {
            // A dry run only wants to know how long the sound is.
            if (w.finished == 1 && channel < 0) break;
            Front front;
            make_front<kWave, kPhaser>(w, f, record, noise, front);
            filter_and_mix<kWave, kFilters, kPhaser>(c, f, front, delay_line);
            output(c, f, channel, block, used);
        }
    } else {
        Front fronts[2][kSineAhead] = {};
        int made[2];
        int remaining = count;
        // Sines are made two samples at a time; where the second is missing,
        // its place makes sines of the angles it last held, which no sample
        // reads.
        made[0] = make_fronts<kPhaser>(w, f, record, noise, channel < 0, remaining, fronts[0]);
        for (int j = 0; j < made[0]; j += 2) make_sines<kWide>(fronts[0][j], fronts[0][j + 1]);
        for (int k = 0; made[k & 1] > 0; ++k) {
            const Front* now = fronts[k & 1];
            Front* next = fronts[(k + 1) & 1];
            const int now_made = made[k & 1];
            const int next_made = make_fronts<kPhaser>(w, f, record, noise, channel < 0, remaining, next);
            made[(k + 1) & 1] = next_made;
            for (int j = 0; j < now_made; ++j) {
                filter_and_mix<kWave, kFilters, kPhaser>(c, f, now[j], delay_line);
                output(c, f, channel, block, used);
                if ((j & 1) == 1 && j < next_made) make_sines<kWide>(next[j - 1], next[j]);
            }
            // The pairs that the filters above had no room for.
            const int paired = (now_made < next_made ? now_made : next_made) & ~1;
            for (int j = paired; j < next_made; j += 2) make_sines<kWide>(next[j], next[j + 1]);
        }
    }
    if (used > 0) plat_write_bytes(channel, block, used);
    static_cast<sfx_sample_state&>(record) = w;
    static_cast<sfx_chain_state&>(record) = c;
}

template <int kWave, int kFilters, bool kPhaser>
void synthesise(sfx_params& record, int channel, int count) {
    sample_loop<kWave, kFilters, kPhaser, false>(record, channel, count);
}

// The sine's double operations pay for wider vectors where the processor has
// them; every other wave spends its time in the filters, one sub-sample after
// the other, where wider vectors do nothing.
#if defined(__x86_64__) || defined(__i386__)
template <int kFilters, bool kPhaser>
[[gnu::target("avx2")]] void synthesise_sine_wide(sfx_params& record, int channel, int count) {
    sample_loop<kSine, kFilters, kPhaser, true>(record, channel, count);
}
#endif

template <int kWave, int kFilters, bool kPhaser>
void synthesise_chosen(sfx_params& record, int channel, int count) {
#if defined(__x86_64__) || defined(__i386__)
    if (kWave == kSine && plat_cpu_has_avx2()) {
        synthesise_sine_wide<kFilters, kPhaser>(record, channel, count);
        return;
    }
#endif
    synthesise<kWave, kFilters, kPhaser>(record, channel, count);
}

template <int kWave>
void synthesise_wave(sfx_params& record, int channel, int count) {
    const bool phaser = record.phaser_on != 0;
    if (record.filters_on == 0) {
        phaser ? synthesise_chosen<kWave, kNoFilters, true>(record, channel, count)
               : synthesise_chosen<kWave, kNoFilters, false>(record, channel, count);
    } else if (record.lowpass_cutoff == 1.0f) {
        phaser ? synthesise_chosen<kWave, kHighPassOnly, true>(record, channel, count)
               : synthesise_chosen<kWave, kHighPassOnly, false>(record, channel, count);
    } else {
        phaser ? synthesise_chosen<kWave, kLowAndHighPass, true>(record, channel, count)
               : synthesise_chosen<kWave, kLowAndHighPass, false>(record, channel, count);
    }
}

}  // namespace

namespace {

// The counting loop: what decides the finish, and the noise's refills.
template <bool kNoise>
void count_samples(sfx_params& record, int count) {
    const Fixed f = fixed_of(record);
    sfx_sample_state w = record;
    float* const noise = record.noise_buffer.data;
    for (int i = 0; i < count; ++i) {
        if (w.finished == 1) break;
        const int period_int = next_period<kNoise>(w, f, record);
        next_envelope<false>(w, f);
        if (kNoise) {
            // The phase of the eight sub-samples, and fresh noise at each
            // end of the period.
            if (static_cast<float>(w.phase + 8) < w.period_temp) {
                w.phase += 8;
            } else {
                for (int k = 0; k < 8; ++k) {
                    w.phase += 1;
                    if (static_cast<float>(w.phase) >= w.period_temp) {
                        w.phase = plat_int_mod(w.phase, period_int);
                        draw_noise(noise);
                    }
                }
            }
        }
    }
    static_cast<sfx_sample_state&>(record) = w;
}

}  // namespace

int count_sfx_samples(sfx_params& record, int count) {
    record.rate_sum = 0;
    record.finished = 0;
    record.rate_count = 0;
    if (count <= 0) return 0;
    if (record.wave_type == kNoise) {
        if (record.noise_buffer.size_of_dim(0) < 32) {
            record.noise_buffer.at(31);
            return 0;
        }
        count_samples<true>(record, count);
    } else {
        count_samples<false>(record, count);
    }
    return 0;
}

int write_sfx_samples(sfx_params& record, int channel, int count) {
    record.rate_sum = 0;
    record.finished = 0;
    record.rate_count = 0;
    if (count <= 0) return 0;
    // The arrays come from the total reset that must come first; without it
    // the platform's bounds check ends the program here, as the first read
    // of the array would.
    if (record.phaser_on && record.phaser_buffer.size_of_dim(0) < 1024) {
        record.phaser_buffer.at(record.phaser_index & 1023);
        return 0;
    }
    switch (record.wave_type) {
        case kSquare: synthesise_wave<kSquare>(record, channel, count); break;
        case kSawtooth: synthesise_wave<kSawtooth>(record, channel, count); break;
        case kSine: synthesise_wave<kSine>(record, channel, count); break;
        case kNoise:
            if (record.noise_buffer.size_of_dim(0) < 32) {
                record.noise_buffer.at(31);
                return 0;
            }
            synthesise_wave<kNoise>(record, channel, count);
            break;
        default: synthesise_wave<kSilent>(record, channel, count); break;
    }
    return 0;
}
