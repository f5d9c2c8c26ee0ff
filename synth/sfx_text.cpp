// The parameter text: the random text of a board sound, its parser with the
// range clamp, and the formatter.
#include "synth/sfx_params.h"

namespace {

// Appends a computed field of a board text: three decimals, then the comma.
void append_board_field(PlatStr& text, float value) {
    text += plat_format_fixed(1, 3, value);
    text += ",";
}

// Every range ends at 1; it starts at 0 or at -1.
float clamp_to_range(float value, float lowest) { return plat_max_float(lowest, plat_min_float(1.0f, value)); }

}  // namespace

PlatStr random_sound_params(float wave) {
    PlatStr text = PlatStr(wave) + ",";
    float value;
    // Every computed field from field 9 on leans on the one before it: it adds
    // (1 - previous), so the fields drift together instead of each being noise.
    float previous;

    // The fields in text order, each marked with its number in the text.
    value = static_cast<float>(plat_random_int(10)) / 100.0f;
    append_board_field(text, value);  // 1 attack_time
    value = static_cast<float>(plat_random_int(10)) / 100.0f;
    append_board_field(text, value);  // 2 sustain_time
    value = static_cast<float>(plat_random_int(100)) / 100.0f;
    append_board_field(text, value);  // 3 sustain_punch
    value = static_cast<float>(plat_random_int(5)) / 100.0f;
    append_board_field(text, value);  // 4 decay_time
    text += "0.000,";                 // 5 start_frequency
    value = static_cast<float>(plat_random_int(72) + 25) / 100.0f;
    append_board_field(text, value);  // 6 min_frequency
    text += "0.250,";                 // 7 slide
    value = static_cast<float>(plat_random_int(100) - 50) / 100.0f;
    append_board_field(text, value);  // 8 slide_delta

    // Fields 9 to 18 (vibrato_depth, vibrato_speed, arpeggio_amount,
    // arpeggio_speed, square_duty, duty_sweep, repeat_speed, phaser_offset,
    // phaser_sweep, lowpass_cutoff): a draw centred on 0 or one from 0 up, plus
    // (1 - previous). They may leave their ranges; the parser's clamp brings
    // them back.
    const bool centred[10] = {true, false, false, true, false, true, true, false, true, true};
    for (int field = 0; field < 10; ++field) {
        previous = value;
        float drawn;
        if (centred[field]) {
            drawn = static_cast<float>(plat_random_int(100) - 50) / 100.0f;
        } else {
            drawn = static_cast<float>(plat_random_int(100)) / 100.0f;
        }
        const float rest = 1.0f - previous;
        value = drawn + rest;
        append_board_field(text, value);
    }

    text += "1.000,";  // 19 lowpass_sweep
    text += "0.000,";  // 20 lowpass_resonance
    text += "0.000,";  // 21 highpass_cutoff
    text += "0.000,";  // 22 highpass_sweep
    text += "0.000";   // 23 read by nobody
    return text;
}

int parse_sfx_params(sfx_params& record, PlatStr text) {
    // Repair first, so that an empty field keeps its place as a 0 instead of
    // vanishing in the split and shifting every later field.
    if (plat_substring(text, 0, 1).equals_cstr(",")) text = PlatStr("0") + text;
    text = plat_replace_all(text, PlatStr(",,"), PlatStr(",0,"));
    if (plat_substring(text, plat_max_int(0, text.length - 1), 1).equals_cstr(",")) text += "0";

    PlatArr<PlatStr> pieces;
    plat_split_text(text, pieces, PlatStr(","), 1);
    if (pieces.size_of_dim(0) < 1 + sfx_parameter_count) return 0;

    record.wave_type = pieces.at(0).to_int();
    for (int i = 0; i < sfx_parameter_count; ++i) {
        record.*sfx_parameter_table[i].field = pieces.at(i + 1).to_float();
    }

    clamp_sfx_params(record);
    return 1;
}

void clamp_sfx_params(sfx_params& record) {
    // A negative wave type is left alone: the engine makes silence of it.
    if (record.wave_type > 3) record.wave_type = 0;
    if (record.sample_rate != 22050) record.sample_rate = 44100;
    if (record.sample_bits != 8) record.sample_bits = 16;
    // The platform's minimum and maximum answer the other argument for a NaN,
    // so a "nan" field ends up at 1 and no NaN reaches the engine.
    record.volume = clamp_to_range(record.volume, 0.0f);
    for (const sfx_parameter& p : sfx_parameter_table) record.*p.field = clamp_to_range(record.*p.field, p.lowest);
}

PlatStr format_sfx_params(const sfx_params& record) {
    // Ten significant digits name every 32-bit float exactly, so the parser
    // reads back the very values written here.
    PlatStr text = PlatStr(static_cast<int>(record.wave_type));
    for (const sfx_parameter& p : sfx_parameter_table) {
        text += ",";
        text += PlatStr(record.*p.field);
    }
    return text;
}
