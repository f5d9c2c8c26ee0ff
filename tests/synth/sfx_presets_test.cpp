// The default set, the seven presets and the settings-file reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"
#include "synth/sfx_presets.h"
#include "synth/sfx_wav.h"

namespace {

// The 22 parameters in text order.
std::vector<float> parameters_of(const sfx_params& r) {
    // The order here is the contract of the whole file: index k holds text field k + 1, because
    // field 0 of the text is the wave type, which is left out. kSigned and the index names below
    // rely on this order, so a parameter moved here must move there too.
    return {r.attack_time,     r.sustain_time,    r.sustain_punch,   r.decay_time,     r.start_frequency,
            r.min_frequency,   r.slide,           r.slide_delta,     r.vibrato_depth,  r.vibrato_speed,
            r.arpeggio_amount, r.arpeggio_speed,  r.square_duty,     r.duty_sweep,     r.repeat_speed,
            r.phaser_offset,   r.phaser_sweep,    r.lowpass_cutoff,  r.lowpass_sweep,  r.lowpass_resonance,
            r.highpass_cutoff, r.highpass_sweep};
}
// True marks the parameters whose range is -1 to 1; the others run from 0 to 1. Index 6, for
// example, is the slide, text field 7.
const bool kSigned[22] = {false, false, false, false, false, false, true, true, false, false, true,
                          false, false, true,  false, true,  true,  false, true, false, false, true};

// Text-order indices of the parameters (field number - 1).
enum {
    // ATTACK is 0, so START is 4 and names text field 5. The names index the vectors of
    // parameters_of and default_parameters.
    ATTACK, SUSTAIN, PUNCH, DECAY, START, MIN_FREQ, SLIDE, SLIDE_DELTA, VIB_DEPTH, VIB_SPEED, ARP_AMOUNT,
    ARP_SPEED, DUTY, DUTY_SWEEP, REPEAT, PHASER_OFFSET, PHASER_SWEEP, LP_CUTOFF, LP_SWEEP, LP_RESONANCE,
    HP_CUTOFF, HP_SWEEP
};

// A draw of the presets' r: the whole number n times 0.001.
float R(int n) { return static_cast<float>(n) * 0.001f; }

// The position in the table is the kind number that preset_sound_params takes; the round-trip test
// below compares the two for each kind.
int (*const kPresets[7])(sfx_params&) = {make_sfx_preset_0, make_sfx_preset_1, make_sfx_preset_2, make_sfx_preset_3,
                                          make_sfx_preset_4, make_sfx_preset_5, make_sfx_preset_6};

// The record is passed through sfx_synth_state_init before any test reads it, so fields a test
// doesn't set have known starting values.
sfx_params fresh_record() {
    sfx_params record;
    sfx_synth_state_init(record);
    return record;
}

// Four parameters are not zero in the default set. The preset tests start from this vector and
// overwrite the fields a case lists, so it also stands for what a preset must leave alone.
std::vector<float> default_parameters() {
    std::vector<float> p(22, 0.0f);
    p[START] = 0.3f;
    p[SUSTAIN] = 0.3f;
    p[DECAY] = 0.4f;
    p[LP_CUTOFF] = 1.0f;
    return p;
}

class SfxPresets : public DeviceTest {};

}  // namespace

// The record is first moved away from the defaults, so that a field the function skips shows up as
// a leftover. The file settings (rate, bits, volume) get unusual values for the opposite reason:
// they must survive the call.
TEST_F(SfxPresets, DefaultsWriteTheDefaultSetAndNothingElse) {
    sfx_params r = fresh_record();
    r.wave_type = 2;
    r.sample_rate = 22050;
    r.sample_bits = 8;
    r.volume = 0.75f;
    // These four have a default of 0 and would already be 0 in a fresh record, so without this
    // line a missing reset would go unnoticed.
    for (float* f : {&r.attack_time, &r.slide, &r.highpass_sweep, &r.repeat_speed}) *f = 0.5f;
    EXPECT_EQ(sfx_params_defaults(r), 0);
    EXPECT_EQ(r.wave_type, 0);
    EXPECT_EQ(parameters_of(r), default_parameters());
    EXPECT_EQ(r.sample_rate, 22050);
    EXPECT_EQ(r.sample_bits, 8);
    EXPECT_EQ(r.volume, 0.75f);
    // Numbers are written with up to ten significant digits and trailing zeros dropped: the float
    // nearest 0.3 gives 0.3000000119, and the one nearest 0.4 gives 0.400000006.
    EXPECT_STREQ(format_sfx_params(r).c_str(), "0,0,0.3000000119,0,0.400000006,0.3000000119,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0");
}

// Each case feeds a preset a fixed list of random draws and predicts the resulting floats exactly.
// The expected values repeat the arithmetic in float and in the same order, since the comparison
// allows no rounding difference.
TEST_F(SfxPresets, ScriptedDrawsLandInTheirFields) {
    // The draws are listed in the order the preset takes them, including the whole-number draws
    // that pick a wave or a branch. The fields pair an index from the enum above with its value.
    struct Case {
        int kind;
        std::vector<int> draws;
        int wave;
        std::vector<std::pair<int, float>> fields;  // every other field keeps the default
    };
    // In the first case the draw 500 is r = 0.5, so the start frequency is 0.5 * 0.5 + 0.4 = 0.65;
    // the later draw 1 turns the pitch jump on, and the last two draws set its speed and amount.
    // In the case marked with the floor, the minimum would be 0.5 - 0.2 - 0.6 = -0.3 and is raised
    // to 0.2.
    const std::vector<Case> cases = {
        {0, {500, 1000, 0, 1000, 1, 500, 250}, 0,
         {{START, R(500) * 0.5f + 0.4f}, {SUSTAIN, R(1000) * 0.1f}, {DECAY, R(0) * 0.4f + 0.1f},
          {PUNCH, R(1000) * 0.3f + 0.3f}, {ARP_SPEED, R(500) * 0.2f + 0.5f}, {ARP_AMOUNT, R(250) * 0.4f + 0.2f}}},
        {0, {0, 0, 0, 0, 0}, 0,
         {{START, 0.4f}, {SUSTAIN, 0.0f}, {DECAY, 0.1f}, {PUNCH, 0.3f}}},  // no pitch jump
        {1, {2, 400, 1000, 800, 100, 500, 1, 0, 200, 100, 500, 250, 300, 1000, 0, 500, 500, 1, 1000}, 2,
         {{START, R(800) * 0.5f + 0.5f},
          {MIN_FREQ, (R(800) * 0.5f + 0.5f) - 0.2f - R(100) * 0.6f},
          {SLIDE, -0.15f - R(500) * 0.2f},
          {DUTY, R(200) * 0.5f + 0.4f},
          {DUTY_SWEEP, -R(100) * 0.7f},
          {SUSTAIN, R(500) * 0.2f + 0.1f},
          {DECAY, R(250) * 0.4f},
          {PUNCH, R(1000) * 0.3f},
          {PHASER_OFFSET, R(500) * 0.2f},
          {PHASER_SWEEP, -R(500) * 0.2f},
          {HP_CUTOFF, R(1000) * 0.3f}}},
        // A sine kept (the condition draw is 0.5 or more), a high start whose
        // minimum falls below 0.2, the second pitch choice, the other duty.
        {1, {2, 500, 100, 900, 0, 0, 300, 500, 1, 1, 250, 750, 0, 0, 900, 1, 0}, 2,
         {{START, R(300) * 0.6f + 0.3f},
          {MIN_FREQ, R(500) * 0.1f},
          {SLIDE, -0.35f - R(1) * 0.3f},
          {DUTY, R(250) * 0.5f},
          {DUTY_SWEEP, R(750) * 0.2f},
          {SUSTAIN, 0.1f},
          {DECAY, 0.0f}}},
        {1, {0, 0, 1000, 0, 1, 0, 0, 0, 0, 0, 1000, 1, 0}, 0,  // the floor of 0.2
         {{START, 0.5f}, {MIN_FREQ, 0.2f}, {SLIDE, -0.15f}, {DUTY, 0.4f}, {DUTY_SWEEP, -0.0f}, {SUSTAIN, 0.1f},
          {DECAY, 0.0f}}},
        {2, {0, 500, 500, 100, 300, 200, 1000, 600, 0, 1, 0, 1000, 0, 1000, 1000}, 3,
         {{START, (R(500) * 0.7f + 0.2f) * (R(500) * 0.7f + 0.2f)},
          {SLIDE, 0.0f},
          {REPEAT, R(200) * 0.5f + 0.3f},
          {SUSTAIN, R(1000) * 0.3f + 0.1f},
          {DECAY, R(600) * 0.5f},
          {PUNCH, R(0) * 0.6f + 0.2f},
          {PHASER_OFFSET, R(0) * 0.9f - 0.3f},
          {PHASER_SWEEP, -R(1000) * 0.3f},
          {ARP_SPEED, R(1000) * 0.3f + 0.6f},
          {ARP_AMOUNT, 0.8f - R(1000) * 1.6f}}},
        {2, {1, 250, 750, 500, 500, 0, 0, 0, 0, 1}, 3,
         {{START, (R(250) * 0.4f + 0.1f) * (R(250) * 0.4f + 0.1f)}, {SLIDE, R(750) * 0.4f - 0.1f},
          {SUSTAIN, 0.1f}, {DECAY, 0.0f}, {PUNCH, 0.2f}}},
        {3, {400, 600, 500, 500, 100, 1000, 500, 250, 500}, 1,
         {{START, R(500) * 0.3f + 0.2f},
          {SLIDE, R(500) * 0.2f + 0.05f},
          {VIB_DEPTH, R(1000) * 0.7f},
          {VIB_SPEED, R(500) * 0.6f},
          {SUSTAIN, R(250) * 0.4f},
          {DECAY, R(500) * 0.4f + 0.1f}}},
        {3, {500, 1000, 0, 0, 1000, 500, 1000, 0}, 0,
         {{DUTY, R(1000) * 0.6f},
          {START, R(0) * 0.3f + 0.2f},
          {SLIDE, R(1000) * 0.4f + 0.1f},
          {REPEAT, R(500) * 0.4f + 0.4f},
          {SUSTAIN, R(1000) * 0.4f},
          {DECAY, 0.1f}}},
        {4, {2, 500, 500, 1000, 500, 1, 1000}, 3,
         {{START, R(500) * 0.6f + 0.2f},
          {SLIDE, -0.3f - R(500) * 0.4f},
          {SUSTAIN, R(1000) * 0.1f},
          {DECAY, R(500) * 0.2f + 0.1f},
          {HP_CUTOFF, R(1000) * 0.3f}}},
        {4, {0, 500, 0, 0, 0, 0, 0}, 0,
         {{DUTY, R(500) * 0.6f}, {START, 0.2f}, {SLIDE, -0.3f}, {SUSTAIN, 0.0f}, {DECAY, 0.1f}}},
        {5, {500, 500, 500, 500, 500, 1, 1000, 1, 1000}, 0,
         {{DUTY, R(500) * 0.6f},
          {START, R(500) * 0.3f + 0.3f},
          {SLIDE, R(500) * 0.2f + 0.1f},
          {SUSTAIN, R(500) * 0.3f + 0.1f},
          {DECAY, R(500) * 0.2f + 0.1f},
          {HP_CUTOFF, R(1000) * 0.3f},
          {LP_CUTOFF, 1.0f - R(1000) * 0.6f}}},
        {6, {0, 1000, 500, 500, 500}, 0,
         {{DUTY, R(1000) * 0.6f},
          {START, R(500) * 0.4f + 0.2f},
          {SUSTAIN, R(500) * 0.1f + 0.1f},
          {DECAY, R(500) * 0.2f},
          {HP_CUTOFF, 0.1f}}},
        {6, {2, 0, 0, 0}, 2, {{START, 0.2f}, {SUSTAIN, 0.1f}, {DECAY, 0.0f}, {HP_CUTOFF, 0.1f}}},
    };
    for (const Case& c : cases) {
        // A copy is needed because the cases are const and the marker draw has to follow the
        // preset's own draws in the same script.
        std::vector<int> draws = c.draws;
        draws.push_back(777);  // the first draw after the preset's own
        plat_test_script_random(draws.data(), static_cast<int>(draws.size()));
        sfx_params r = fresh_record();
        EXPECT_EQ(kPresets[c.kind](r), 0);
        // This draw must return the marker. A preset that took one draw too few leaves its own
        // last number here, and one that took too many has already used up the 777.
        EXPECT_EQ(plat_random_int(1000), 777) << "preset " << c.kind << " took a wrong number of draws";
        // The script is replaced by an empty one while the draws vector still exists, so nothing
        // of this case carries into the next.
        plat_test_script_random(nullptr, 0);
        EXPECT_EQ(r.wave_type, c.wave) << "preset " << c.kind;
        // Starting from the defaults makes the check cover all 22 fields: a preset that changes a
        // parameter the case doesn't list fails too.
        std::vector<float> expected = default_parameters();
        for (const auto& [field, value] : c.fields) expected[static_cast<size_t>(field)] = value;
        const std::vector<float> got = parameters_of(r);
        for (size_t k = 0; k < 22; ++k) {
            EXPECT_EQ(got[k], expected[k]) << "preset " << c.kind << " field " << k + 1;
            // EXPECT_EQ treats -0.0f and 0.0f as equal, so the sign bit is compared on its own.
            // The floor case expects a duty sweep of -0.0f, from negating a product with a zero
            // draw.
            EXPECT_EQ(std::signbit(got[k]), std::signbit(expected[k])) << "preset " << c.kind << " field " << k + 1;
        }
    }
}

// Each preset runs 400 times from a fixed seed, and the waves it produced are compared with the
// table in both directions: a wave marked true must turn up at least once, a wave marked false not
// at all.
TEST_F(SfxPresets, PresetWaveTypes) {
    plat_seed_random(2024);
    bool seen[7][4] = {};
    for (int i = 0; i < 400; ++i) {
        for (int kind = 0; kind < 7; ++kind) {
            sfx_params r = fresh_record();
            kPresets[kind](r);
            // These have to be ASSERTs, because the wave type becomes an array index two lines
            // further down.
            ASSERT_GE(r.wave_type, 0);
            ASSERT_LE(r.wave_type, 3);
            seen[kind][r.wave_type] = true;
        }
    }
    // Rows are preset kinds and columns are wave types. Kind 4, for instance, gives waves 0, 1 and
    // 3 but not 2.
    const bool expected[7][4] = {
        {true, false, false, false}, {true, true, true, true}, {false, false, false, true},
        {true, true, false, false},  {true, true, false, true}, {true, false, false, false},
        {true, true, true, false},
    };
    for (int kind = 0; kind < 7; ++kind) {
        for (int w = 0; w < 4; ++w) EXPECT_EQ(seen[kind][w], expected[kind][w]) << "preset " << kind << " wave " << w;
    }
}

// The same seed is used twice, once for the preset function and once for preset_sound_params, so
// both take the same draws and must describe the same sound. The text is then parsed back and has
// to restore the record bit for value.
TEST_F(SfxPresets, PresetTextsParseBackToTheSameFloatsAndNeedNoClamp) {
    for (int kind = 0; kind < 7; ++kind) {
        for (int seed = 0; seed < 150; ++seed) {
            // The seed differs for every pair, since kind stays below 7: seed 2 with kind 3 gives
            // 17, and no other pair does.
            plat_seed_random(seed * 7 + kind);
            sfx_params made = fresh_record();
            kPresets[kind](made);
            const std::vector<float> p = parameters_of(made);
            for (size_t k = 0; k < 22; ++k) {
                // The range is checked before the parse because parsing clamps. A value out of
                // range would come back changed, and this names the field at fault.
                ASSERT_LE(p[k], 1.0f) << kind << " field " << k + 1;
                ASSERT_GE(p[k], kSigned[k] ? -1.0f : 0.0f) << kind << " field " << k + 1;
            }
            // Making the first record used up draws, so the generator must be set back before the
            // text is made.
            plat_seed_random(seed * 7 + kind);
            const PlatStr text = preset_sound_params(kind);
            EXPECT_STREQ(text.c_str(), format_sfx_params(made).c_str());
            sfx_params back = fresh_record();
            ASSERT_EQ(parse_sfx_params(back, text), 1);
            // Exact equality is possible because nine significant digits are enough to restore a
            // float, and the text carries up to ten.
            EXPECT_EQ(parameters_of(back), p) << text.c_str();
            EXPECT_EQ(back.wave_type, made.wave_type);
        }
    }
}

// An unknown kind gives plain zeros and not the default set, which would hold 0.3, 0.4 and 1 in
// some fields.
TEST_F(SfxPresets, KindsOutsideZeroToSixGiveTwentyThreeZeros) {
    const std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    // The last value is the smallest int, written as a subtraction because 2147483648 doesn't fit
    // in an int and can't simply be negated.
    for (int kind : {7, -1, 100, -2147483647 - 1}) EXPECT_STREQ(preset_sound_params(kind).c_str(), zeros.c_str());
}

// The sound file is a 44-byte header followed by sample data in whole blocks of 512 bytes. The
// size has to exceed one block, so each preset must produce at least two.
TEST_F(SfxPresets, EveryPresetMakesAPlayableFile) {
    plat_seed_random(5);
    for (int kind = 0; kind < 7; ++kind) {
        write_sound_file(preset_sound_params(kind), PlatStr("/My Documents/preset.wav"));
        const std::string bytes = read_host_file(host_path("/My Documents/preset.wav"));
        // This stops the test on a short file, which also keeps the unsigned subtraction below
        // from wrapping round.
        ASSERT_GT(bytes.size(), 44u + 512u) << kind;
        EXPECT_EQ((bytes.size() - 44) % 512, 0u) << kind;
    }
}

namespace {

// The settings file, written field by field at its offsets.
struct SettingsFile {
    // The length follows from the last float, which starts at offset 101 and fills bytes 101 to
    // 104. Bytes not written stay zero.
    std::string bytes = std::string(105, '\0');
    // The lowest byte goes first whatever the host's own order: 0xDEADBEEF at offset 0 becomes EF
    // BE AD DE.
    void put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    // The float's bits are copied unchanged, so NaN and the infinities can be stored as well.
    // Writing byte by byte also copes with the odd offsets from 65 on.
    void put_float(size_t at, float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(at, v);
    }
};

// Offsets of the floats that reach the text, with the text field each goes to.
const std::pair<size_t, int> kFloatPlaces[] = {
    {12, 5},  {16, 6},  {20, 7},  {24, 8},  {28, 13}, {32, 14}, {36, 9},  {40, 10}, {48, 1},  {52, 2},  {56, 4},
    {60, 3},  {65, 20}, {69, 18}, {73, 19}, {77, 21}, {81, 22}, {85, 16}, {89, 17}, {93, 15}, {97, 12}, {101, 11},
};

SettingsFile sample_settings(int wave) {
    SettingsFile f;
    // The places that don't reach the text are filled with nonzero values, so that reading one of
    // them by mistake changes the result.
    f.put32(0, 0xDEADBEEFu);  // not used
    f.put32(4, static_cast<uint32_t>(wave));
    f.put_float(8, 123.5f);  // not used
    f.put_float(44, -7.25f);  // not used
    f.bytes[64] = static_cast<char>(0xAB);  // not used
    for (const auto& [offset, field] : kFloatPlaces) {
        f.put_float(offset, static_cast<float>(field) * 0.01f + (field % 2 == 0 ? 0.0f : -0.5f));
    }
    return f;
}

// This builds the text from the same value rule as sample_settings, but places it by field number
// and ignores the offset. A change to the rule must be made in both functions.
std::string expected_text(int wave) {
    std::string fields[23];
    fields[0] = std::to_string(wave);
    for (const auto& [offset, field] : kFloatPlaces) {
        (void)offset;
        // The number is turned into text by PlatStr, so the expectation follows the platform's own
        // float format.
        fields[field] = PlatStr(static_cast<float>(field) * 0.01f + (field % 2 == 0 ? 0.0f : -0.5f)).c_str();
    }
    std::string text = fields[0];
    for (int i = 1; i < 23; ++i) text += "," + fields[i];
    return text;
}

}  // namespace

// The reader passes on the wave number as it stands, so 9 and -4 appear unchanged in the text.
// Only the later parse resets a wave above 3 to 0, and it keeps the negative one.
TEST_F(SfxPresets, SettingsFileBecomesTheTwentyThreeFieldText) {
    for (int wave : {0, 3, 9, -4}) {
        write_host_file(host_path("/My Documents/settings.bin"), sample_settings(wave).bytes);
        const PlatStr text = read_sfx_settings_file(PlatStr("/My Documents/settings.bin"));
        EXPECT_STREQ(text.c_str(), expected_text(wave).c_str());
        EXPECT_EQ(plat_free_file_channel(), 0);  // channel 1 closed again
        sfx_params r = fresh_record();
        ASSERT_EQ(parse_sfx_params(r, text), 1);
        EXPECT_EQ(r.wave_type, wave > 3 ? 0 : wave);
    }
}

TEST_F(SfxPresets, SettingsFileReadsOnlyItsOwn105Bytes) {
    SettingsFile f = sample_settings(2);
    f.bytes += "trailing bytes that nobody reads";
    write_host_file(host_path("/My Documents/long.bin"), f.bytes);
    EXPECT_STREQ(read_sfx_settings_file(PlatStr("/My Documents/long.bin")).c_str(), expected_text(2).c_str());
}

// Another file is opened on channel 1 first. The reader must still return the settings, and
// afterwards the channel is closed, not given back to the earlier file.
TEST_F(SfxPresets, SettingsFileTakesChannelOneWhateverIsOpenOnIt) {
    ASSERT_EQ(plat_open_file(1, PlatStr("/Temp/other.txt"), 0), 1);
    write_host_file(host_path("/My Documents/settings.bin"), sample_settings(1).bytes);
    EXPECT_STREQ(read_sfx_settings_file(PlatStr("/My Documents/settings.bin")).c_str(), expected_text(1).c_str());
    EXPECT_EQ(plat_file_channel_handle(1), nullptr);
}

// The end's trace line in the error log names the error that ended the
// program; plat_error_code itself reads 0 afterwards, because the shut-down's
// APP_ON_QUIT asks to end once more through plat_end, which clears it.
TEST_F(SfxPresets, ASettingsFileThatEndsEarlyEndsTheProgram) {
    int ends = 0;
    // The lengths stop at different steps of the read: nothing at all, inside the first number,
    // just before and just after the single byte at 64, inside the float at 97, and one byte short
    // of the end.
    for (size_t length : {size_t{0}, size_t{3}, size_t{64}, size_t{65}, size_t{100}, size_t{104}}) {
        // Each attempt ends the program anew, so the state left by the previous end is cleared
        // first.
        plat_test_reset_end();
        write_host_file(host_path("/My Documents/short.bin"), sample_settings(0).bytes.substr(0, length));
        EXPECT_THROW(read_sfx_settings_file(PlatStr("/My Documents/short.bin")), ProgramEnded) << length;
        ++ends;
        // The exception leaves the read halfway, so the channel is closed here before the next
        // length is tried.
        plat_close_file(1);
    }
    plat_test_reset_end();
    EXPECT_THROW(read_sfx_settings_file(PlatStr("/My Documents/missing.bin")), ProgramEnded);
    ++ends;
    const std::string log = error_log();
    int traces = 0;
    // Six short files and one missing file make seven ends, and each must have left one trace with
    // error 3. The search resumes one character after each hit, so that every trace is counted
    // once.
    for (size_t at = log.find("end of program: 0003 no such file"); at != std::string::npos;
         at = log.find("end of program: 0003 no such file", at + 1)) {
        ++traces;
    }
    EXPECT_EQ(traces, ends) << log;
    EXPECT_EQ(log.find("end of program: 0000"), std::string::npos) << log;
}

// The odd values land in text fields 5, 2, 4, 18 and 12. The last one is a tiny negative number in
// a field that doesn't allow negatives, and 3.0e38 is close to the largest float.
TEST_F(SfxPresets, NonNumbersInASettingsFileStillGiveAPlayableSound) {
    SettingsFile f = sample_settings(1);
    f.put_float(12, NAN);
    f.put_float(52, INFINITY);
    f.put_float(56, -INFINITY);
    f.put_float(69, 3.0e38f);
    f.put_float(97, -1.0e-45f);
    write_host_file(host_path("/My Documents/odd.bin"), f.bytes);
    const PlatStr text = read_sfx_settings_file(PlatStr("/My Documents/odd.bin"));
    sfx_params r = fresh_record();
    ASSERT_EQ(parse_sfx_params(r, text), 1);
    for (float v : parameters_of(r)) {
        EXPECT_FALSE(std::isnan(v)) << text.c_str();
        EXPECT_LE(std::fabs(v), 1.0f);
    }
    // The sound is made from the raw text and not from the parsed record, so write_sound_file has
    // to cope with the odd numbers itself.
    write_sound_file(text, PlatStr("/My Documents/odd.wav"));
    const std::string bytes = read_host_file(host_path("/My Documents/odd.wav"));
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ((bytes.size() - 44) % 512, 0u);
}
