#include "library/font_text.h"

float font_style_1 = 0, font_style_2 = 0, font_style_3 = 0, font_style_4 = 0, font_style_5 = 0, font_style_6 = 0;
float font_sprite_1 = 0, font_sprite_2 = 0, font_sprite_3 = 0, font_sprite_4 = 0, font_sprite_5 = 0,
      font_sprite_6 = 0;
float font_highlight_sprite_1 = 0, font_highlight_sprite_5 = 0;

namespace {

// A line of a question-and-answer card starts with exactly "Q:" or "A:".
bool question_or_answer(const PlatStr& text) {
    const PlatStr start = plat_substring(text, 0, 2);
    return start.equals_cstr("Q:") || start.equals_cstr("A:");
}

struct style_row {
    const float* number;
    const float* sprite;
    float factor;
};

const style_row style_rows[] = {
    {&font_style_1, &font_sprite_1, 0.5f},  {&font_style_2, &font_sprite_2, 0.75f},
    {&font_style_3, &font_sprite_3, 0.9f},  {&font_style_4, &font_sprite_4, 0.95f},
    {&font_style_5, &font_sprite_5, 0.75f}, {&font_style_6, &font_sprite_6, 0.6f},
};

}  // namespace

float draw_font_text_line(const PlatStr& text, float x, float y, float width, float /*spare*/, float style,
                          float align) {
    const bool highlighted = question_or_answer(text);
    plat_set_font(plat_trunc(style));
    float cell_width = 0, cell_height = 0;
    plat_font_size(cell_width, cell_height);

    // The first style whose number matches decides the strip and how far
    // each character moves on.
    float sprite = font_sprite_1;
    float factor = 1.0f;
    for (const style_row& row : style_rows) {
        if (style == *row.number) {
            sprite = *row.sprite;
            factor = row.factor;
            break;
        }
    }
    const float advance = cell_width * factor;
    const float length = static_cast<float>(text.length);

    const float last = length - 1.0f;
    for (float i = 0.0f; i <= last; i = i + 1.0f) {
        // Styles 1 and 5 choose per character, the highlight for the "Q:" or
        // "A:" at the start; style 5's choice stands when both numbers match.
        float char_sprite = sprite;
        const bool lead = i < 2.0f && highlighted;
        if (style == font_style_1) char_sprite = lead ? font_highlight_sprite_1 : font_sprite_1;
        if (style == font_style_5) char_sprite = lead ? font_highlight_sprite_5 : font_sprite_5;

        const int frame = plat_char_code(plat_substring(text, plat_trunc(i), 1));
        float char_x;
        if (align == 1.0f) {
            const float step = i * advance;
            char_x = x + step;
        } else {
            const float half_width = width * 0.5f;
            const float centre = x + half_width;
            const float line_width = length * advance;
            const float half_line = line_width * 0.5f;
            const float start = centre - half_line;
            const float step = i * advance;
            char_x = start + step;
        }
        plat_draw_anim_frame(plat_trunc(char_sprite), frame, plat_trunc(char_x), plat_trunc(y));
    }
    return 0.0f;
}

float draw_wrapped_text(const PlatStr& text, float x, float y, float line_chars, float width, float spare,
                        float spacing, float draw, float style) {
    float count = 0.0f;
    plat_set_font(plat_trunc(style));
    float cell_width = 0, cell_height = 0;
    plat_font_size(cell_width, cell_height);
    const float line_height = cell_height * 0.825f;

    // Lines hold whole characters, at least one: with fewer the search for a
    // break could never move on.
    int most = plat_trunc(line_chars);
    if (most < 1) most = 1;

    // A blank after every hyphen lets a hyphenated word break after it.
    PlatStr rest = plat_replace_all(text, PlatStr("-"), PlatStr("- "));
    float line_y = y;
    while (rest.length != 0) {
        if (rest.length <= most) {
            if (draw > 0.0f) draw_font_text_line(rest, x, line_y, width, spare, style, 2.0f);
            rest = PlatStr();
            count = count + 1.0f;
            continue;
        }
        const int length = rest.length;
        int p = most;
        while (p >= 1 && !plat_substring(rest, p, 1).equals_cstr(" ")) --p;
        // Where the search found a blank the line ends before it and the blank
        // is dropped; a word longer than a line is broken hard after
        // line_chars characters and goes on in the next line.
        const int shown = p >= 1 ? p : most;
        const int next = p >= 1 ? p + 1 : most;
        if (draw > 0.0f) draw_font_text_line(plat_substring(rest, 0, shown), x, line_y, width, spare, style, 2.0f);
        const float step = line_height / spacing;
        line_y = line_y + step;
        rest = plat_substring(rest, next, length - shown);
        count = count + 1.0f;
    }
    return count;
}
