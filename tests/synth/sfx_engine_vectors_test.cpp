// The sine wave's two vector routines, the baseline one of every x86-64
// processor and the wider one chosen where the processor runs AVX2, make the
// same samples bit for bit. (On a processor without AVX2 both runs take the
// baseline routine.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "synth/sfx_engine.h"
#include "synth/sfx_params.h"

namespace {

class SfxVectors : public DeviceTest {
  protected:
    void TearDown() override {
        plat_test_baseline_vectors(0);
        DeviceTest::TearDown();
    }
    // The written bytes of a writing run and the record after it.
    std::string run(const sfx_params& parsed, int seed, sfx_params& after) {
        after = parsed;
        plat_seed_random(seed);
        reset_sfx_state(after, 1);
        const int channel = plat_free_file_channel();
        EXPECT_EQ(plat_open_file(channel, PlatStr("/Temp/vectors.raw"), 0), 1);
        write_sfx_samples(after, channel, 1500);
        write_sfx_samples(after, channel, 1501);
        plat_close_file(channel);
        return read_host_file(host_path("/Temp/vectors.raw"));
    }
};

float unit(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>((state >> 8) % 1001) / 1000.0f;
}

}  // namespace

TEST_F(SfxVectors, TheSineMakesTheSameSamplesWithEitherVectorRoutine) {
    uint32_t state = 99;
    for (int round = 0; round < 120; ++round) {
        sfx_params r;
        sfx_synth_state_init(r);
        r.wave_type = 2;
        r.sustain_time = 0.1f * unit(state);
        r.decay_time = 0.1f * unit(state);
        r.start_frequency = unit(state);
        r.slide = unit(state) - 0.5f;
        r.vibrato_depth = round % 3 == 0 ? unit(state) : 0.0f;
        r.vibrato_speed = unit(state);
        r.repeat_speed = round % 4 == 0 ? unit(state) : 0.0f;
        // Filters off, high-pass alone and both; phaser off and on.
        r.lowpass_cutoff = round % 3 == 0 ? 1.0f : unit(state);
        r.highpass_cutoff = round % 3 == 1 ? 0.0f : 0.3f * unit(state);
        if (round % 3 == 0 && round % 2 == 0) r.highpass_cutoff = 0.0f;
        r.phaser_offset = round % 2 == 0 ? unit(state) - 0.5f : 0.0f;
        r.sample_rate = (round / 2) % 2 == 0 ? 44100 : 22050;
        r.sample_bits = (round / 4) % 2 == 0 ? 16 : 8;

        sfx_params wide, baseline;
        const std::string chosen = run(r, round, wide);
        plat_test_baseline_vectors(1);
        const std::string pairs = run(r, round, baseline);
        plat_test_baseline_vectors(0);
        ASSERT_FALSE(chosen.empty());
        ASSERT_EQ(chosen, pairs) << "round " << round << ": " << format_sfx_params(r).c_str();
        EXPECT_EQ(wide.super_sample, baseline.super_sample) << round;
        EXPECT_EQ(wide.hp_pos, baseline.hp_pos) << round;
        EXPECT_EQ(wide.lp_pos, baseline.lp_pos) << round;
        EXPECT_EQ(wide.sample, baseline.sample) << round;
    }
}
