// Golden outputs of the WAV writer: the bytes of real files, written into a
// temporary device, hashed and compared with the hashes recorded in
// sfx_golden_hashes.txt beside this file. Any change to the synthesis, the
// writer's passes or the file channel that moves a single bit of any file shows
// here, named by its case.
//
// The cases: the default text, the presets of every kind, 300 board texts and
// 1000 random texts, over every wave type, both sample rates and both sample
// sizes. The board texts come from scripted draws and the random texts from a
// generator of the test's own, so neither depends on the platform's generator;
// the noise of each case is drawn from the platform's generator seeded for that
// case, so it is the same on every run and in any test order.
//
// To record the hashes anew (only after a change meant to alter the output):
// TEMBREL_RECORD_GOLDEN=1 tembrel_tests_synth --gtest_filter='SfxGolden.*'
// rewrites the file; commit it with the change that explains it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"
#include "synth/sfx_presets.h"
#include "synth/sfx_wav.h"

namespace {

const char* const kDefaultText = "0,0,0.3,0,0.4,0.3,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0";

std::string hashes_path() { return std::string(TEMBREL_SOURCE_DIR) + "/tests/synth/sfx_golden_hashes.txt"; }

bool recording() {
    const char* v = std::getenv("TEMBREL_RECORD_GOLDEN");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

// 64-bit FNV-1a.
uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string hex64(uint64_t v) {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(v));
    return out;
}

struct Format {
    int rate, bits;
};
const Format kFormats[4] = {{44100, 16}, {22050, 16}, {44100, 8}, {22050, 8}};

struct Case {
    std::string name;
    std::string text;
    Format format;
    int noise_seed;
};

// The recorded hashes, by case name.
std::map<std::string, std::string> recorded_hashes() {
    std::map<std::string, std::string> out;
    std::ifstream in(hashes_path());
    std::string name, hash;
    while (in >> name >> hash) out[name] = hash;
    return out;
}

// One text into one file of the format, as the program writes it: the board's
// format through write_sound_file, the others through export_sfx_wav on a
// record whose format was set before parsing (the parser keeps it).
std::string file_bytes(const Case& c, const std::string& host) {
    const PlatStr path("/My Documents/golden.wav");
    std::remove(host.c_str());
    plat_seed_random(c.noise_seed);
    if (c.format.rate == 44100 && c.format.bits == 16) {
        write_sound_file(PlatStr(c.text.c_str()), path);
    } else {
        sfx_params record;
        sfx_synth_state_init(record);
        record.sample_rate = c.format.rate;
        record.sample_bits = c.format.bits;
        if (parse_sfx_params(record, PlatStr(c.text.c_str())) == 1) export_sfx_wav(record, path);
    }
    std::ifstream in(host, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string format_name(const Format& f) { return std::to_string(f.rate) + "-" + std::to_string(f.bits); }

// A board text of the wave from the sixteen draws of the generator, each in
// its field's range.
std::string board_text(std::mt19937& gen, int wave) {
    const int ranges[16] = {10, 10, 100, 5, 72, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    int draws[16];
    for (int k = 0; k < 16; ++k) draws[k] = static_cast<int>(gen() % static_cast<uint32_t>(ranges[k] + 1));
    plat_test_script_random(draws, 16);
    const std::string text = random_sound_params(static_cast<float>(wave)).c_str();
    plat_test_script_random(nullptr, 0);
    return text;
}

// A value 0..1 (or -1..1 when signed) in steps of 0.001, written with three
// decimals; zero with the given chance in a hundred.
std::string value(std::mt19937& gen, bool is_signed, int zero_percent, int scale_permille = 1000) {
    if (static_cast<int>(gen() % 100) < zero_percent) return "0";
    int v = static_cast<int>(gen() % static_cast<uint32_t>(scale_permille + 1));
    if (is_signed && gen() % 2 == 1) v = -v;
    char out[16];
    std::snprintf(out, sizeof out, "%s%d.%03d", v < 0 ? "-" : "", (v < 0 ? -v : v) / 1000, (v < 0 ? -v : v) % 1000);
    return out;
}

// A random parameter text of the wave. The envelope is kept short (the three
// stages up to 0.3, now and then up to 0.6) so that a thousand of them stay
// quick in the sanitizer build; the switches of the engine (filters, low-pass
// open or not, phaser, pitch restart, pitch jump, vibrato, period limit) are
// each off often enough that every combination occurs.
std::string random_text(std::mt19937& gen, int wave) {
    const int envelope = gen() % 20 == 0 ? 600 : 300;
    std::string t = std::to_string(wave);
    auto add = [&](const std::string& v) { t += "," + v; };
    add(value(gen, false, 10, envelope));  // attack
    add(value(gen, false, 10, envelope));  // sustain
    add(value(gen, false, 20));            // punch
    add(value(gen, false, 10, envelope));  // decay
    add(value(gen, false, 5));             // start frequency
    add(value(gen, false, 50, 500));       // minimum frequency
    add(value(gen, true, 40));             // slide
    add(value(gen, true, 50));             // slide delta
    add(value(gen, false, 50));            // vibrato depth
    add(value(gen, false, 30));            // vibrato speed
    add(value(gen, true, 40));             // pitch jump amount
    add(gen() % 4 == 0 ? "1" : value(gen, false, 10));  // pitch jump speed; 1 never jumps
    add(value(gen, false, 10));            // square duty
    add(value(gen, true, 40));             // duty sweep
    add(value(gen, false, 50));            // repeat speed
    const bool phaser = gen() % 5 < 3;
    add(phaser ? value(gen, true, 20) : "0");  // phaser offset
    add(phaser ? value(gen, true, 40) : "0");  // phaser sweep
    add(gen() % 3 == 0 ? "1" : value(gen, false, 5));  // low-pass cut-off; 1 is open
    add(value(gen, true, 30));             // low-pass sweep
    add(value(gen, false, 30));            // low-pass resonance
    add(gen() % 5 < 2 ? "0" : value(gen, false, 5));  // high-pass cut-off
    add(value(gen, true, 40));             // high-pass sweep
    return t;
}

std::vector<Case> default_cases() {
    std::vector<Case> cases;
    for (const Format& f : kFormats) cases.push_back({"default." + format_name(f), kDefaultText, f, 11});
    return cases;
}

std::vector<Case> preset_cases() {
    std::vector<Case> cases;
    for (int kind = -1; kind <= 7; ++kind) {
        const int seeds = (kind < 0 || kind > 6) ? 1 : 8;
        for (int seed = 0; seed < seeds; ++seed) {
            plat_seed_random(1000 + 10 * kind + seed);
            const std::string text = preset_sound_params(kind).c_str();
            const Format f = kFormats[(seed + (kind < 0 ? 0 : kind)) % 4];
            cases.push_back({"preset" + std::to_string(kind) + "." + std::to_string(seed) + "." + format_name(f), text,
                             f, 2000 + 10 * kind + seed});
        }
    }
    return cases;
}

std::vector<Case> board_cases() {
    std::mt19937 gen(300);
    std::vector<Case> cases;
    for (int i = 0; i < 300; ++i) {
        const Format f = kFormats[(i / 4) % 4];
        cases.push_back({"board" + std::to_string(i) + "." + format_name(f), board_text(gen, i % 4), f, 5000 + i});
    }
    return cases;
}

// Random texts part of 4: the thousand are made in one sequence, so that each
// part holds the same texts however the parts are run.
std::vector<Case> random_cases(int part) {
    std::mt19937 gen(1000);
    std::vector<Case> cases;
    for (int i = 0; i < 1000; ++i) {
        // Mostly the four waves; now and then a negative one (silence) and
        // one above 3 (read as square).
        const int wave = i % 97 == 13 ? -1 : (i % 89 == 7 ? 6 : i % 4);
        const std::string text = random_text(gen, wave);
        const Format f = kFormats[(i / 4) % 4];
        if (i % 4 != part) continue;
        cases.push_back({"random" + std::to_string(i) + "." + format_name(f), text, f, 9000 + i});
    }
    return cases;
}

class SfxGolden : public DeviceTest {
  protected:
    void check(const std::vector<Case>& cases) {
        const std::string host = host_path("/My Documents/golden.wav");
        if (recording()) {
            std::map<std::string, std::string> all = recorded_hashes();
            for (const Case& c : cases) all[c.name] = hex64(fnv1a(file_bytes(c, host)));
            std::ofstream out(hashes_path(), std::ios::trunc);
            for (const auto& [name, hash] : all) out << name << " " << hash << "\n";
            GTEST_SKIP() << "recorded " << cases.size() << " hashes";
        }
        const std::map<std::string, std::string> expected = recorded_hashes();
        ASSERT_FALSE(expected.empty()) << "no hashes in " << hashes_path();
        int wrong = 0;
        for (const Case& c : cases) {
            const std::string bytes = file_bytes(c, host);
            ASSERT_GT(bytes.size(), 44u) << c.name << " (" << c.text << ") wrote no samples";
            const auto it = expected.find(c.name);
            ASSERT_NE(it, expected.end()) << c.name << " has no recorded hash";
            if (hex64(fnv1a(bytes)) != it->second) {
                ++wrong;
                ADD_FAILURE() << c.name << " (" << c.text << ", " << bytes.size() << " bytes) hashes to "
                              << hex64(fnv1a(bytes)) << ", recorded " << it->second;
                if (wrong >= 10) return;
            }
        }
    }
};

}  // namespace

TEST_F(SfxGolden, DefaultText) { check(default_cases()); }
TEST_F(SfxGolden, Presets) { check(preset_cases()); }
TEST_F(SfxGolden, BoardTexts) { check(board_cases()); }
TEST_F(SfxGolden, RandomTextsPart0) { check(random_cases(0)); }
TEST_F(SfxGolden, RandomTextsPart1) { check(random_cases(1)); }
TEST_F(SfxGolden, RandomTextsPart2) { check(random_cases(2)); }
TEST_F(SfxGolden, RandomTextsPart3) { check(random_cases(3)); }

// The random texts reach every specialised path of the engine: each wave type
// with the filters off, with only the high-pass (low-pass open) and with the
// low-pass, each with and without the phaser, in every format; and some have a
// negative wave (silence) or one above 3.
TEST_F(SfxGolden, RandomTextsReachEveryPathOfTheEngine) {
    std::map<std::string, int> seen;
    int silent = 0, above_three = 0;
    for (int part = 0; part < 4; ++part) {
        for (const Case& c : random_cases(part)) {
            sfx_params r;
            sfx_synth_state_init(r);
            ASSERT_EQ(parse_sfx_params(r, PlatStr(c.text.c_str())), 1) << c.text;
            reset_sfx_state(r, 1);
            if (r.wave_type < 0) ++silent;
            if (c.text.compare(0, 2, "6,") == 0) ++above_three;
            const std::string filters = r.filters_on == 0 ? "none" : (r.lowpass_cutoff == 1.0f ? "high" : "low");
            ++seen[std::to_string(r.wave_type) + "." + filters + "." + std::to_string(r.phaser_on) + "." +
                   format_name(c.format)];
        }
    }
    for (int wave = 0; wave <= 3; ++wave) {
        for (const char* filters : {"none", "high", "low"}) {
            for (int phaser = 0; phaser <= 1; ++phaser) {
                for (const Format& f : kFormats) {
                    const std::string key =
                        std::to_string(wave) + "." + filters + "." + std::to_string(phaser) + "." + format_name(f);
                    EXPECT_GT(seen[key], 0) << key;
                }
            }
        }
    }
    EXPECT_GT(silent, 0);
    EXPECT_GT(above_three, 0);
}
