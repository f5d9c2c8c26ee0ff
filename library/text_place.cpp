/*
 * Turns numbers into ranking labels and places texts by working out a start position before
 * handing them to the platform's printing. The centring and right-aligning routines differ in
 * where the text width comes from: measured, given by the caller, or taken from the current font's
 * cell. None of them selects a font, so the caller must have set it before.
 */
#include "library/text_place.h"

#include "app/globals.h"
#include "library/maths.h"

namespace {

// The places 1 to 4 by name; any other place as a number in five characters.
PlatStr place_label(float place, const char* const names[4]) {
    if (place == 1.0f) return PlatStr(names[0]);
    if (place == 2.0f) return PlatStr(names[1]);
    if (place == 3.0f) return PlatStr(names[2]);
    if (place == 4.0f) return PlatStr(names[3]);
    // The comparisons are exact, so 2.5 also ends here; 12 gives three blanks and "12".
    return plat_format_fixed(5, 0, place);
}

}  // namespace

PlatStr ordinal_label(float place) {
    static const char* const names[4] = {"1ST", "2ND", "3RD", "4TH"};
    return place_label(place, names);
}

PlatStr placing_label(float place) {
    static const char* const names[4] = {"WINNER", "SECOND", "THIRD", "FOURTH"};
    return place_label(place, names);
}

float print_text_centred(const PlatStr& text, float x, float y, float kerning) {
    const int k = plat_trunc(kerning);
    // Measured with the same kerning it is printed with, or the text would sit off centre. Both
    // halves are cut to whole pixels: a width of 25 moves it 12 left.
    const int width = plat_text_width(text, k);
    const float print_x = x - static_cast<float>(width / 2);
    const float half_height = app_state.at(0).font_height * 0.5f;
    const float print_y = y - static_cast<float>(plat_trunc(half_height));
    plat_print_text(text, plat_trunc(print_x), plat_trunc(print_y), k);
    return 0.0f;
}

float print_text_centred_fixed(const PlatStr& text, float x, float y, float cell_width, float /*spare*/,
                               float width) {
    const float half_width = width * 0.5f;
    // With x 10, width 100 and five cells of 8 the centre is 60 and the text starts at 40. A text
    // wider than the width starts left of x; y is not centred.
    const float centre = x + half_width;
    const float text_width = static_cast<float>(text.length) * cell_width;
    const float half_text = text_width * 0.5f;
    const float print_x = centre - half_text;
    plat_print_text(text, plat_trunc(print_x), plat_trunc(y), 0);
    return 0.0f;
}

float print_text_right_aligned(const PlatStr& text, float x, float y) {
    float cell_width = 0, cell_height = 0;
    plat_font_size(cell_width, cell_height);
    const float text_width = static_cast<float>(text.length) * cell_width;
    const float print_x = x - text_width;
    plat_print_text(text, plat_trunc(print_x), plat_trunc(y), 0);
    return 0.0f;
}

PlatStr text_with_cursor(const PlatStr& text, float position, float period) {
    // The quotient is taken as degrees, so a period of 2 gives a cycle of 720 milliseconds. period
    // must not be 0.
    const float phase = plat_timer_ms() / period;
    const PlatStr cursor = plat_char_text(fast_sin_deg(phase) > 0.0f ? 139 : 171);
    // The cursor sits between characters and hides none of them.
    int at = plat_trunc(position);
    // Clamped so that both cuts stay within the text: position 1 in "CAT" gives "C", the cursor,
    // then "AT".
    if (at < 0) at = 0;
    if (at > text.length) at = text.length;
    const PlatStr left = at > 0 ? plat_substring(text, 0, at) : PlatStr();
    const PlatStr right = plat_substring(text, at, -1);
    return left + cursor + right;
}

float show_message_screen(const PlatStr& text) {
    plat_set_clear_colour(0);
    plat_fill_rect(10, 10, 220, 300, 0xffff);
    plat_print_text(text, 20, 20, 0);
    // The frame has to be presented before the wait, which holds up the caller; otherwise the
    // message would not be visible while waiting.
    plat_show_frame();
    plat_wait_tap_or_enter();
    return 0.0f;
}

float delay_loop() {
    // The counter is kept in memory so that the loop is not optimised away.
    volatile float counter = 1.0f;
    while (counter <= 255.0f) {
        const float next = counter + 1.0f;
        counter = next;
    }
    return 0.0f;
}
