// The engine against a plain model of its steps: one straight-line function per
// routine, every float operation on its own line in the order of the steps, no
// locals carried across sub-samples and no special loops per wave type. Over
// many parameter sets the engine's samples, written bytes and finishing point
// must be those of the model bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"

namespace {

// Parameters and working state side by side, with the results of the steps kept in fields. The
// parameters have no initial values, so a Model has to come from model_of(); model_reset(m, 1)
// must then run before model_write(), because it derives the coefficients and allocates both
// buffers.
struct Model {
    // parameters
    int wave_type, sample_rate, sample_bits;
    float attack_time, sustain_time, sustain_punch, decay_time, start_frequency, min_frequency, slide, slide_delta,
        vibrato_depth, vibrato_speed, arpeggio_amount, arpeggio_speed, square_duty, duty_sweep, repeat_speed,
        phaser_offset, phaser_sweep, lowpass_cutoff, lowpass_sweep, lowpass_resonance, highpass_cutoff,
        highpass_sweep;
    // working state
    int finished = 0;
    float env_volume = 0;
    // 0 attack, 1 sustain, 2 decay, 3 and above ended.
    int env_stage = 0;
    float env_time = 0, env_length = 0;
    // Lengths count output samples, as env_time grows by one per sample: an attack time of 0.1
    // gives 0.01 * 100000 = 1000.
    float env_length_attack = 0, env_length_sustain = 0, env_length_decay = 0;
    float env_inv_attack = 0, env_inv_sustain = 0, env_inv_decay = 0, env_full_length = 0;
    int phase = 0;
    // Periods count sub-samples, eight to an output sample, so a longer period is a lower pitch
    // and max_period is the floor of the pitch.
    float pos = 0, period = 0, period_temp = 0, max_period = 0, slide_factor = 0, slide_step = 0;
    float vibrato_phase = 0, vibrato_step = 0, vibrato_amplitude = 0, arpeggio_factor = 0;
    // A limit of 0 means that no pitch jump is pending.
    int arpeggio_time = 0, arpeggio_limit = 0;
    float duty_now = 0, duty_step = 0;
    int repeat_time = 0, repeat_limit = 0, phaser_on = 0;
    float phaser_delay = 0, phaser_delay_step = 0;
    int phaser_delay_int = 0, phaser_index = 0;
    std::vector<float> phaser_buffer, noise_buffer;
    int filters_on = 0;
    float lp_pos = 0, lp_old_pos = 0, lp_delta_pos = 0, lp_cutoff = 0, lp_cutoff_step = 0, lp_damping = 0;
    float hp_pos = 0, hp_cutoff = 0, hp_cutoff_step = 0;
    float super_sample = 0, sample = 0;
    int rate_count = 0;
    float rate_sum = 0;
    std::vector<int> written;  // the values handed to the write operations
};

// Copies the parameters alone. The test calls it before either side is reset, since a total reset
// may rescale the envelope times and both sides must start from the same ones.
Model model_of(const sfx_params& p) {
    Model m;
    m.wave_type = p.wave_type;
    m.sample_rate = p.sample_rate;
    m.sample_bits = p.sample_bits;
    m.attack_time = p.attack_time;
    m.sustain_time = p.sustain_time;
    m.sustain_punch = p.sustain_punch;
    m.decay_time = p.decay_time;
    m.start_frequency = p.start_frequency;
    m.min_frequency = p.min_frequency;
    m.slide = p.slide;
    m.slide_delta = p.slide_delta;
    m.vibrato_depth = p.vibrato_depth;
    m.vibrato_speed = p.vibrato_speed;
    m.arpeggio_amount = p.arpeggio_amount;
    m.arpeggio_speed = p.arpeggio_speed;
    m.square_duty = p.square_duty;
    m.duty_sweep = p.duty_sweep;
    m.repeat_speed = p.repeat_speed;
    m.phaser_offset = p.phaser_offset;
    m.phaser_sweep = p.phaser_sweep;
    m.lowpass_cutoff = p.lowpass_cutoff;
    m.lowpass_sweep = p.lowpass_sweep;
    m.lowpass_resonance = p.lowpass_resonance;
    m.highpass_cutoff = p.highpass_cutoff;
    m.highpass_sweep = p.highpass_sweep;
    return m;
}

// INT: truncation towards zero (every value here is well inside the integers).
int INT(float x) { return static_cast<int>(x); }

// (1 - speed) * (1 - speed) * 20000, the product first.
float squared_rest_times_20000(float speed) {
    const float rest = 1.0f - speed;
    const float other = 1.0f - speed;
    // The order decides the rounding: a speed of 0.8 gives slightly less than 800, which truncates
    // to 799.
    const float product = rest * other;
    return product * 20000.0f;
}

// Takes exactly 32 draws, mapping 0 to -1, 15000 to 0.5 and 20000 to 1. Engine and model run from
// equal seeds, so one draw more or less would shift all later noise.
void model_noise(Model& m) {
    for (int i = 0; i < 32; ++i) {
        float v = static_cast<float>(plat_random_int(20000));
        v = v / 10000.0f;
        v = v - 1.0f;
        m.noise_buffer[static_cast<size_t>(i)] = v;
    }
}

// With total 0 only pitch, slide, duty and pitch jump start again, as a repeat needs; otherwise
// envelope, filters, vibrato, phaser, noise and the repeat counter do too.
void model_reset(Model& m, int total) {
    float a, b;
    a = m.start_frequency * m.start_frequency;
    // Keeps the divisor above zero: a frequency of 0 gives a period of about 100000, a frequency
    // of 1 about 99.9.
    a = a + 0.001f;
    m.period = 100.0f / a;
    a = m.min_frequency * m.min_frequency;
    a = a + 0.001f;
    m.max_period = 100.0f / a;
    // The cube keeps the sign of the slide. A positive one gives a factor below 1, which shortens
    // the period and raises the pitch.
    a = m.slide * m.slide;
    a = a * m.slide;
    a = a * 0.01f;
    m.slide_factor = 1.0f - a;
    a = -m.slide_delta;
    a = a * m.slide_delta;
    a = a * m.slide_delta;
    m.slide_step = a * 0.000001f;
    a = m.square_duty * 0.5f;
    m.duty_now = 0.5f - a;
    a = -m.duty_sweep;
    m.duty_step = a * 0.00005f;
    // A positive amount shortens the period (0.5 gives 1 - 0.25 * 0.9 = 0.775), a negative one
    // lengthens it (-1 gives 11). Zero takes the second branch and gives 1, no change.
    if (m.arpeggio_amount > 0.0f) {
        a = m.arpeggio_amount * m.arpeggio_amount;
        a = a * 0.9f;
        m.arpeggio_factor = 1.0f - a;
    } else {
        a = m.arpeggio_amount * m.arpeggio_amount;
        a = a * 10.0f;
        m.arpeggio_factor = 1.0f + a;
    }
    m.arpeggio_time = 0;
    // Speed 1 needs its own case: the formula would give a jump after 32 samples instead of none.
    if (m.arpeggio_speed == 1.0f) {
        m.arpeggio_limit = 0;
    } else {
        a = squared_rest_times_20000(m.arpeggio_speed);
        // Here 32 is added before truncation, while the repeat limit truncates first. The float
        // sum is rounded, so the two orders are not interchangeable.
        a = a + 32.0f;
        m.arpeggio_limit = INT(a);
    }
    if (total == 0) return;
    // This minimum also keeps the sum below and the sustain length above zero, so both divisions
    // stay finite.
    if (m.sustain_time < 0.01f) m.sustain_time = 0.01f;
    a = m.attack_time + m.sustain_time;
    a = a + m.decay_time;
    // Stretches short sounds in proportion: 0, 0.01 and 0.08 add up to 0.09 and are doubled. The
    // results replace the parameters, so a later total reset starts from the stretched times.
    if (a < 0.18f) {
        const float scale = 0.18f / a;
        m.attack_time = m.attack_time * scale;
        m.sustain_time = m.sustain_time * scale;
        m.decay_time = m.decay_time * scale;
    }
    // The sweeps do not count here: with the low-pass at 1 and the high-pass at 0, the filters
    // stay off whatever the sweeps are.
    m.filters_on = (m.lowpass_cutoff != 1.0f || m.highpass_cutoff != 0.0f) ? 1 : 0;
    m.phase = 0;
    m.lp_pos = 0;
    m.lp_delta_pos = 0;
    a = m.lowpass_cutoff * m.lowpass_cutoff;
    a = a * m.lowpass_cutoff;
    m.lp_cutoff = a * 0.1f;
    a = m.lowpass_sweep * 0.0001f;
    m.lp_cutoff_step = 1.0f + a;
    a = m.lowpass_resonance * m.lowpass_resonance;
    a = a * 20.0f;
    a = 1.0f + a;
    // Cutoff 0.5 without resonance gives 5 * (0.01 + 0.0125) = 0.1125, kept as 0.8875. The cap at
    // 0.8 means at least 0.2 of the movement is kept per sub-sample.
    a = 5.0f / a;
    b = 0.01f + m.lp_cutoff;
    a = a * b;
    m.lp_damping = a;
    if (m.lp_damping > 0.8f) m.lp_damping = 0.8f;
    m.lp_damping = 1.0f - m.lp_damping;
    m.hp_pos = 0;
    a = m.highpass_cutoff * m.highpass_cutoff;
    m.hp_cutoff = a * 0.1f;
    a = m.highpass_sweep * 0.0003f;
    m.hp_cutoff_step = 1.0f + a;
    m.vibrato_phase = 0;
    a = m.vibrato_speed * m.vibrato_speed;
    m.vibrato_step = a * 0.01f;
    m.vibrato_amplitude = m.vibrato_depth * 0.5f;
    m.env_volume = 0;
    m.env_stage = 0;
    m.env_time = 0;
    a = m.attack_time * m.attack_time;
    m.env_length_attack = a * 100000.0f;
    a = m.sustain_time * m.sustain_time;
    m.env_length_sustain = a * 100000.0f;
    a = m.decay_time * m.decay_time;
    a = a * 100000.0f;
    // The extra 10 samples keep the decay length above zero even for a decay time of 0.
    m.env_length_decay = a + 10.0f;
    m.env_length = m.env_length_attack;
    a = m.env_length_attack + m.env_length_sustain;
    m.env_full_length = a + m.env_length_decay;
    // An attack of 0 makes this infinite, but it is not used then: the first sample's env_time of
    // 1 already exceeds the length 0 and moves on to the sustain.
    m.env_inv_attack = 1.0f / m.env_length_attack;
    m.env_inv_sustain = 1.0f / m.env_length_sustain;
    m.env_inv_decay = 1.0f / m.env_length_decay;
    m.phaser_on = (m.phaser_offset != 0.0f || m.phaser_sweep != 0.0f) ? 1 : 0;
    a = m.phaser_offset * m.phaser_offset;
    m.phaser_delay = a * 1020.0f;
    // Squaring lost the sign, so it is put back: -0.1 gives a delay of about -10.2.
    if (m.phaser_offset < 0.0f) m.phaser_delay = -m.phaser_delay;
    a = m.phaser_sweep * m.phaser_sweep;
    a = a * m.phaser_sweep;
    m.phaser_delay_step = a * 0.2f;
    m.phaser_index = 0;
    if (m.phaser_buffer.empty()) m.phaser_buffer.assign(1024, 0.0f);
    if (m.noise_buffer.empty()) m.noise_buffer.assign(32, 0.0f);
    for (float& v : m.phaser_buffer) v = 0.0f;
    // The draws are taken for every wave type, not just noise, so they belong to the random
    // sequence of each total reset.
    model_noise(m);
    m.repeat_time = 0;
    // Speed 0 turns repeats off; speed 1 gives the shortest interval, 32 samples.
    if (m.repeat_speed == 0.0f) {
        m.repeat_limit = 0;
    } else {
        a = squared_rest_times_20000(m.repeat_speed);
        m.repeat_limit = INT(a) + 32;
    }
}

// One output sample (steps 2 to 14); answers false where a dry run stops.
bool model_sample(Model& m, int channel) {
    float a;
    // Checked before any step, so the sample that sets finished is still completed. A writing run
    // carries on to its full count.
    if (m.finished == 1 && channel < 0) return false;
    if (m.repeat_limit != 0) {
        m.repeat_time = m.repeat_time + 1;
        // The restart comes before the pitch steps, so this same sample already moves on from the
        // renewed period and slide.
        if (m.repeat_time >= m.repeat_limit) {
            m.repeat_time = 0;
            model_reset(m, 0);
        }
    }
    if (m.arpeggio_limit != 0) {
        m.arpeggio_time = m.arpeggio_time + 1;
        if (m.arpeggio_time >= m.arpeggio_limit) {
            // Clearing the limit makes the jump happen once; only a reset, such as the one of a
            // repeat, arms it again.
            m.arpeggio_limit = 0;
            m.period = m.period * m.arpeggio_factor;
        }
    }
    m.slide_factor = m.slide_factor + m.slide_step;
    m.period = m.period * m.slide_factor;
    // At the lowest pitch the period is held, and the sound ends there only if a minimum frequency
    // was set.
    if (m.period > m.max_period) {
        m.period = m.max_period;
        if (m.min_frequency > 0.0f) m.finished = 1;
    }
    // Vibrato works on a copy, so its swings do not build up in the period that slides and jumps
    // change.
    m.period_temp = m.period;
    if (m.vibrato_amplitude > 0.0f) {
        m.vibrato_phase = m.vibrato_phase + m.vibrato_step;
        // The vibrato phase is in radians, while the sine takes degrees.
        a = m.vibrato_phase * 57.29578f;
        a = plat_sin_deg(a);
        a = a * m.vibrato_amplitude;
        a = 1.0f + a;
        m.period_temp = m.period * a;
    }
    m.period_temp = static_cast<float>(INT(m.period_temp));
    // With at least 8 sub-samples per period, the divisions and remainders by it below cannot meet
    // a zero.
    if (m.period_temp < 8.0f) m.period_temp = 8.0f;
    m.duty_now = m.duty_now + m.duty_step;
    if (m.duty_now < 0.0f) {
        m.duty_now = 0.0f;
    } else if (m.duty_now > 0.5f) {
        m.duty_now = 0.5f;
    }
    m.env_time = m.env_time + 1.0f;
    // The time is raised first, so a length of 1000 reaches full volume on sample 1000, and sample
    // 1001 opens the next stage at time 0.
    if (m.env_time > m.env_length) {
        m.env_time = 0;
        m.env_stage = m.env_stage + 1;
        if (m.env_stage == 1) m.env_length = m.env_length_sustain;
        if (m.env_stage == 2) m.env_length = m.env_length_decay;
    }
    if (m.env_stage == 0) {
        m.env_volume = m.env_time * m.env_inv_attack;
    } else if (m.env_stage == 1) {
        a = m.env_time * m.env_inv_sustain;
        a = 1.0f - a;
        a = a * 2.0f;
        // The punch adds twice its value at the start of the sustain and fades to nothing at its
        // end: 0.5 falls from 2 to 1.
        a = a * m.sustain_punch;
        m.env_volume = 1.0f + a;
    } else if (m.env_stage == 2) {
        a = m.env_time * m.env_inv_decay;
        m.env_volume = 1.0f - a;
    } else if (m.env_stage == 3) {
        // Later stages match no branch, so the volume keeps this 0 if a writing run goes on.
        m.env_volume = 0;
        m.finished = 1;
    }
    if (m.phaser_on) {
        m.phaser_delay = m.phaser_delay + m.phaser_delay_step;
        m.phaser_delay_int = INT(m.phaser_delay);
        // Only the positive side is capped. A turned-round delay may pass 1023, and the mask at
        // the read wraps it: 1039 reads 15 places back.
        if (m.phaser_delay_int < 0) {
            m.phaser_delay_int = -m.phaser_delay_int;
        } else if (m.phaser_delay_int > 1023) {
            m.phaser_delay_int = 1023;
        }
    }
    if (m.filters_on && m.hp_cutoff_step != 0.0f) {
        m.hp_cutoff = m.hp_cutoff * m.hp_cutoff_step;
        // Without a sweep the step is 1, not 0, so this also runs then and lifts a high-pass
        // cutoff of 0 to 0.00001 while the filters are on.
        if (m.hp_cutoff < 0.00001f) {
            m.hp_cutoff = 0.00001f;
        } else if (m.hp_cutoff > 0.1f) {
            m.hp_cutoff = 0.1f;
        }
    }
    m.super_sample = 0;
    for (int sub = 0; sub < 8; ++sub) {
        m.phase = m.phase + 1;
        if (static_cast<float>(m.phase) >= m.period_temp) {
            // A remainder rather than 0, since the period may have shrunk well below the phase:
            // phase 100 with a new period of 40 goes on at 20.
            m.phase = m.phase % INT(m.period_temp);
            if (m.wave_type == 3) model_noise(m);
        }
        m.pos = static_cast<float>(m.phase) / m.period_temp;
        // Wave type -1 matches no branch, so the sample keeps its starting 0 and the sound is
        // silent.
        if (m.wave_type == 0) {
            m.sample = m.pos < m.duty_now ? 0.5f : -0.5f;
        } else if (m.wave_type == 1) {
            a = m.pos + m.pos;
            m.sample = 1.0f - a;
        } else if (m.wave_type == 2) {
            a = m.pos * 180.0f;
            const float b = m.pos * 180.0f;
            a = a + b;
            m.sample = plat_sin_deg(a);
        } else if (m.wave_type == 3) {
            // The phase is below the period here, so the index stays within 0..31. With period 99,
            // phase 3 gives 96 / 99 = 0 and phase 4 gives 128 / 99 = 1.
            m.sample = m.noise_buffer[static_cast<size_t>((m.phase * 32) / INT(m.period_temp))];
        }
        if (m.filters_on) {
            m.lp_old_pos = m.lp_pos;
            m.lp_cutoff = m.lp_cutoff * m.lp_cutoff_step;
            if (m.lp_cutoff < 0.0f) {
                m.lp_cutoff = 0.0f;
            } else if (m.lp_cutoff > 0.1f) {
                m.lp_cutoff = 0.1f;
            }
            if (m.lowpass_cutoff != 1.0f) {
                a = m.sample - m.lp_pos;
                a = a * m.lp_cutoff;
                a = m.lp_delta_pos + a;
                m.lp_delta_pos = a * m.lp_damping;
            } else {
                // A fully open low-pass hands its input straight on, and clearing the movement
                // keeps the sum below from changing it.
                m.lp_pos = m.sample;
                m.lp_delta_pos = 0;
            }
            m.lp_pos = m.lp_pos + m.lp_delta_pos;
            // The high-pass is fed with the change of the low-pass output, not its level, so a
            // steady input dies away.
            a = m.lp_pos - m.lp_old_pos;
            a = m.hp_pos + a;
            const float keep = 1.0f - m.hp_cutoff;
            m.hp_pos = a * keep;
            m.sample = m.hp_pos;
        }
        if (m.phaser_on) {
            // Stored before the read, so a delay of 0 doubles the sample. The mask also wraps
            // negative places: index 3 with delay 10 is -7, which reads place 1017.
            m.phaser_buffer[static_cast<size_t>(m.phaser_index & 1023)] = m.sample;
            m.sample = m.sample + m.phaser_buffer[static_cast<size_t>((m.phaser_index - m.phaser_delay_int) & 1023)];
            m.phaser_index = (m.phaser_index + 1) & 1023;
        }
        m.super_sample = m.super_sample + m.sample;
    }
    a = m.env_volume * m.super_sample;
    // Averages the eight sub-samples. The clamp is needed because punch can raise the volume to 3.
    m.super_sample = a * 0.125f;
    if (m.super_sample > 1.0f) {
        m.super_sample = 1.0f;
    } else if (m.super_sample < -1.0f) {
        m.super_sample = -1.0f;
    }
    m.rate_sum = m.rate_sum + m.super_sample;
    const int n = m.rate_count;
    m.rate_count = n + 1;
    // At 44100 each sample gives a value; at other rates two are averaged into one.
    if (m.sample_rate == 44100 || n + 1 == 2) {
        const float v = m.rate_sum / static_cast<float>(n + 1);
        m.rate_count = 0;
        m.rate_sum = v;
        if (channel >= 0) {
            if (m.sample_bits == 16) {
                a = v * 32000.0f;
                m.written.push_back(INT(a));
            } else {
                // The 8-bit form is unsigned around 128: 0.5 gives 63.5 + 128 = 191.5, written as
                // 191.
                a = v * 127.0f;
                a = a + 128.0f;
                m.written.push_back(INT(a));
            }
            m.rate_sum = 0;
        }
    }
    return true;
}

void model_write(Model& m, int channel, int count) {
    // Only the finish flag and the rate averaging start afresh; pitch, envelope and filters
    // continue from the previous call. A half-filled pair is dropped, so 1501 samples at 22050
    // give 750 values.
    m.rate_sum = 0;
    m.finished = 0;
    m.rate_count = 0;
    for (int i = 0; i < count; ++i) {
        if (!model_sample(m, channel)) return;
    }
}

class SfxEngineModel : public DeviceTest {
  protected:
    // Written values of the engine, read back from its file.
    std::vector<int> engine_written(sfx_params& r, int count) {
        const int channel = plat_free_file_channel();
        EXPECT_EQ(plat_open_file(channel, PlatStr("/Temp/model.raw"), 0), 1);
        write_sfx_samples(r, channel, count);
        plat_close_file(channel);
        const std::string bytes = read_host_file(host_path("/Temp/model.raw"));
        std::vector<int> values;
        if (r.sample_bits == 16) {
            for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
                const unsigned lo = static_cast<unsigned char>(bytes[i]);
                const unsigned hi = static_cast<unsigned char>(bytes[i + 1]);
                // Low byte first, and the step through 16 bits restores the sign: bytes 0x00 0x83
                // make 33536, which becomes -32000.
                values.push_back(static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8))));
            }
        } else {
            // Through unsigned char, as a plain char may be signed and would turn 191 negative.
            for (char c : bytes) values.push_back(static_cast<unsigned char>(c));
        }
        return values;
    }
};

// A random value of a parameter's range, often an edge or 0.
float pick(unsigned& state, bool is_signed) {
    state = state * 1103515245u + 12345u;
    // A quarter of the picks are 0, which switches parts such as vibrato or repeats off, and one
    // in sixteen each goes to the two edge cases.
    const unsigned k = (state >> 8) % 16;
    if (k < 4) return 0.0f;
    if (k == 4) return 1.0f;
    if (k == 5) return is_signed ? -1.0f : 0.5f;
    state = state * 1103515245u + 12345u;
    const float u = static_cast<float>((state >> 8) % 1000) / 1000.0f;
    // u runs from 0 to 0.999, so signed values run from -1 to 0.998.
    return is_signed ? u * 2.0f - 1.0f : u;
}

}  // namespace

// Each round draws a parameter set and runs engine and model from equal seeds, first dry, then
// writing. Floats are compared exactly on purpose: a tolerance would hide a changed order of
// operations.
TEST_F(SfxEngineModel, EngineMakesTheModelsSamplesBitForBit) {
    // Matched by position with the fields list below, so both must keep the same order.
    const bool is_signed[22] = {false, false, false, false, false, false, true, true, false, false, true,
                                false, false, true,  false, true,  true,  false, true, false, false, true};
    unsigned state = 2024;
    for (int round = 0; round < 160; ++round) {
        sfx_params r;
        sfx_synth_state_init(r);
        float* fields[22] = {&r.attack_time,     &r.sustain_time,    &r.sustain_punch,  &r.decay_time,
                             &r.start_frequency, &r.min_frequency,   &r.slide,          &r.slide_delta,
                             &r.vibrato_depth,   &r.vibrato_speed,   &r.arpeggio_amount, &r.arpeggio_speed,
                             &r.square_duty,     &r.duty_sweep,      &r.repeat_speed,   &r.phaser_offset,
                             &r.phaser_sweep,    &r.lowpass_cutoff,  &r.lowpass_sweep,  &r.lowpass_resonance,
                             &r.highpass_cutoff, &r.highpass_sweep};
        for (int k = 0; k < 22; ++k) *fields[k] = pick(state, is_signed[k]);
        // Short envelopes keep the test quick; every wave type, silence too.
        r.attack_time = r.attack_time * 0.1f;
        // A time of 0.1 at most means about 1000 samples per stage before any stretching, so
        // sounds can reach their end within the 3000 samples run below.
        r.sustain_time = r.sustain_time * 0.1f;
        r.decay_time = r.decay_time * 0.1f;
        r.wave_type = round % 5 - 1;
        // Rate and width change every five rounds, after all wave types had a turn. Their cycles
        // of three and two meet in every combination within 30 rounds.
        r.sample_rate = (round / 5) % 3 == 2 ? 22050 : 44100;
        r.sample_bits = (round / 5) % 2 == 1 ? 8 : 16;
        Model m = model_of(r);
        const std::string what = "round " + std::to_string(round) + " " + format_sfx_params(r).c_str();

        // A dry run from a total reset: the same finishing point.
        plat_seed_random(round);
        // Seeding has to come before the reset, which draws the first noise table.
        reset_sfx_state(r, 1);
        write_sfx_samples(r, -1, 3000);
        plat_seed_random(round);
        model_reset(m, 1);
        model_write(m, -1, 3000);
        ASSERT_EQ(r.finished, m.finished) << what;
        ASSERT_EQ(r.env_time, m.env_time) << what;
        ASSERT_EQ(r.period, m.period) << what;
        ASSERT_EQ(r.attack_time, m.attack_time) << what;
        ASSERT_EQ(r.env_full_length, m.env_full_length) << what;

        // A writing run after another total reset, in two calls: the same
        // values written.
        plat_seed_random(round + 1000);
        reset_sfx_state(r, 1);
        // The odd count splits a pair at 22050, so the second call also shows that both sides drop
        // the leftover and carry on from the same state.
        std::vector<int> got = engine_written(r, 1501);
        const std::vector<int> more = engine_written(r, 1500);
        got.insert(got.end(), more.begin(), more.end());
        plat_seed_random(round + 1000);
        model_reset(m, 1);
        // Any channel from 0 up makes the model collect values; it opens no file.
        model_write(m, 0, 1501);
        model_write(m, 0, 1500);
        ASSERT_EQ(got.size(), m.written.size()) << what;
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], m.written[i]) << what << " value " << i;
        // The end state is compared as well, because truncation to whole numbers can hide small
        // differences in the written values.
        ASSERT_EQ(r.super_sample, m.super_sample) << what;
        ASSERT_EQ(r.lp_pos, m.lp_pos) << what;
        ASSERT_EQ(r.hp_pos, m.hp_pos) << what;
        ASSERT_EQ(r.phase, m.phase) << what;
    }
}
