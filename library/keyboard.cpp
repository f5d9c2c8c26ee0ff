/*
 * Draws the current layout's picture and finds the key under pointer 0 by arithmetic on tables of
 * rows. While button1 is 1 the key goes from find_key to press_key; in the frame in which the
 * button is let go, the key then under the pointer goes to release_key, so a finger may slide
 * before it types. Layout, caps and the typed flag are globals that carry over between frames. The
 * flash card's field takes whatever text the hook returns.
 */
#include "library/keyboard.h"

#include "app/globals.h"
#include "library/colour_helpers.h"

float keyboard_state = 0.0f;
float keyboard_layout = 0.0f;
float keyboard_caps = 0.0f;
float keyboard_typed = 0.0f;
float keyboard_sprite_letters = 0.0f;
float keyboard_sprite_num = 0.0f;
float keyboard_sprite_sym = 0.0f;
float keyboard_hook_value_a = 0.0f;
float keyboard_hook_value_b7 = 0.0f;
float keyboard_hook_value_b = 0.0f;

keyboard_hook_set keyboard_hooks = {&keyboard_hook_zero_a, &keyboard_hook_zero_b, &keyboard_hook_empty_text};

namespace {

// One row of keys: the column is int((x + shift) / pitch), the key's left edge
// pitch * column + edge_offset. Columns past the listed keys have no key of
// their own and type the empty key text.
struct key_row {
    float shift;
    float pitch;
    float edge_offset;
    float width;
    const char* const* keys;
    int key_count;
};

const char* const letters_row_0[] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"};
// "NUL" fills the margin left of "A" (x below 24), where a touch does nothing.
const char* const letters_row_1[] = {"NUL", "A", "S", "D", "F", "G", "H", "J", "K", "L"};
// A repeated entry makes one wide key out of several columns: here "CAP" takes every x below 72
// and "DEL" starts at 408.
const char* const letters_row_2[] = {"CAP", "CAP", "Z", "X", "C", "V", "B", "N", "M", "DEL", "DEL"};
const char* const bottom_row[] = {"NUM", " ", " ", " ", "RET", "RET"};
const char* const digits_row_0[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
const char* const digits_row_1[] = {"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""};
const char* const punctuation_row[] = {"SYM", ".", ",", "?", "!", "'", "DEL"};
const char* const symbols_row_0[] = {"[", "]", "{", "}", "#", "%", "^", "*", "+", "="};
// The last four are the one-byte characters 128, 163, 165 and 149.
const char* const symbols_row_1[] = {"_", "\\", "|", "~", "<", ">", "\x80", "\xA3", "\xA5", "\x95"};

// N is deduced from the array, so key_count cannot disagree with the table it bounds.
template <int N>
constexpr key_row row_of(float shift, float pitch, float edge_offset, float width, const char* const (&keys)[N]) {
    return key_row{shift, pitch, edge_offset, width, keys, N};
}

const key_row letters_layout[4] = {
    row_of(0.0f, 48.0f, 0.0f, 42.0f, letters_row_0),
    row_of(24.0f, 48.0f, -24.0f, 42.0f, letters_row_1),
    row_of(24.0f, 48.0f, -24.0f, 42.0f, letters_row_2),
    row_of(0.0f, 90.0f, 0.0f, 55.0f, bottom_row),
};
const key_row digits_layout[4] = {
    row_of(0.0f, 48.0f, 0.0f, 42.0f, digits_row_0),
    row_of(0.0f, 48.0f, 0.0f, 42.0f, digits_row_1),
    row_of(0.0f, 67.0f, 4.0f, 62.0f, punctuation_row),
    row_of(0.0f, 90.0f, 0.0f, 55.0f, bottom_row),
};
const key_row symbols_layout[4] = {
    row_of(0.0f, 48.0f, 0.0f, 42.0f, symbols_row_0),
    row_of(0.0f, 48.0f, 0.0f, 42.0f, symbols_row_1),
    row_of(0.0f, 67.0f, 4.0f, 62.0f, punctuation_row),
    row_of(0.0f, 90.0f, 0.0f, 55.0f, bottom_row),
};

// The key under the pointer in one row: its text, left edge, width and
// whether it is a letter (typed in lower case unless caps is on).
struct found_key {
    PlatStr text;
    float left = 0.0f;
    float width = 0.0f;
    float letter = 0.0f;
};

// "SYM" needs no entry: it appears only in layouts 1 and 2, where letter is already 0.
bool is_special_key(const PlatStr& text) {
    return text.equals_cstr("NUL") || text.equals_cstr("CAP") || text.equals_cstr("DEL") ||
           text.equals_cstr("NUM") || text.equals_cstr(" ") || text.equals_cstr("RET");
}

// The current layout as 0, 1 or 2; -1 for any other value.
int current_layout() {
    if (keyboard_layout == 0.0f) return 0;
    if (keyboard_layout == 1.0f) return 1;
    if (keyboard_layout == 2.0f) return 2;
    // Callers must test for this before indexing their three-entry tables; find_key then answers
    // an empty key and the background falls back to sprite 0.
    return -1;
}

void find_key(int row, float x, found_key& key) {
    // The order must follow the layout numbers 0, 1 and 2.
    const key_row* const layouts[] = {letters_layout, digits_layout, symbols_layout};
    const int number = current_layout();
    if (number < 0) {
        key.text = PlatStr();
        key.left = 0.0f;
        key.width = 0.0f;
        key.letter = 0.0f;
        return;
    }
    const key_row& r = layouts[number][row];
    key.letter = keyboard_layout == 0.0f ? 1.0f : 0.0f;
    const float shifted = x + r.shift;
    const float columns = shifted / r.pitch;
    // In the second letters row, x = 100 gives (100 + 24) / 48 = 2.58, so column 2, "S", with its
    // left edge at 96 - 24 = 72.
    const int column = plat_trunc(columns);
    const float edge = r.pitch * static_cast<float>(column);
    key.left = edge + r.edge_offset;
    key.width = r.width;
    key.text = column >= 0 && column < r.key_count ? PlatStr(r.keys[column]) : PlatStr();
    // Matters for the blank, which release_key would otherwise shift by 32 to "@"; it also lets a
    // blank leave caps on. The other special keys return there before the letter test.
    if (is_special_key(key.text)) key.letter = 0.0f;
}

// The field of the current flash card that receives the typed text.
PlatStr& current_card_text() {
    struct flash_card& card = flash_card.at(plat_trunc(flash_card_index), 0);
    return screen_number == 7.0f ? card.text_2 : card.text_1;
}

// Uses the same screen test as current_card_text, so the number and the field belong together;
// change both alike.
float return_hook_value() { return screen_number == 7.0f ? keyboard_hook_value_b7 : keyboard_hook_value_b; }

// Both paths leave state 11, the letters layout and caps off, and touches are ignored until
// keyboard_state is 5 again. keyboard_text is copied to the card only when nothing was typed
// through the hook.
void release_return() {
    if (keyboard_typed != 0.0f) {
        keyboard_hooks.zero_a(keyboard_hook_value_a);
        keyboard_hooks.zero_b(return_hook_value());
        keyboard_state = 11.0f;
        keyboard_layout = 0.0f;
        keyboard_caps = 0.0f;
        return;
    }
    keyboard_layout = 0.0f;
    keyboard_state = 11.0f;
    keyboard_caps = 0.0f;
    if (app_state.at(0, 0).title.equals_cstr("Flash Card")) {
        current_card_text().assign(keyboard_text);
        keyboard_hooks.zero_b(return_hook_value());
    }
}

// The finger is down on the key: caps and the symbol page switch on the first
// frame of the press, and every other key is shaded.
void press_key(const found_key& key, float top, float previous_button) {
    float left = key.left;
    float width = key.width;
    // Without the test of the previous button, a held finger would flip caps in every frame.
    if (key.text.equals_cstr("CAP") && previous_button == 0.0f) {
        keyboard_caps = keyboard_caps == 0.0f ? 1.0f : 0.0f;
    }
    // The wide keys are shaded over their whole picture, whichever column
    // was touched.
    if (key.text.equals_cstr("RET")) {
        left = 384.0f;
        width = 90.0f;
    } else if (key.text.equals_cstr(" ")) {
        left = 96.0f;
        width = 282.0f;
    } else if (key.text.equals_cstr("DEL")) {
        left = 420.0f;
        width = 54.0f;
    } else if (key.text.equals_cstr("NUM")) {
        // Left stays as found, since "NUM" is column 0 and its edge is already 0.
        width = 90.0f;
    }
    // Both layouts use punctuation_row, so the release after the switch finds "SYM" again and
    // release_key ignores it.
    if (key.text.equals_cstr("SYM") && previous_button == 0.0f) {
        if (keyboard_layout == 1.0f) {
            keyboard_layout = 2.0f;
        } else if (keyboard_layout == 2.0f) {
            keyboard_layout = 1.0f;
        }
    }
    // "CAP" is left out because on_screen_keyboard shades it for as long as caps is on.
    if (!key.text.equals_cstr("CAP") && !key.text.equals_cstr("SYM") && !key.text.equals_cstr("NUL")) {
        const float shade_left = left + 3.0f;
        plat_set_alpha(-0.35f);
        plat_fill_rect(plat_trunc(shade_left), plat_trunc(top), plat_trunc(width), 33, 0x1D1D1D);
        plat_set_alpha(0.0f);
    }
}

// The finger was lifted from the key in this frame.
void release_key(found_key& key) {
    // "CAP" and "SYM" have already acted on the press; acting again here would undo them.
    if (key.text.equals_cstr("NUL") || key.text.equals_cstr("CAP") || key.text.equals_cstr("SYM")) return;
    if (key.text.equals_cstr("RET")) {
        release_return();
        return;
    }
    if (key.text.equals_cstr("NUM")) {
        // Digits and symbols both lead back to letters, and letters lead to digits.
        keyboard_layout = keyboard_layout == 0.0f ? 1.0f : 0.0f;
        return;
    }
    if (key.text.equals_cstr("DEL")) {
        // The -1 here against the 1 for characters is how the hook can tell a deletion from
        // typing.
        current_card_text() = keyboard_hooks.empty_text(key.text.to_float(), -1.0f);
        keyboard_typed = 1.0f;
        return;
    }
    if (key.letter == 1.0f) {
        if (keyboard_caps != 0.0f) {
            // Caps serves a single letter and is used up here.
            keyboard_caps = 0.0f;
        } else {
            // The tables hold capitals, and ASCII lower case lies 32 higher: "Q" is 81, "q" is
            // 113.
            key.text = plat_char_text(plat_char_code(key.text) + 32);
        }
    }
    current_card_text() = keyboard_hooks.empty_text(key.text.to_float(), 1.0f);
    keyboard_typed = 1.0f;
}

}  // namespace

float on_screen_keyboard(float y) {
    plat_set_alpha(0.0f);
    const float backgrounds[] = {keyboard_sprite_letters, keyboard_sprite_num, keyboard_sprite_sym};
    const int number = current_layout();
    const float background = number < 0 ? 0.0f : backgrounds[number];
    plat_draw_sprite(plat_trunc(background), 0, plat_trunc(y));

    const struct touch_state& pointer = touch_state.at(0, 0);
    // The previous button is tested too, because in the frame of a release button1 is no longer 1.
    if (keyboard_state == 5.0f && (pointer.button1 == 1.0f || pointer.prev_button1 == 1.0f)) {
        const float x = pointer.x;
        const float pointer_y = pointer.y;
        const float button = pointer.button1;
        const float previous_button = pointer.prev_button1;
        found_key key;
        for (int row = 0; row < 4; ++row) {
            // Bands are open: the 5 pixels between two rows belong to neither.
            const float step = 40.0f * static_cast<float>(row);
            // The row tops are 165, 205, 245 and 285 in screen pixels, whatever y is.
            const float top = 165.0f + step;
            const float bottom = 200.0f + step;
            // The bands do not overlap, so at most one key acts in a frame.
            if (!(top < pointer_y && pointer_y < bottom)) continue;
            find_key(row, x, key);
            if (button == 1.0f) {
                press_key(key, top, previous_button);
            } else if (previous_button == 1.0f) {
                release_key(key);
            }
        }
    }

    // Comes after the touch handling, so a press on "CAP" shows in the same frame. Limited to the
    // letters layout because the other two have "SYM" in this place.
    if (keyboard_caps == 1.0f && keyboard_layout == 0.0f) {
        plat_set_alpha(0.85f);
        plat_fill_rect(3, 244, 54, 33, 0x1D1D1D);
        plat_set_alpha(0.0f);
    }
    return 0.0f;
}
