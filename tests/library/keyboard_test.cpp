// The on-screen keyboard, frame by frame: pointer 0 is set in touch_state as
// the touch reading leaves it, the keyboard runs one call per frame, and what
// it draws is read back from the headless renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "library/colour_helpers.h"
#include "library/keyboard.h"
#include "support/display_fixture.h"

namespace {

// The three backgrounds and the picture of "sprite 0", one plain colour each.
const int kLettersColour = rgb(100, 100, 100);
const int kNumColour = rgb(60, 120, 180);
const int kSymColour = rgb(180, 90, 30);
const int kSpriteZeroColour = rgb(20, 200, 40);
constexpr float kKeyboardY = 160.0f;
// This grey, 29 in each channel, serves both the key shade and the caps highlight; the blend mode
// decides whether it darkens or lightens the background.
constexpr int kShade = 0x1D1D1D;

// What the keyboard handed to its hooks, in order.
struct hook_call {
    std::string hook;
    float a;
    float b;
};
// The hooks are plain function pointers and carry no context of their own, so their recorders
// share this list. SetUp empties it, and tests that count calls per case clear it again.
std::vector<hook_call> calls;

float record_zero_a(float value) {
    calls.push_back({"zero_a", value, 0.0f});
    return 0.0f;
}
float record_zero_b(float value) {
    calls.push_back({"zero_b", value, 0.0f});
    return 0.0f;
}
PlatStr record_empty_text(float key_value, float direction) {
    calls.push_back({"empty_text", key_value, direction});
    // The number is taken after the call is recorded, so the first call since the list was cleared
    // gives "card text 1". A test can thus tell which call produced the text it finds on a card.
    return PlatStr("card text ") + PlatStr(static_cast<int>(calls.size()));
}

void solid_sprite(int sprite, int w, int h, int colour) {
    PlatArr<int> pixels;
    pixels.dim(w * h);
    // The top byte makes the pixel opaque. The value is put together as unsigned and then
    // converted, because the bits do not fit a positive int.
    for (int i = 0; i < w * h; ++i) pixels.at(i) = static_cast<int>(0xFF000000u | static_cast<unsigned>(colour));
    ASSERT_EQ(plat_sprite_from_pixels(pixels, sprite, w, h), 1);
}

// Normal blending at blend value -0.35 and additive blending at 0.85, as the
// platform blends: strength |a| x 255 truncated.
int shaded(int background) {
    // The strength is 89 (89.25 truncated). A background channel of 100 becomes (29 * 89 + 100 *
    // 166) / 255 = 75.
    const int s = static_cast<int>(0.35f * 255.0f);
    auto mix = [&](int d, int c) { return (c * s + d * (255 - s)) / 255; };
    return rgb(mix(red_of(background), red_of(kShade)), mix(green_of(background), green_of(kShade)),
               mix(blue_of(background), blue_of(kShade)));
}
int highlighted(int background) {
    // The strength is 216 (216.75 truncated). A background channel of 100 becomes 100 + 29 * 216 /
    // 255 = 124; sums above 255 stay at 255.
    const int s = static_cast<int>(0.85f * 255.0f);
    auto add = [&](int d, int c) { return d + c * s / 255 > 255 ? 255 : d + c * s / 255; };
    return rgb(add(red_of(background), red_of(kShade)), add(green_of(background), green_of(kShade)),
               add(blue_of(background), blue_of(kShade)));
}

// A pointer record with everything 0.
struct touch_state touch_record() { return {}; }

struct rect {
    int x, y, w, h;
};
// A rectangle of the picture and what is drawn over the pixels beneath it.
struct region {
    rect area;
    // The colour is a function of what lies beneath, so that overlapping regions can be applied
    // one after the other.
    int (*colour)(int beneath);
};
// The highlight covers x 3 to 56 and y 244 to 276. It starts one pixel above the shade of the keys
// in the same row, which begins at 245.
const rect kCapsHighlight{3, 244, 54, 33};

class Keyboard : public DisplayTest {
  protected:
    void SetUp() override {
        // The keyboard is laid out for a landscape screen of 480 x 320.
        plat_settings.screen_width = 480;
        plat_settings.screen_height = 320;
        DisplayTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked before the sprites are made.
        if (HasFatalFailure()) return;
        solid_sprite(1, 480, 160, kLettersColour);
        solid_sprite(2, 480, 160, kNumColour);
        solid_sprite(3, 480, 160, kSymColour);
        solid_sprite(0, 480, 160, kSpriteZeroColour);
        keyboard_sprite_letters = 1;
        keyboard_sprite_num = 2;
        keyboard_sprite_sym = 3;
        keyboard_state = 5;
        keyboard_layout = 0;
        keyboard_caps = 0;
        keyboard_typed = 0;
        // The three values differ so that a recorded call shows which of them the keyboard passed
        // on.
        keyboard_hook_value_a = 21;
        keyboard_hook_value_b = 22;
        keyboard_hook_value_b7 = 27;
        keyboard_text = "from the screen";
        keyboard_hooks = {&record_zero_a, &record_zero_b, &record_empty_text};
        calls.clear();
        // Three cards with the middle one current leave a neighbour on both sides, so that a write
        // to the wrong card shows up.
        flash_card.dim(3);
        flash_card_index = 1.9f;  // truncated to card 1
        screen_number = 0;
        app_state.at(0).title = "Tembrel";
        touch_state.at(0) = touch_record();
    }
    void TearDown() override {
        // The hooks, like the rest of the keyboard's state, are globals that outlive the fixture.
        // Without this the recorders would stay installed for later tests in the same process.
        keyboard_hooks = {&keyboard_hook_zero_a, &keyboard_hook_zero_b, &keyboard_hook_empty_text};
        keyboard_state = keyboard_layout = keyboard_caps = keyboard_typed = 0;
        keyboard_sprite_letters = keyboard_sprite_num = keyboard_sprite_sym = 0;
        keyboard_hook_value_a = keyboard_hook_value_b = keyboard_hook_value_b7 = 0;
        keyboard_text = PlatStr();
        flash_card.dim(0);
        flash_card_index = screen_number = 0;
        plat_settings.screen_width = 240;
        plat_settings.screen_height = 320;
        DisplayTest::TearDown();
    }

    // One frame as the touch reading leaves pointer 0: the previous button is
    // the button of the frame before.
    void frame(float x, float y, float button) {
        // The keyword struct is needed because the global array touch_state hides the type of the
        // same name.
        struct touch_state& p = touch_state.at(0);
        // The old button has to be saved before the new one is written. The pair (previous,
        // current) is what the keyboard acts on: (0, 1) is a new press, (1, 1) a held finger, (1,
        // 0) a lift and (0, 0) no touch.
        p.prev_button1 = p.button1;
        p.prev_x = p.x;
        p.prev_y = p.y;
        p.x = x;
        p.y = y;
        p.button1 = button;
        on_screen_keyboard(kKeyboardY);
    }
    void press(float x, float y) { frame(x, y, 1); }
    void release(float x, float y) { frame(x, y, 0); }
    // A tap takes two keyboard calls, so keys that act on the press and keys that act on the lift
    // both get their frame.
    void tap(float x, float y) {
        press(x, y);
        release(x, y);
    }

    // The keyboard's area shows the background with the given regions over
    // it (a later region over an earlier one): every pixel on and next to a
    // region's edges is looked at, and a sparse grid elsewhere.
    void expect_picture(int background, const std::vector<region>& regions) {
        for (int y = 160; y < 320; ++y) {
            for (int x = 0; x < 480; ++x) {
                bool near_edge = false;
                int expected = background;
                for (const region& g : regions) {
                    const rect& r = g.area;
                    // The range is one pixel wider than the rectangle on both sides, so that the
                    // first pixels outside are also compared. For x = 3 and w = 42 the columns
                    // looked at closely are 2, 3, 44 and 45.
                    const bool in_x = x >= r.x - 1 && x <= r.x + r.w;
                    const bool in_y = y >= r.y - 1 && y <= r.y + r.h;
                    const bool on_x = x == r.x - 1 || x == r.x || x == r.x + r.w - 1 || x == r.x + r.w;
                    const bool on_y = y == r.y - 1 || y == r.y || y == r.y + r.h - 1 || y == r.y + r.h;
                    if ((on_x && in_y) || (on_y && in_x)) near_edge = true;
                    // The regions are applied in list order, each to the result so far. Parts of a
                    // rectangle beyond x = 479 are never compared, since the loop ends there.
                    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) expected = g.colour(expected);
                }
                if (!near_edge && (x % 7 != 0 || y % 5 != 0)) continue;
                // The tolerance of 2 leaves room for rounding in the blend. A mismatch ends this
                // helper at once, but not the test that called it.
                ASSERT_TRUE(pixel_near(x, y, expected, 2));
            }
        }
    }
    void expect_only_shade(const rect& r, int background) { expect_picture(background, {{r, &shaded}}); }
    void expect_plain(int background) { expect_picture(background, {}); }

    PlatStr& card_text_1() { return flash_card.at(1).text_1; }
    PlatStr& card_text_2() { return flash_card.at(1).text_2; }
};

// The touched point and the shade are given separately, because the area that takes the touch is
// larger than the shade. Q still answers at x = 47 although its shade ends at 44, and DEL answers
// at 410 although its shade starts at 423.
struct shade_case {
    const char* key;
    float layout;
    float x, y;
    rect shade;
};

// In the top row the columns are 48 pixels apart: x = 47 gives column 0 with its shade at 3, and x
// = 48 gives column 1 with its shade at 3 + 48 = 51. The second row of letters is shifted by 24,
// so A starts at 27 and L at 27 + 8 * 48 = 411. On the digits the wide shades of the third row
// start at 74 + 67 * n, which gives 342 for n = 4.
TEST_F(Keyboard, ShadesThePressedKeyOverItsPicture) {
    const shade_case cases[] = {
        {"Q", 0, 20, 180, {3, 165, 42, 33}},
        {"Q at its right edge", 0, 47, 166, {3, 165, 42, 33}},
        {"W at its left edge", 0, 48, 166, {51, 165, 42, 33}},
        {"P", 0, 470, 199, {435, 165, 42, 33}},
        {"A", 0, 40, 220, {27, 205, 42, 33}},
        {"L", 0, 440, 220, {411, 205, 42, 33}},
        {"no key right of L", 0, 460, 220, {459, 205, 42, 33}},
        {"Z", 0, 100, 260, {75, 245, 42, 33}},
        {"DEL, left column", 0, 410, 260, {423, 245, 54, 33}},
        {"DEL, right column", 0, 479, 260, {423, 245, 54, 33}},
        {"NUM", 0, 10, 300, {3, 285, 90, 33}},
        {"space, first column", 0, 100, 300, {99, 285, 282, 33}},
        {"space, third column", 0, 350, 300, {99, 285, 282, 33}},
        {"RET, first column", 0, 400, 300, {387, 285, 90, 33}},
        {"RET, second column", 0, 460, 300, {387, 285, 90, 33}},
        {"7", 1, 300, 180, {291, 165, 42, 33}},
        {"@", 1, 400, 220, {387, 205, 42, 33}},
        {".", 1, 100, 260, {74, 245, 62, 33}},
        {"'", 1, 340, 260, {342, 245, 62, 33}},
        {"DEL of the digits", 1, 420, 260, {423, 245, 54, 33}},
        {"no key right of DEL", 1, 470, 260, {476, 245, 62, 33}},
        {"RET of the digits", 1, 400, 300, {387, 285, 90, 33}},
        {"[", 2, 5, 170, {3, 165, 42, 33}},
        {"byte 149", 2, 460, 220, {435, 205, 42, 33}},
        {"DEL of the symbols", 2, 420, 260, {423, 245, 54, 33}},
        {"space of the symbols", 2, 200, 300, {99, 285, 282, 33}},
    };
    const int backgrounds[] = {kLettersColour, kNumColour, kSymColour};
    for (const shade_case& c : cases) {
        SCOPED_TRACE(c.key);
        keyboard_layout = c.layout;
        // The case before ended with the finger down. Clearing the record makes the next press a
        // new one, without a lift that would type a key.
        touch_state.at(0) = touch_record();
        press(c.x, c.y);
        expect_only_shade(c.shade, backgrounds[static_cast<int>(c.layout)]);
        press(c.x, c.y);
        expect_only_shade(c.shade, backgrounds[static_cast<int>(c.layout)]);  // held: shaded in every frame
        EXPECT_EQ(keyboard_layout, c.layout);
        EXPECT_TRUE(calls.empty()) << "nothing is typed while the finger is down";
    }
    EXPECT_EQ(keyboard_typed, 0.0f);
}

// CAP and SYM act as soon as they are pressed and NUL does nothing, so none of them needs a shade
// to show that a key is waiting for the lift.
TEST_F(Keyboard, LeavesUnshadedTheKeysThatOnlySwitch) {
    struct plain_case {
        const char* key;
        float layout;
        float x, y;
        float layout_after;
        float caps_after;
    } cases[] = {
        {"NUL", 0, 0, 220, 0, 0},
        {"NUL at its right edge", 0, 23, 220, 0, 0},
        {"CAP, left column", 0, 10, 260, 0, 1},
        {"CAP, right column", 0, 71, 260, 0, 1},
        {"SYM", 1, 30, 260, 2, 0},
        {"SYM of the symbols", 2, 66, 260, 1, 0},
    };
    const int backgrounds[] = {kLettersColour, kNumColour, kSymColour};
    for (const plain_case& c : cases) {
        SCOPED_TRACE(c.key);
        keyboard_layout = c.layout;
        keyboard_caps = 0;
        touch_state.at(0) = touch_record();
        press(c.x, c.y);
        // The second frame is a held one. If the switch acted again here, caps would be back at 0
        // and SYM back at its first layout.
        press(c.x, c.y);
        EXPECT_EQ(keyboard_layout, c.layout_after);
        EXPECT_EQ(keyboard_caps, c.caps_after);
        std::vector<region> regions;
        if (c.caps_after == 1.0f) regions.push_back({kCapsHighlight, &highlighted});
        // The background belongs to the layout after the switch, since SYM has already taken
        // effect in the first of the two frames.
        expect_picture(backgrounds[static_cast<int>(c.layout_after)], regions);
        release(c.x, c.y);
        EXPECT_EQ(keyboard_layout, c.layout_after) << "nothing happens on the release";
        EXPECT_EQ(keyboard_caps, c.caps_after);
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(keyboard_typed, 0.0f);
}

TEST_F(Keyboard, TouchesOutsideTheBandsDoNothing) {
    // Row bands are open intervals with 5 pixels between them.
    const float ys[] = {0, 100, 165, 200, 202, 204, 240, 244, 280, 320, 330};
    // The limits themselves do not count: 165 and 200 miss the top row, while 166 and 199 hit it
    // in the shading test.
    for (float y : ys) {
        SCOPED_TRACE(y);
        press(20, y);
        expect_plain(kLettersColour);
        release(20, y);
        expect_plain(kLettersColour);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(keyboard_typed, 0.0f);
    EXPECT_TRUE(card_text_1().empty());
    EXPECT_EQ(keyboard_state, 5.0f);
}

// The value is the number the key stands for, so 7 gives 7, while letters, signs and the space
// give 0. The direction is -1 for DEL and 1 for the other keys listed, including the places where
// no key is drawn.
TEST_F(Keyboard, HandsEveryReleasedKeyToTheCardHook) {
    struct typed_case {
        const char* key;
        float layout;
        float x, y;
        float value;
        float direction;
    } cases[] = {
        {"Q", 0, 20, 180, 0, 1},        {"M", 0, 400, 260, 0, 1},         {"space", 0, 200, 300, 0, 1},
        {"no key right of L", 0, 460, 220, 0, 1}, {"DEL", 0, 430, 260, 0, -1},
        {"7", 1, 300, 180, 7, 1},       {"1", 1, 0, 170, 1, 1},           {"0", 1, 470, 170, 0, 1},
        {"-", 1, 10, 220, 0, 1},        {".", 1, 100, 260, 0, 1},         {"DEL of the digits", 1, 410, 260, 0, -1},
        {"no key right of DEL", 1, 470, 260, 0, 1},
        {"+", 2, 400, 180, 0, 1},       {"byte 128", 2, 300, 220, 0, 1},  {"DEL of the symbols", 2, 410, 260, 0, -1},
    };
    for (const typed_case& c : cases) {
        SCOPED_TRACE(c.key);
        // Clearing the list restarts the numbering of the hook's texts, which is why each case
        // expects "card text 1".
        calls.clear();
        // The old text shows that the hook's answer replaces the card's text and is not appended
        // to it.
        card_text_1() = "before";
        keyboard_layout = c.layout;
        tap(c.x, c.y);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].hook, "empty_text");
        EXPECT_EQ(calls[0].a, c.value);
        EXPECT_EQ(calls[0].b, c.direction);
        EXPECT_STREQ(card_text_1().c_str(), "card text 1");
        EXPECT_STREQ(card_text_2().c_str(), "");
        // The value is not reset between the cases and still reads 1 after each, so it marks that
        // something was typed and does not count the keys.
        EXPECT_EQ(keyboard_typed, 1.0f);
        EXPECT_EQ(keyboard_layout, c.layout) << "typing keeps the layout";
        EXPECT_STREQ(flash_card.at(0).text_1.c_str(), "") << "only the current card is written";
        EXPECT_STREQ(flash_card.at(2).text_1.c_str(), "");
    }
}

TEST_F(Keyboard, ActsOnlyInTheFrameTheFingerIsLifted) {
    // Both frames have the button down, the second with the previous button down as well, and
    // neither types.
    press(20, 180);
    press(20, 180);
    EXPECT_TRUE(calls.empty());
    release(20, 180);
    EXPECT_EQ(calls.size(), 1u);
    release(20, 180);  // both buttons up: the keyboard ignores the pointer
    release(20, 180);
    EXPECT_EQ(calls.size(), 1u);
    expect_plain(kLettersColour);
    // Pressed on one key and lifted on another: the key under the lifted
    // finger is the one typed.
    press(300, 180);
    release(300, 300);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].b, 1.0f);
}

// Screen 7 is the one that sends the text to text_2. DEL takes the same path as a letter: the
// second call's answer replaces the first, which leaves "card text 2".
TEST_F(Keyboard, TheSecondTextReceivesTheKeysOnScreenSeven) {
    screen_number = 7;
    tap(20, 180);
    tap(430, 260);
    EXPECT_STREQ(card_text_2().c_str(), "card text 2");
    EXPECT_STREQ(card_text_1().c_str(), "");
}

// The library's own text hook ignores what the card held: after the letter and after DEL the text
// is "0".
TEST_F(Keyboard, TheLibraryHookGivesTheCardTheTextZero) {
    keyboard_hooks = {&keyboard_hook_zero_a, &keyboard_hook_zero_b, &keyboard_hook_empty_text};
    tap(20, 180);
    EXPECT_STREQ(card_text_1().c_str(), "0");
    card_text_1() = "x";
    tap(430, 260);
    EXPECT_STREQ(card_text_1().c_str(), "0");
    // This is RET after typing, which calls the two number hooks and closes the keyboard but
    // leaves the card's text alone.
    tap(400, 300);
    EXPECT_EQ(keyboard_state, 11.0f);
    EXPECT_STREQ(card_text_1().c_str(), "0");
}

TEST_F(Keyboard, CapsShiftsOneLetterAndIsHighlightedOnTheLetters) {
    press(30, 260);
    EXPECT_EQ(keyboard_caps, 1.0f) << "switched on in the first frame of the press";
    // The highlight is already there in the frame that switches caps on, and it is gone in the
    // frame whose lift uses the shift up, so it is drawn from the value that the touch has just
    // set.
    expect_picture(kLettersColour, {{kCapsHighlight, &highlighted}});
    press(30, 260);
    press(30, 260);
    release(30, 260);
    EXPECT_EQ(keyboard_caps, 1.0f) << "held and lifted: toggled once";
    expect_picture(kLettersColour, {{kCapsHighlight, &highlighted}});

    // A key that is no letter leaves the shift on.
    tap(200, 300);
    tap(430, 260);
    EXPECT_EQ(keyboard_caps, 1.0f);
    // The next letter takes it.
    press(20, 180);
    expect_picture(kLettersColour, {{kCapsHighlight, &highlighted}, {{3, 165, 42, 33}, &shaded}});
    release(20, 180);
    EXPECT_EQ(keyboard_caps, 0.0f);
    expect_plain(kLettersColour);
    // A second letter finds the shift at 0 and leaves it there; a letter clears caps and does not
    // toggle it.
    tap(20, 180);
    EXPECT_EQ(keyboard_caps, 0.0f);
    // The four calls are the space, DEL and the two letters. The caps key itself never reaches the
    // hook.
    EXPECT_EQ(calls.size(), 4u);

    // Pressing caps again switches it off.
    tap(30, 260);
    EXPECT_EQ(keyboard_caps, 1.0f);
    tap(30, 260);
    EXPECT_EQ(keyboard_caps, 0.0f);
    expect_plain(kLettersColour);

    // On the other layouts caps stays on but is not shown.
    tap(30, 260);
    tap(10, 300);
    EXPECT_EQ(keyboard_layout, 1.0f);
    EXPECT_EQ(keyboard_caps, 1.0f);
    // NUM changed the layout on the lift, so one more frame without a touch is run before the new
    // background is looked at.
    release(10, 300);
    expect_plain(kNumColour);
}

TEST_F(Keyboard, SwitchesLayoutsAndDrawsTheirBackgrounds) {
    // The pointer record is still all 0, which shows that the background is drawn without a touch.
    on_screen_keyboard(kKeyboardY);
    expect_plain(kLettersColour);
    // "NUM" acts on the release.
    press(10, 300);
    EXPECT_EQ(keyboard_layout, 0.0f);
    release(10, 300);
    EXPECT_EQ(keyboard_layout, 1.0f);
    // This frame has the button up now and before, so it redraws the keyboard without pressing NUM
    // again.
    release(10, 300);
    expect_plain(kNumColour);
    // "SYM" acts on the press, and only in its first frame.
    press(30, 260);
    EXPECT_EQ(keyboard_layout, 2.0f);
    press(30, 260);
    EXPECT_EQ(keyboard_layout, 2.0f);
    expect_plain(kSymColour);
    release(30, 260);
    EXPECT_EQ(keyboard_layout, 2.0f);
    // Each new press of SYM swaps layouts 1 and 2. The lift in between is needed, because a press
    // that follows a press counts as held.
    press(30, 260);
    EXPECT_EQ(keyboard_layout, 1.0f);
    release(30, 260);
    press(30, 260);
    release(30, 260);
    EXPECT_EQ(keyboard_layout, 2.0f);
    // "NUM" from the symbols goes back to the letters.
    tap(40, 300);
    // NUM leads from layout 0 to 1, but from layout 2 to 0, so it does not simply step to the next
    // layout.
    EXPECT_EQ(keyboard_layout, 0.0f);
    release(40, 300);
    expect_plain(kLettersColour);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(keyboard_typed, 0.0f);
}

TEST_F(Keyboard, DrawsTheBackgroundAtTheGivenHeightButKeepsTheKeysWhereTheyAre) {
    plat_set_clear_colour(0);
    on_screen_keyboard(200.7f);  // truncated to 200
    EXPECT_TRUE(pixel_near(10, 199, 0));
    EXPECT_TRUE(pixel_near(10, 200, kLettersColour));
    // From y = 200 the picture of 160 rows would reach 359, so the screen cuts it off at 319.
    EXPECT_TRUE(pixel_near(479, 319, kLettersColour));
    plat_set_clear_colour(0);
    press(20, 180);
    // The press has drawn the background from y = 160. Clearing again leaves black under the key
    // row, so the shade can be checked by itself: (29 * 89 + 0 * 166) / 255 = 10 in each channel.
    plat_set_clear_colour(0);
    // The keyboard is called directly here because frame() passes a fixed height. The previous
    // button therefore has to be set by hand to make this a held finger.
    touch_state.at(0).prev_button1 = 1;
    on_screen_keyboard(200.0f);
    EXPECT_TRUE(pixel_near(10, 180, shaded(0), 2)) << "the shade lies in the fixed row";
    EXPECT_TRUE(pixel_near(10, 210, kLettersColour));
}

TEST_F(Keyboard, AnUnknownLayoutDrawsSpriteZeroAndTypesTheEmptyKey) {
    keyboard_layout = 3;
    // No layout matches 3, so the sprite number used is 0. SetUp gives that sprite a colour of its
    // own to make it recognisable.
    on_screen_keyboard(kKeyboardY);
    expect_plain(kSpriteZeroColour);
    keyboard_caps = 1;
    press(300, 180);
    expect_plain(kSpriteZeroColour);  // no key width, so no shade, and no caps highlight
    release(300, 180);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, 0.0f);
    EXPECT_EQ(calls[0].b, 1.0f);
    EXPECT_EQ(keyboard_caps, 1.0f) << "the empty key is no letter";
    EXPECT_EQ(keyboard_layout, 3.0f);
}

// State 5 is the one in which touches count. The taps go to a letter, NUM, CAP and RET in turn,
// and the final press stays down to show that no shade appears either. The background and the caps
// highlight are still drawn.
TEST_F(Keyboard, OutsideTheTypingStateTouchesChangeNothing) {
    const float states[] = {0, 4, 11};
    for (float state : states) {
        SCOPED_TRACE(state);
        keyboard_state = state;
        keyboard_caps = 1;
        tap(20, 180);
        tap(10, 300);
        tap(30, 260);
        tap(400, 300);
        press(20, 180);
        EXPECT_EQ(keyboard_state, state);
        EXPECT_EQ(keyboard_layout, 0.0f);
        EXPECT_EQ(keyboard_caps, 1.0f);
        expect_picture(kLettersColour, {{kCapsHighlight, &highlighted}});
        release(20, 180);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(keyboard_typed, 0.0f);
    EXPECT_TRUE(card_text_1().empty());
}

TEST_F(Keyboard, ReturnAfterTypingCallsBothHooksAndCloses) {
    struct return_case {
        float screen;
        float expected_b;
    } cases[] = {{0, 22}, {7, 27}, {3, 22}};
    for (const return_case& c : cases) {
        SCOPED_TRACE(c.screen);
        screen_number = c.screen;
        // RET leaves the state at 11, so it has to be opened again for each case. The layout needs
        // no reset: RET has put it back to 0, where the next taps find Q and NUM.
        keyboard_state = 5;
        // With this title RET would copy the screen's text if nothing had been typed. The letter
        // typed next is what prevents the copy.
        app_state.at(0).title = "Flash Card";
        tap(20, 180);
        tap(10, 300);
        ASSERT_EQ(keyboard_layout, 1.0f);
        tap(30, 260);
        ASSERT_EQ(keyboard_layout, 2.0f);
        // This drops the call made by the letter, so that the two hooks of RET are the first
        // entries.
        calls.clear();
        card_text_1() = "kept";
        card_text_2() = "kept";
        press(450, 300);
        EXPECT_EQ(keyboard_state, 5.0f) << "RET acts on the release";
        release(450, 300);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].hook, "zero_a");
        EXPECT_EQ(calls[0].a, 21.0f);
        EXPECT_EQ(calls[1].hook, "zero_b");
        // Screen 7 passes keyboard_hook_value_b7, which is 27; screens 0 and 3 pass
        // keyboard_hook_value_b, which is 22.
        EXPECT_EQ(calls[1].a, c.expected_b);
        EXPECT_EQ(keyboard_state, 11.0f);
        EXPECT_EQ(keyboard_layout, 0.0f);
        EXPECT_EQ(keyboard_caps, 0.0f);
        EXPECT_STREQ(card_text_1().c_str(), "kept") << "with something typed the screen's text is not copied";
        EXPECT_STREQ(card_text_2().c_str(), "kept");
        // Closed: further touches do nothing.
        tap(20, 180);
        EXPECT_EQ(calls.size(), 2u);
    }
}

// With nothing typed, the title decides. "Flash Card" gets the copy and the second number hook, on
// screen 7 into text_2 and otherwise into text_1. The comparison is case-sensitive, so "flash
// card" gets neither. The first number hook is not called in any of these cases.
TEST_F(Keyboard, ReturnBeforeTypingCopiesTheScreensTextToAFlashCard) {
    struct return_case {
        const char* title;
        float screen;
        const char* text_1;
        const char* text_2;
        bool hook_b;
        float expected_b;
    } cases[] = {
        {"Flash Card", 7, "", "from the screen", true, 27},
        {"Flash Card", 0, "from the screen", "", true, 22},
        {"Tembrel", 7, "", "", false, 0},
        {"flash card", 0, "", "", false, 0},
    };
    for (const return_case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " on screen " + std::to_string(c.screen));
        calls.clear();
        card_text_1() = PlatStr();
        card_text_2() = PlatStr();
        keyboard_state = 5;
        // Layout and caps start at values other than 0, so that the reset by RET can be seen even
        // when no hook runs.
        keyboard_layout = 1;
        keyboard_caps = 1;
        screen_number = c.screen;
        app_state.at(0).title = c.title;
        tap(390, 300);
        EXPECT_EQ(keyboard_state, 11.0f);
        EXPECT_EQ(keyboard_layout, 0.0f);
        EXPECT_EQ(keyboard_caps, 0.0f);
        EXPECT_STREQ(card_text_1().c_str(), c.text_1);
        EXPECT_STREQ(card_text_2().c_str(), c.text_2);
        if (c.hook_b) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].hook, "zero_b");
            EXPECT_EQ(calls[0].a, c.expected_b);
        } else {
            EXPECT_TRUE(calls.empty());
        }
        // RET does not count as typing, so the next case again starts with nothing typed.
        EXPECT_EQ(keyboard_typed, 0.0f);
    }
    EXPECT_STREQ(keyboard_text.c_str(), "from the screen") << "the keyboard never changes the screen's text";
}

TEST_F(Keyboard, TypingWithoutTheCardEndsTheProgram) {
    // The three cards have the indexes 0 to 2, so 3 is the first one past the end. The press reads
    // no card and passes; the lift, which writes the text, ends the program.
    flash_card_index = 3;
    press(20, 180);
    EXPECT_THROW(release(20, 180), ProgramEnded);
    // The first 30 characters are two lines of 15, newline included: the size of the array, 3, and
    // the index that was asked for, also 3.
    EXPECT_EQ(error_log().substr(0, 30), "bounds: [   3]\naccess: [   3]\n");
}

}  // namespace
