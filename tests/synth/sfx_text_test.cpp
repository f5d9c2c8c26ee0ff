// The parameter text: the board's random text, the parser's repairs and clamp,
// and the formatter.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"

namespace {

// Tests start from an initialised record. As the tests below show, its text is all zeros and its
// file settings are 44100 Hz, 16 bits and volume 0.5.
sfx_params fresh_record() {
    sfx_params record;
    sfx_synth_state_init(record);
    return record;
}

// The 22 parameters in text order, for comparing whole records.
std::vector<float> parameters_of(const sfx_params& r) {
    // Index k is text field k + 1; the wave type, field 0, is left out and has to be compared
    // separately.
    return {r.attack_time,     r.sustain_time,    r.sustain_punch,   r.decay_time,     r.start_frequency,
            r.min_frequency,   r.slide,           r.slide_delta,     r.vibrato_depth,  r.vibrato_speed,
            r.arpeggio_amount, r.arpeggio_speed,  r.square_duty,     r.duty_sweep,     r.repeat_speed,
            r.phaser_offset,   r.phaser_sweep,    r.lowpass_cutoff,  r.lowpass_sweep,  r.lowpass_resonance,
            r.highpass_cutoff, r.highpass_sweep};
}

// Empty fields are kept, so the result has one entry more than the text has commas: "a,,b" gives
// three entries, and an empty text gives a single empty one.
std::vector<std::string> split_fields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        // When no comma is left, the rest of the text becomes the last field and the loop ends.
        const size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

// A record with every parameter and the file settings set to a marker, so that
// a parse that should not touch it can be seen not to.
sfx_params marked_record() {
    // The markers differ from a fresh record's values, so neither a parse nor a reset can pass for
    // no change. 0.125 is exact in binary and lies inside each parameter's range.
    sfx_params r = fresh_record();
    r.wave_type = 2;
    r.sample_rate = 22050;
    r.sample_bits = 8;
    r.volume = 0.25f;
    r.attack_time = r.sustain_time = r.sustain_punch = r.decay_time = 0.125f;
    r.start_frequency = r.min_frequency = r.slide = r.slide_delta = 0.125f;
    r.vibrato_depth = r.vibrato_speed = r.arpeggio_amount = r.arpeggio_speed = 0.125f;
    r.square_duty = r.duty_sweep = r.repeat_speed = r.phaser_offset = r.phaser_sweep = 0.125f;
    r.lowpass_cutoff = r.lowpass_sweep = r.lowpass_resonance = r.highpass_cutoff = r.highpass_sweep = 0.125f;
    return r;
}

// The count includes the first zero, so zeros(3) is "0,0,0". It should be 1 or more, because the
// result has at least one field.
std::string zeros(int count) {
    std::string text = "0";
    for (int i = 1; i < count; ++i) text += ",0";
    return text;
}

class SfxText : public DeviceTest {};

}  // namespace

// Sixteen scripted draws fix the whole text. The first draw, 5, becomes 0.050, and the fifth, 35,
// becomes (35 + 25) / 100 = 0.600 in field 6. Fields 5, 7 and 19 to 23 take no draw.
TEST_F(SfxText, RandomTextOfTheSixteenScriptedDraws) {
    const int draws[16] = {5, 2, 43, 1, 35, 70, 10, 30, 50, 20, 0, 60, 50, 10, 80, 45};
    plat_test_script_random(draws, 16);
    const PlatStr text = random_sound_params(2);
    // The text has 24 fields, one more than the parser uses, and keeps values out of range such as
    // -0.050 in field 18. Bringing them into range is left to the parse.
    EXPECT_STREQ(text.c_str(),
                 "2,0.050,0.020,0.430,0.010,0.000,0.600,0.250,0.200,0.400,0.900,0.600,0.100,0.900,0.200,0.800,"
                 "0.300,1.000,-0.050,1.000,0.000,0.000,0.000,0.000");

    // Parsing the same text shows which parameter each field reaches and where the clamp steps in.
    sfx_params record = fresh_record();
    ASSERT_EQ(parse_sfx_params(record, text), 1);
    EXPECT_EQ(record.wave_type, 2);
    EXPECT_EQ(record.lowpass_cutoff, 0.0f);  // -0.050 clamped
    EXPECT_EQ(record.phaser_sweep, 1.0f);
    EXPECT_EQ(record.vibrato_depth, 0.4f);
    EXPECT_EQ(record.attack_time, 0.05f);
}

// Large draws show the upper ends of the fields, and the split makes it possible to check them one
// at a time.
TEST_F(SfxText, RandomTextDrawsSixteenTimesWithTheGivenRanges) {
    // The scripted draws run out after sixteen; a seventeenth draw would take
    // from the generator instead, which the marker draw after them shows.
    const int draws[17] = {10, 10, 100, 5, 72, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 777};
    plat_test_script_random(draws, 17);
    const PlatStr text = random_sound_params(0);
    // If the text took exactly sixteen draws, the marker is the next number. With fewer, one of
    // the 100s would come out here.
    EXPECT_EQ(plat_random_int(1000), 777);
    const std::vector<std::string> f = split_fields(text.c_str());
    ASSERT_EQ(f.size(), 24u);
    EXPECT_EQ(f[1], "0.100");
    EXPECT_EQ(f[4], "0.050");
    EXPECT_EQ(f[6], "0.970");  // (72 + 25) / 100
    EXPECT_EQ(f[8], "0.500");
    EXPECT_EQ(f[9], "1.000");   // 0.5 + (1 - 0.5)
    EXPECT_EQ(f[10], "1.000");  // 1 + (1 - 1)
}

// Over many seeded draws, the wave is written as a whole number, the fields without a draw keep
// their constants, and each text can be parsed.
TEST_F(SfxText, EveryRandomTextHasTheFixedFieldsAndParses) {
    plat_seed_random(12345);
    for (int i = 0; i < 500; ++i) {
        const int wave = i % 4;
        const PlatStr text = random_sound_params(static_cast<float>(wave));
        const std::vector<std::string> f = split_fields(text.c_str());
        ASSERT_EQ(f.size(), 24u) << text.c_str();
        EXPECT_EQ(f[0], std::to_string(wave));
        EXPECT_EQ(f[5], "0.000");
        EXPECT_EQ(f[7], "0.250");
        EXPECT_EQ(f[19], "1.000");
        EXPECT_EQ(f[20], "0.000");
        EXPECT_EQ(f[21], "0.000");
        EXPECT_EQ(f[22], "0.000");
        EXPECT_EQ(f[23], "0.000");
        const double min_frequency = std::stod(f[6]);
        // Field 6 is a draw from 0 to 72 plus 25, divided by 100, which gives the limits 0.25 and
        // 0.97.
        EXPECT_GE(min_frequency, 0.25);
        EXPECT_LE(min_frequency, 0.97);
        // With three decimals the point is the fourth character from the end, whatever the sign:
        // this holds for "1.000" as well as "-0.050". The loop starts at 1 because the wave has no
        // decimals.
        for (size_t k = 1; k < f.size(); ++k) EXPECT_EQ(f[k].find('.'), f[k].size() - 4) << f[k];  // %1.3f

        sfx_params record = fresh_record();
        ASSERT_EQ(parse_sfx_params(record, text), 1);
        EXPECT_EQ(record.start_frequency, 0.0f);
        EXPECT_EQ(record.slide, 0.25f);
        EXPECT_EQ(record.lowpass_sweep, 1.0f);
        // The text carries no file settings, so these three values are the ones the fresh record
        // already had.
        EXPECT_EQ(record.sample_rate, 44100);
        EXPECT_EQ(record.sample_bits, 16);
        EXPECT_EQ(record.volume, 0.5f);
    }
}

// An empty field is read as 0 and counts as a field, whether it stands at the start, in the middle
// or at the end. The parse succeeds when at least 23 fields result.
TEST_F(SfxText, ParserRepairsEmptyFieldsAndCountsThem) {
    struct Case {
        std::string text;
        int result;
        // The list begins with the attack time, since parameters_of leaves out the wave.
        std::vector<float> first;  // leading parameters expected after the parse
    };
    const std::string tail20 = ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";  // 20 more fields
    // The field count decides each result. "3,,0.5" has three fields and tail20 adds twenty, which
    // makes 23. For "3,,,0.5" the tail loses its first ",0" through substr(2), so 4 + 19 is 23
    // again.
    const Case cases[] = {
        {"", 0, {}},
        {",", 0, {}},
        {",1,2", 0, {}},                      // 0,1,2: three fields
        {"3,,0.5" + tail20, 1, {0, 0.5f}},    // 3,0,0.5,...
        {"3,,,0.5" + tail20.substr(2), 1, {0, 0, 0.5f}},  // 3,0,0,0.5 keeps 23 fields
        {",0.25,0.5" + tail20, 1, {0.25f, 0.5f}},
        {zeros(22) + ",", 1, {}},              // 22 numbers and a trailing comma
        {zeros(22), 0, {}},
        {zeros(23), 1, {}},
        {zeros(24), 1, {}},
        {std::string(22, ','), 1, {}},  // only commas: 22 commas become 23 zeros
        {std::string(21, ','), 0, {}},  // 21 commas: 22 zeros
    };
    for (const Case& c : cases) {
        // A new record per case keeps values from an earlier parse out of the comparison.
        sfx_params record = fresh_record();
        ASSERT_EQ(parse_sfx_params(record, PlatStr(c.text.c_str())), c.result) << "'" << c.text << "'";
        const std::vector<float> p = parameters_of(record);
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(p[i], c.first[i]) << c.text << " field " << i + 1;
    }
}

// One record is parsed from exactly 23 fields, then the same text is parsed with various endings.
// Even endings with empty fields or words that are no numbers must change neither the result nor
// the record.
TEST_F(SfxText, FieldsAfterTheTwentyThirdHaveNoEffect) {
    // The board's last field and anything after it are read by nobody: the
    // record is that of the first 23 fields alone.
    const std::string first23 = "1,0.05,0.02,0.43,0.01,0,0.6,0.25,0.2,0.4,0.9,0.6,0.1,0.9,0.2,0.8,0.3,1,0.5,1,0.25,0.5,-0.5";
    sfx_params alone = fresh_record();
    ASSERT_EQ(parse_sfx_params(alone, PlatStr(first23.c_str())), 1);
    for (const char* tail : {",0.000", ",0.9", ",7,-1,0.5", ",nan,,x,"}) {
        sfx_params record = fresh_record();
        ASSERT_EQ(parse_sfx_params(record, PlatStr((first23 + tail).c_str())), 1) << tail;
        EXPECT_EQ(parameters_of(record), parameters_of(alone)) << tail;
        EXPECT_EQ(record.wave_type, 1) << tail;
    }
    // Fields 21 and 22 are the last two parameters. Checking them shows that the text really is
    // read to its end, so that the comparisons above also cover the fields next to the ignored
    // ones.
    EXPECT_EQ(alone.highpass_cutoff, 0.5f);
    EXPECT_EQ(alone.highpass_sweep, -0.5f);
}

// The last text is just one field short. Its numbers differ from the markers, so a parser that
// stored fields while still counting them would leave traces. The count has to be settled before
// the record is touched.
TEST_F(SfxText, ATooShortTextLeavesTheRecordAsItWas) {
    for (const char* text : {"", ",", ",1,2", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22"}) {
        sfx_params record = marked_record();
        const std::vector<float> before = parameters_of(record);
        EXPECT_EQ(parse_sfx_params(record, PlatStr(text)), 0) << text;
        EXPECT_EQ(parameters_of(record), before) << text;
        EXPECT_EQ(record.wave_type, 2);
        EXPECT_EQ(record.sample_rate, 22050);
    }
}

// The text describes the sound only. A parse must leave alone the rate, bits and volume as well as
// the values the synthesis works with, here env_stage and period, which get recognisable numbers.
TEST_F(SfxText, ParsingKeepsTheFileSettingsAndTheWorkingState) {
    sfx_params record = marked_record();
    record.env_stage = 7;
    record.period = 123.0f;
    ASSERT_EQ(parse_sfx_params(record, PlatStr(zeros(23).c_str())), 1);
    EXPECT_EQ(record.sample_rate, 22050);
    EXPECT_EQ(record.sample_bits, 8);
    EXPECT_EQ(record.volume, 0.25f);
    EXPECT_EQ(record.env_stage, 7);
    EXPECT_EQ(record.period, 123.0f);
    // This confirms that the parse did write the parameters: the marker 0.125 has become the 0
    // from the text.
    EXPECT_EQ(record.attack_time, 0.0f);
}

// Fractions are cut off, so 2.9 gives 2, and text that is no number gives 0. A huge positive
// number ends at 0 like other waves above three, while a huge negative one stops at the smallest
// int. Negative waves are kept, so code that uses the wave as an index can't rely on the parse to
// exclude them.
TEST_F(SfxText, WaveFieldReadsAsAnIntegerAndOnlyAboveThreeIsReset) {
    struct Case {
        const char* wave;
        int expected;
    };
    const Case cases[] = {{"0", 0}, {"3", 3},  {"4", 0},     {"7", 0},    {"-1", -1}, {"-5", -5},
                          {"1.5", 1}, {"2.9", 2}, {"x", 0}, {"99999999999", 0}, {"-99999999999", INT32_MIN},
                          {"nan", 0}, {"+2", 2}};
    for (const Case& c : cases) {
        sfx_params record = fresh_record();
        // Dropping the first character of zeros(23) leaves 22 fields with a leading comma, so the
        // wave in front brings the count to the required 23.
        const std::string text = std::string(c.wave) + zeros(23).substr(1);
        ASSERT_EQ(parse_sfx_params(record, PlatStr(text.c_str())), 1) << text;
        EXPECT_EQ(record.wave_type, c.expected) << c.wave;
    }
}

// One field at a time is set in a text of zeros. Signed fields stop at -1 and the others at 0,
// while the upper limit is 1 for both.
TEST_F(SfxText, FieldsAreClampedToTheirRanges) {
    // Field 9 (vibrato_depth, 0..1) and field 12 (arpeggio_speed, 0..1) as the
    // board makes them, and a signed field (slide, -1..1) either way.
    struct Case {
        int field;
        const char* value;
        float expected;
    };
    // NaN ends at the upper limit, 1, in signed and unsigned fields alike. 1e39 is too large for a
    // float and is treated like infinity. Words that are no numbers count as 0, which is within
    // either range.
    const Case cases[] = {
        {9, "1.400", 1.0f},    {12, "-0.400", 0.0f}, {7, "-1.5", -1.0f}, {7, "-0.5", -0.5f},
        {7, "2", 1.0f},        {1, "inf", 1.0f},     {1, "-inf", 0.0f},  {8, "-inf", -1.0f},
        {1, "nan", 1.0f},      {8, "nan", 1.0f},     {5, "1e39", 1.0f},  {5, "-1e39", 0.0f},
        {22, "-0.75", -0.75f}, {21, "-0.75", 0.0f},  {18, "0.3", 0.3f},  {3, "junk", 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<std::string> f = split_fields(zeros(23));
        // The field number fits the split text directly, because the wave is entry 0 there. In
        // parameters_of the same field sits one place lower, hence the - 1 below.
        f[static_cast<size_t>(c.field)] = c.value;
        std::string text = f[0];
        for (size_t i = 1; i < f.size(); ++i) text += "," + f[i];
        sfx_params record = fresh_record();
        ASSERT_EQ(parse_sfx_params(record, PlatStr(text.c_str())), 1);
        EXPECT_EQ(parameters_of(record)[static_cast<size_t>(c.field - 1)], c.expected)
            << "field " << c.field << " = " << c.value;
    }
}

// Here the clamp is called directly, as the text can't set these values. In the cases, rates other
// than 44100 and 22050 become 44100, and bit depths other than 16 and 8 become 16. Volume is held
// between 0 and 1, and NaN becomes 1 as it does for the parameters.
TEST_F(SfxText, ClampFixesTheFileSettingsAndVolume) {
    struct Case {
        int rate, bits;
        float volume;
        int rate_after, bits_after;
        float volume_after;
    };
    const Case cases[] = {
        {44100, 16, 0.5f, 44100, 16, 0.5f}, {22050, 8, 1.0f, 22050, 8, 1.0f},
        {48000, 24, 2.0f, 44100, 16, 1.0f}, {0, 0, -1.0f, 44100, 16, 0.0f},
        {-22050, -8, NAN, 44100, 16, 1.0f},
    };
    for (const Case& c : cases) {
        sfx_params record = fresh_record();
        record.sample_rate = c.rate;
        record.sample_bits = c.bits;
        record.volume = c.volume;
        clamp_sfx_params(record);
        EXPECT_EQ(record.sample_rate, c.rate_after);
        EXPECT_EQ(record.sample_bits, c.bits_after);
        EXPECT_EQ(record.volume, c.volume_after);
    }
}

// Whole values are written without a decimal point, others with up to ten significant digits.
// Leading zeros don't count towards the ten, so -0.05f becomes -0.05000000075.
TEST_F(SfxText, FormatWritesTwentyThreeFieldsInNumberToTextForm) {
    sfx_params record = fresh_record();
    EXPECT_STREQ(format_sfx_params(record).c_str(), zeros(23).c_str());
    record.wave_type = 3;
    record.sustain_time = 0.3f;
    record.decay_time = 0.4f;
    record.lowpass_cutoff = 1.0f;
    record.highpass_sweep = -0.05f;
    EXPECT_STREQ(format_sfx_params(record).c_str(),
                 "3,0,0.3000000119,0,0.400000006,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,-0.05000000075");
}

// Random records within the allowed ranges are formatted and parsed back, and must return exactly.
// Ten significant digits are enough for this, since nine already identify a float.
TEST_F(SfxText, FormattedTextsParseBackToTheSameFloats) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> signed_unit(-1.0f, 1.0f);
    const bool is_signed[22] = {false, false, false, false, false, false, true, true, false, false, true,
                                false, false, true,  false, true,  true,  false, true, false, false, true};
    for (int i = 0; i < 300; ++i) {
        sfx_params record = fresh_record();
        // The pointers follow the same order as parameters_of, and is_signed is indexed the same
        // way. Both must be changed together when the order changes.
        float* fields[22] = {&record.attack_time,     &record.sustain_time,   &record.sustain_punch,
                             &record.decay_time,      &record.start_frequency, &record.min_frequency,
                             &record.slide,           &record.slide_delta,    &record.vibrato_depth,
                             &record.vibrato_speed,   &record.arpeggio_amount, &record.arpeggio_speed,
                             &record.square_duty,     &record.duty_sweep,     &record.repeat_speed,
                             &record.phaser_offset,   &record.phaser_sweep,   &record.lowpass_cutoff,
                             &record.lowpass_sweep,   &record.lowpass_resonance, &record.highpass_cutoff,
                             &record.highpass_sweep};
        // Staying inside each field's range matters: a value outside it would be clamped by the
        // parse and come back different. The wave is kept to 0 to 3 for the same reason.
        for (int k = 0; k < 22; ++k) *fields[k] = is_signed[k] ? signed_unit(gen) : unit(gen);
        record.wave_type = i % 4;
        sfx_params back = fresh_record();
        ASSERT_EQ(parse_sfx_params(back, format_sfx_params(record)), 1);
        EXPECT_EQ(parameters_of(back), parameters_of(record));
        EXPECT_EQ(back.wave_type, record.wave_type);
    }
}

// Whatever the text, the parse must return 0 or 1 and leave every parameter a number within its
// range. The fixed texts cover extreme shapes, and the generated ones try combinations nobody
// would list.
TEST_F(SfxText, HostileTextsNeverCrashAndAlwaysLeaveParametersInRange) {
    // The added commas bring several of these texts up to 23 fields, so that they are accepted and
    // their odd fields really reach the conversion and the clamp. The 5000 nines run into the
    // first zero and form one giant wave number.
    std::vector<std::string> texts = {
        std::string(10000, ','),
        "nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan",
        "inf,-inf,inf,-inf,inf,-inf,inf,-inf,inf,-inf,inf,-inf,inf,-inf,inf,-inf,inf,-inf,inf,-inf,inf,-inf,inf",
        "\xff\xfe,\x80\x81,\xc3\xa9,\x01,\x7f" + std::string(30, ','),
        std::string(5000, '9') + zeros(23),
        "1e308,1e-308,-1e308,0x1p200,-0x1p-200,1e999" + std::string(20, ','),
        std::string(" 1 , 2 ,\t3") + std::string(25, ','),
    };
    std::string many;
    // The numbers repeat from -3.5 to 3.5, and the closing comma leaves an empty last field, so
    // the text has 10001 fields.
    for (int i = 0; i < 10000; ++i) many += std::to_string(i % 7 - 3) + ".5,";
    texts.push_back(many);
    std::mt19937 gen(99);
    // The comma appears four times so that it is drawn more often. Of 27 characters, about one in
    // seven is a comma, so the longer texts can reach the 22 commas an accepted text needs while
    // the shorter ones are refused. The letters can spell nan, inf and exponents.
    const std::string alphabet = ",,,,0123456789.-+eEinfaNx \xff";
    for (int i = 0; i < 2000; ++i) {
        std::string t;
        const int length = static_cast<int>(gen() % 200);
        for (int k = 0; k < length; ++k) t += alphabet[gen() % alphabet.size()];
        texts.push_back(t);
    }
    const bool is_signed[22] = {false, false, false, false, false, false, true, true, false, false, true,
                                false, false, true,  false, true,  true,  false, true, false, false, true};
    for (const std::string& text : texts) {
        sfx_params record = fresh_record();
        // The length is passed along with the data, so the whole string is handed over as it is.
        const int result = parse_sfx_params(record, PlatStr(text.data(), static_cast<int>(text.size())));
        ASSERT_TRUE(result == 0 || result == 1);
        // Only the upper limit is checked, because negative waves are kept by the parse.
        EXPECT_LE(record.wave_type, 3);
        const std::vector<float> p = parameters_of(record);
        // The range check applies to refused texts as well: their record stays fresh, with zeros
        // that are valid in each field.
        for (size_t k = 0; k < p.size(); ++k) {
            EXPECT_FALSE(std::isnan(p[k]));
            EXPECT_LE(p[k], 1.0f);
            EXPECT_GE(p[k], is_signed[k] ? -1.0f : 0.0f);
        }
    }
}
