// The default parameter set, the seven presets and the settings-file reader.
#include "synth/sfx_presets.h"

#include "synth/sfx_engine.h"

namespace {

// One fresh draw 0..1 in steps of 0.001.
float rnd_unit() { return static_cast<float>(plat_random_int(1000)) * 0.001f; }

// r * scale.
float rnd_times(float scale) { return rnd_unit() * scale; }

// r * scale + offset: the product first, then the sum.
float rnd_scaled(float scale, float offset) {
    // One draw moves the result from offset to offset + scale, both ends reachable: with 0.5 and
    // 0.4 a draw of 0 gives 0.4 and a draw of 1 gives 0.9.
    const float t = rnd_unit() * scale;
    return t + offset;
}

// offset - r * scale.
float offset_minus_rnd(float offset, float scale) {
    // Runs downwards from offset to offset - scale, so -0.15 and 0.2 cover -0.15 down to -0.35 and
    // can never reach a positive value.
    const float t = rnd_unit() * scale;
    return offset - t;
}

// -r * scale: the negation comes first.
float negated_rnd(float scale) {
    const float t = -rnd_unit();
    return t * scale;
}

}  // namespace

// Resets through the same parameter table that the parser and the formatter walk. The wave type is
// not in that table, so it is set by hand. The presets call this first and change only some
// fields, so whatever a skipped branch leaves alone keeps its default.
int sfx_params_defaults(sfx_params& record) {
    record.wave_type = 0;
    for (const sfx_parameter& p : sfx_parameter_table) record.*p.field = p.default_value;
    return 0;
}

int make_sfx_preset_0(sfx_params& record) {
    sfx_params_defaults(record);
    record.start_frequency = rnd_scaled(0.5f, 0.4f);
    record.sustain_time = rnd_times(0.1f);
    record.decay_time = rnd_scaled(0.4f, 0.1f);
    record.sustain_punch = rnd_scaled(0.3f, 0.3f);
    // The bound of plat_random_int is included, so this draws 0 or 1 and the jump is added about
    // half the time.
    if (plat_random_int(1) == 1) {
        record.arpeggio_speed = rnd_scaled(0.2f, 0.5f);
        record.arpeggio_amount = rnd_scaled(0.4f, 0.2f);
    }
    return 0;
}

int make_sfx_preset_1(sfx_params& record) {
    sfx_params_defaults(record);
    record.wave_type = plat_random_int(3);
    // The sine turns into a square or sawtooth half of the time (into a sine
    // again only on a draw of exactly 1).
    if (record.wave_type == 2 && rnd_unit() < 0.5f) {
        // One draw is kept and doubled, so the truncation splits it at the middle: 0.3 becomes 0.6
        // and gives 0, 0.7 becomes 1.4 and gives 1.
        const float r = rnd_unit();
        record.wave_type = plat_trunc(r + r);
    }
    record.start_frequency = rnd_scaled(0.5f, 0.5f);
    // The lower limit lies 0.2 to 0.8 below the start frequency but not under 0.2: a start of 0.7
    // with a drop of 0.4 comes to 0.1 and is raised to 0.2.
    float t = record.start_frequency - 0.2f;
    const float drop = rnd_unit() * 0.6f;
    record.min_frequency = t - drop;
    if (record.min_frequency < 0.2f) record.min_frequency = 0.2f;
    record.slide = offset_minus_rnd(-0.15f, 0.2f);
    // One time in three these replace the three values above with a steeper fall. The 0.2 floor is
    // not applied again, so the limit here lies between 0 and 0.1.
    if (plat_random_int(2) == 0) {
        record.start_frequency = rnd_scaled(0.6f, 0.3f);
        record.min_frequency = rnd_times(0.1f);
        record.slide = offset_minus_rnd(-0.35f, 0.3f);
    }
    // The sweep's sign goes with the duty: a duty of at most 0.5 sweeps upwards, one of at least
    // 0.5 sweeps downwards.
    if (plat_random_int(1) == 1) {
        record.square_duty = rnd_times(0.5f);
        record.duty_sweep = rnd_times(0.2f);
    } else {
        record.square_duty = rnd_scaled(0.5f, 0.4f);
        record.duty_sweep = negated_rnd(0.7f);
    }
    record.sustain_time = rnd_scaled(0.2f, 0.1f);
    record.decay_time = rnd_times(0.4f);
    if (rnd_unit() < 0.5f) record.sustain_punch = rnd_times(0.3f);
    if (plat_random_int(2) == 0) {
        record.phaser_offset = rnd_times(0.2f);
        record.phaser_sweep = negated_rnd(0.2f);
    }
    if (plat_random_int(1) == 1) record.highpass_cutoff = rnd_times(0.3f);
    return 0;
}

int make_sfx_preset_2(sfx_params& record) {
    sfx_params_defaults(record);
    record.wave_type = 3;
    if (plat_random_int(1) == 1) {
        record.start_frequency = rnd_scaled(0.4f, 0.1f);
        record.slide = rnd_scaled(0.4f, -0.1f);
    } else {
        record.start_frequency = rnd_scaled(0.7f, 0.2f);
        record.slide = offset_minus_rnd(-0.2f, 0.2f);
    }
    // Squaring after both branches pushes the pitch towards the low end: the first branch's 0.1 to
    // 0.5 becomes 0.01 to 0.25, the second's 0.2 to 0.9 becomes 0.04 to 0.81.
    record.start_frequency = record.start_frequency * record.start_frequency;
    // Has to follow the branches, which both set a slide; about one sound in five loses it here
    // and holds its pitch.
    if (rnd_unit() < 0.2f) record.slide = 0;
    if (rnd_unit() < 0.33f) record.repeat_speed = rnd_scaled(0.5f, 0.3f);
    record.sustain_time = rnd_scaled(0.3f, 0.1f);
    record.decay_time = rnd_times(0.5f);
    record.sustain_punch = rnd_scaled(0.6f, 0.2f);
    if (plat_random_int(1) == 1) {
        record.phaser_offset = rnd_scaled(0.9f, -0.3f);
        record.phaser_sweep = negated_rnd(0.3f);
    }
    if (plat_random_int(2) == 0) {
        record.arpeggio_speed = rnd_scaled(0.3f, 0.6f);
        // The jump can go either way, from 0.8 down to -0.8: a draw of 0.25 gives 0.4, one of 0.75
        // gives -0.4.
        record.arpeggio_amount = offset_minus_rnd(0.8f, 1.6f);
    }
    return 0;
}

int make_sfx_preset_3(sfx_params& record) {
    sfx_params_defaults(record);
    if (rnd_unit() < 0.5f) {
        record.wave_type = 1;
    } else {
        record.square_duty = rnd_times(0.6f);
    }
    // Both branches start between 0.2 and 0.5. The first rises faster and restarts; the second
    // rises more gently, and half of its sounds get the vibrato, about a quarter of the whole.
    if (rnd_unit() < 0.5f) {
        record.start_frequency = rnd_scaled(0.3f, 0.2f);
        record.slide = rnd_scaled(0.4f, 0.1f);
        record.repeat_speed = rnd_scaled(0.4f, 0.4f);
    } else {
        record.start_frequency = rnd_scaled(0.3f, 0.2f);
        record.slide = rnd_scaled(0.2f, 0.05f);
        if (rnd_unit() < 0.5f) {
            record.vibrato_depth = rnd_times(0.7f);
            record.vibrato_speed = rnd_times(0.6f);
        }
    }
    record.sustain_time = rnd_times(0.4f);
    record.decay_time = rnd_scaled(0.4f, 0.1f);
    return 0;
}

int make_sfx_preset_4(sfx_params& record) {
    sfx_params_defaults(record);
    record.wave_type = plat_random_int(3);
    // Wave 2 is turned into 3 before the duty is chosen, so 3 comes up for two of the four draws
    // and only wave 0 gets a random duty.
    if (record.wave_type == 2) record.wave_type = 3;
    if (record.wave_type == 0) record.square_duty = rnd_times(0.6f);
    record.start_frequency = rnd_scaled(0.6f, 0.2f);
    record.slide = offset_minus_rnd(-0.3f, 0.4f);
    record.sustain_time = rnd_times(0.1f);
    record.decay_time = rnd_scaled(0.2f, 0.1f);
    if (plat_random_int(1) == 1) record.highpass_cutoff = rnd_times(0.3f);
    return 0;
}

int make_sfx_preset_5(sfx_params& record) {
    sfx_params_defaults(record);
    record.wave_type = 0;
    record.square_duty = rnd_times(0.6f);
    record.start_frequency = rnd_scaled(0.3f, 0.3f);
    record.slide = rnd_scaled(0.2f, 0.1f);
    record.sustain_time = rnd_scaled(0.3f, 0.1f);
    record.decay_time = rnd_scaled(0.2f, 0.1f);
    if (plat_random_int(1) == 1) record.highpass_cutoff = rnd_times(0.3f);
    // Without this draw the cutoff stays at its default of 1; with it, it falls somewhere between
    // 1 and 0.4.
    if (plat_random_int(1) == 1) record.lowpass_cutoff = offset_minus_rnd(1.0f, 0.6f);
    return 0;
}

int make_sfx_preset_6(sfx_params& record) {
    sfx_params_defaults(record);
    record.wave_type = plat_random_int(2);
    if (record.wave_type == 0) record.square_duty = rnd_times(0.6f);
    record.start_frequency = rnd_scaled(0.4f, 0.2f);
    record.sustain_time = rnd_scaled(0.1f, 0.1f);
    record.decay_time = rnd_times(0.2f);
    record.highpass_cutoff = 0.1f;
    return 0;
}

PlatStr preset_sound_params(int kind) {
    sfx_params record;
    // Needed before the switch: the presets leave the sample rate, sample bits and volume alone,
    // and an unknown kind formats the record just as it stands here.
    sfx_synth_state_init(record);
    switch (kind) {
        case 0: make_sfx_preset_0(record); break;
        case 1: make_sfx_preset_1(record); break;
        case 2: make_sfx_preset_2(record); break;
        case 3: make_sfx_preset_3(record); break;
        case 4: make_sfx_preset_4(record); break;
        case 5: make_sfx_preset_5(record); break;
        case 6: make_sfx_preset_6(record); break;
        default: break;  // every parameter stays 0
    }
    return format_sfx_params(record);
}

PlatStr read_sfx_settings_file(PlatStr path) {
    sfx_params record;
    sfx_synth_state_init(record);
    // The platform looks in its resource archives first. A failed open is
    // not tested here: the first read of a channel that is not open ends the
    // program, as does a file that ends early.
    plat_open_file(1, path, 1);
    // The reads follow the file byte by byte, so even an unused value must be read, with its right
    // size, or every later field would come from the wrong place.
    plat_read_32(1);  // not used
    record.wave_type = plat_read_32(1);
    plat_read_float(1);  // not used
    record.start_frequency = plat_read_float(1);
    record.min_frequency = plat_read_float(1);
    record.slide = plat_read_float(1);
    record.slide_delta = plat_read_float(1);
    record.square_duty = plat_read_float(1);
    record.duty_sweep = plat_read_float(1);
    record.vibrato_depth = plat_read_float(1);
    record.vibrato_speed = plat_read_float(1);
    plat_read_float(1);  // not used
    // The file has its own field order: decay comes before punch here, while the parameter text
    // has punch first. The parameter table therefore cannot drive these reads.
    record.attack_time = plat_read_float(1);
    record.sustain_time = plat_read_float(1);
    record.decay_time = plat_read_float(1);
    record.sustain_punch = plat_read_float(1);
    // This single byte sits at offset 64, after two integers and fourteen floats, so the ten
    // remaining floats start at offset 65 and end the file at 105 bytes.
    plat_read_u8(1);  // not used; the floats after it are not aligned
    record.lowpass_resonance = plat_read_float(1);
    record.lowpass_cutoff = plat_read_float(1);
    record.lowpass_sweep = plat_read_float(1);
    record.highpass_cutoff = plat_read_float(1);
    record.highpass_sweep = plat_read_float(1);
    record.phaser_offset = plat_read_float(1);
    record.phaser_sweep = plat_read_float(1);
    record.repeat_speed = plat_read_float(1);
    record.arpeggio_speed = plat_read_float(1);
    record.arpeggio_amount = plat_read_float(1);
    // Channel 1 is fixed, not looked up as a free one, so it is released before returning and must
    // not be in use by the caller.
    plat_close_file(1);
    // Unclamped: the parser clamps the values when the text is used.
    return format_sfx_params(record);
}
