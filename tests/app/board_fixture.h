// The board as board_main leaves it before its first frame, on the headless
// display: the environment filled, the sprites made from the data pool, the
// twelve slots sized, a frozen clock and a closed sound device. Helpers to set
// the clock, touch the screen and load WAV files into sound numbers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/board.h"
#include "app/environment.h"
#include "app/globals.h"
#include "support/display_fixture.h"
#include "support/wav_writer.h"

namespace board_test {

// The blend of the platform: a negative value mixes normally with the
// strength |a| x 255 truncated (at least 1).
inline int strength_of(float a) {
    const float m = std::fabs(a) > 1 ? 1 : std::fabs(a);
    const int s = static_cast<int>(m * 255.0f);
    return s < 1 ? 1 : s;
}

inline int blend(int under, int colour, float a) {
    if (a == 0) return colour;
    const int s = strength_of(a);
    auto mix = [&](int d, int c) { return (c * s + d * (255 - s)) / 255; };
    return rgb(mix(red_of(under), red_of(colour)), mix(green_of(under), green_of(colour)),
               mix(blue_of(under), blue_of(colour)));
}

// A RIFF/WAVE file of 16-bit mono samples at 44100 Hz: a square wave.
inline std::string wav_bytes(int samples) {
    std::vector<int16_t> square(static_cast<size_t>(samples));
    for (int k = 0; k < samples; ++k) square[static_cast<size_t>(k)] = static_cast<int16_t>((k / 50) % 2 ? 6000 : -6000);
    return wav_writer::wav_file(square);
}

// Polls until the condition holds (the mixer plays in real time); the
// time-out only keeps a broken service from hanging the test.
inline bool wait_until(const std::function<bool()>& condition, int timeout_ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace board_test

class BoardTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (HasFatalFailure()) return;
        plat_test_sound_shutdown();
        plat_test_manual_clock(1);
        slot_list.dim(12, 0, 0, 0);
        toolbar_height = 30;
        swing_count = 0;
        swing_side = 0;
        app_running = 1;
        setup_environment();
        make_board_sprites();
        ASSERT_GE(button_sprite, 0);
        ASSERT_GE(pressed_button_sprite, 0);
        ASSERT_GE(title_sprite, 0);
        for (int k = 0; k < 12; ++k) slot_list.at(k).channel = -1;
    }
    void TearDown() override {
        plat_test_sound_shutdown();
        DisplayTest::TearDown();
    }

    // Starts the display afresh (a script, say) and makes the board's sprites
    // again, since a fresh display holds none.
    void start_board(const std::string& options) {
        start(options);
        make_board_sprites();
    }

    // Moves the frozen clock on until plat_timer_ms() modulo `period` is `phase`.
    static void set_timer_phase(int phase, int period) {
        const int now = static_cast<int>(plat_timer_ms()) % period;
        plat_test_advance_clock(((phase - now) % period + period) % period);
        ASSERT_EQ(static_cast<int>(plat_timer_ms()) % period, phase);
    }

    // Pointer p at x, y with its first button in the given state.
    static void touch(int p, float x, float y, float button1, float prev_button1 = 0) {
        struct touch_state& t = touch_state.at(p);
        t.x = x;
        t.y = y;
        t.button1 = button1;
        t.prev_button1 = prev_button1;
    }
    static void lift_all() {
        for (int p = 0; p < 5; ++p) touch(p, -100, -100, 0, 0);
    }

    // Writes a WAV of `samples` samples and loads it into the sound number.
    void load_wav(int sound, int samples) {
        const std::string name = "/My Documents/test-" + std::to_string(samples) + ".wav";
        write_host_file(host_path(name.c_str()), board_test::wav_bytes(samples));
        ASSERT_EQ(plat_load_sound(PlatStr(name.c_str()), sound, 1), 1) << name;
    }

    // Origin of cell k (row-major, 3 columns of 80, 4 rows of 72 below the toolbar).
    static int cell_x(int k) { return (k % 3) * 80; }
    static int cell_y(int k) { return (k / 3) * 72 + 30; }

    // The face as the board lays it: a black cell at -0.9 over the cleared
    // screen, then the face sprite at -0.9. Read at the face-relative pixel
    // (fx, fy) of a face drawn at (6, 36), then the screen is cleared again.
    int face_under_overlay(int fx, int fy, int clear) {
        plat_set_clear_colour(clear);
        plat_set_alpha(-0.9f);
        plat_fill_rect(0, 30, 80, 72, 0);
        plat_draw_sprite_stretched(static_cast<int>(button_sprite), 6, 36, 68, 60);
        plat_set_alpha(0);
        const int c = plat_test_read_pixel(6 + fx, 36 + fy);
        plat_set_clear_colour(clear);
        return c;
    }
};
