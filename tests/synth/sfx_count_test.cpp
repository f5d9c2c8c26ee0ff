// The writer's counting pass follows only the pitch and the envelope (and the
// noise's period ends): it must find the same length as a full dry run, make
// exactly the same random draws, and leave the pitch and envelope where the
// full run leaves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"
#include "synth/sfx_presets.h"

namespace {

struct Pass {
    int samples = 0;
    std::vector<int> next_draws;  // the generator's next values after the pass
    sfx_params after;
};

// The writer's first pass over a parsed record: blocks of 256 samples until
// the sound is finished, by the full dry run or by the counting routine.
Pass first_pass(const sfx_params& parsed, int seed, bool counting) {
    Pass p;
    p.after = parsed;
    plat_seed_random(seed);
    reset_sfx_state(p.after, 1);
    p.after.finished = 0;
    do {
        if (counting) {
            count_sfx_samples(p.after, 256);
        } else {
            write_sfx_samples(p.after, -1, 256);
        }
        p.samples += 256;
    } while (p.after.finished != 1);
    for (int i = 0; i < 4; ++i) p.next_draws.push_back(plat_random_int(1000000));
    return p;
}

class SfxCount : public DeviceTest {
  protected:
    int noise_refills = 0;  // noise texts whose pass drew past the total reset
    void expect_same(const std::string& text, int seed) {
        sfx_params parsed;
        sfx_synth_state_init(parsed);
        ASSERT_EQ(parse_sfx_params(parsed, PlatStr(text.c_str())), 1) << text;
        const Pass full = first_pass(parsed, seed, false);
        const Pass counted = first_pass(parsed, seed, true);
        ASSERT_EQ(counted.samples, full.samples) << text;
        ASSERT_EQ(counted.next_draws, full.next_draws) << text << ": other random draws";
        sfx_params a = counted.after;
        sfx_params b = full.after;
        EXPECT_EQ(a.period, b.period) << text;
        EXPECT_EQ(a.slide_factor, b.slide_factor) << text;
        EXPECT_EQ(a.arpeggio_limit, b.arpeggio_limit) << text;
        EXPECT_EQ(a.repeat_time, b.repeat_time) << text;
        EXPECT_EQ(a.env_stage, b.env_stage) << text;
        EXPECT_EQ(a.env_time, b.env_time) << text;
        EXPECT_EQ(a.attack_time, b.attack_time) << text;
        if (parsed.wave_type == 3) {
            EXPECT_EQ(a.phase, b.phase) << text;
            EXPECT_EQ(a.period_temp, b.period_temp) << text;
            for (int i = 0; i < 32; ++i) EXPECT_EQ(a.noise_buffer.at(i), b.noise_buffer.at(i)) << text;
            // Seeded anew, a record drawn only once would match the reset's
            // draws; a refill draws past them.
            plat_seed_random(seed);
            sfx_params fresh = parsed;
            reset_sfx_state(fresh, 1);
            if (plat_random_int(1000000) != full.next_draws[0]) ++noise_refills;
        }
    }
};

// A value 0..top thousandths (negated half the time when signed), 0 with the
// given chance in ten.
std::string part(uint32_t& state, int zero_in_ten, bool is_signed = false, int top = 1000) {
    state = state * 1103515245u + 12345u;
    if (static_cast<int>((state >> 16) % 10) < zero_in_ten) return "0";
    state = state * 1103515245u + 12345u;
    int v = static_cast<int>((state >> 8) % static_cast<uint32_t>(top + 1));
    if (is_signed && ((state >> 30) & 1u)) v = -v;
    return std::to_string(v / 1000.0);
}

}  // namespace

TEST_F(SfxCount, PresetsCountAsTheFullPassDoes) {
    for (int kind = 0; kind < 7; ++kind) {
        for (int seed = 0; seed < 12; ++seed) {
            plat_seed_random(300 + seed * 7 + kind);
            expect_same(preset_sound_params(kind).c_str(), seed);
        }
    }
}

TEST_F(SfxCount, BoardTextsCountAsTheFullPassDoes) {
    plat_seed_random(41);
    for (int i = 0; i < 300; ++i) {
        const std::string text = random_sound_params(static_cast<float>(i % 4)).c_str();
        expect_same(text, i);
    }
}

TEST_F(SfxCount, RandomTextsCountAsTheFullPassDoes) {
    uint32_t state = 7;
    for (int i = 0; i < 600; ++i) {
        // Every wave, noise most often: its period ends draw fresh noise,
        // and vibrato, slides, pitch jumps and restarts move those ends.
        const int wave = i % 6 < 3 ? 3 : i % 6 - 3;
        std::string text = std::to_string(i % 97 == 5 ? -1 : wave);
        // Short envelopes keep the sanitizer build quick.
        text += "," + part(state, 2, false, 250) + "," + part(state, 1, false, 250) + "," + part(state, 2) + "," +
                part(state, 1, false, 250);  // envelope
        text += "," + part(state, 0) + "," + part(state, 5);                    // start, minimum frequency
        text += "," + part(state, 3, true) + "," + part(state, 5, true);        // slide, slide delta
        text += "," + part(state, 3) + "," + part(state, 2);                    // vibrato
        text += "," + part(state, 3, true) + "," + part(state, 3);              // pitch jump
        text += "," + part(state, 2) + "," + part(state, 4, true);              // duty
        text += "," + part(state, 5);                                           // restart
        text += "," + part(state, 4, true) + "," + part(state, 5, true);        // phaser
        text += "," + part(state, 3) + "," + part(state, 5, true) + "," + part(state, 3);  // low-pass
        text += "," + part(state, 4) + "," + part(state, 5, true);              // high-pass
        sfx_params check;
        sfx_synth_state_init(check);
        ASSERT_EQ(parse_sfx_params(check, PlatStr(text.c_str())), 1) << text;
        expect_same(text, 1000 + i);
    }
    EXPECT_GT(noise_refills, 50) << "the noise texts should refill their noise";
}
