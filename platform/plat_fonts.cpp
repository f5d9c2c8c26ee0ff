// Fonts: 32 slots of 256 character cells each. Slot 0 holds the default font,
// drawn at start-up from DejaVu Sans Mono; other slots take font images of
// 16 x 16 cells. Text is drawn in fixed cells, or with each character as wide
// as its ink when kerning is asked for.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_internal.h"

namespace {

constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr int kDefaultFontPixels = 12;

struct Font {
    TextureRef atlas;  // 16 x 16 cells, code c at column c % 16, row c / 16
    int cell_width = 0;
    int cell_height = 0;
    // The ink of each character: first column and width (0 for a blank one).
    int ink_left[256] = {};
    int ink_width[256] = {};
};
// The font slots and the one in use; the display's close or fresh start
// empties them (fonts_reset_all).
struct FontState {
    Font slots[kFontSlots];
    int current = 0;
    // The default font is drawn when slot 0 is first used, not at start-up:
    // rendering its 256 characters would hold up the first frame of a
    // program that may never print a text.
    bool default_due = false;
};
FontState fonts;

// Codes 128..159 as Windows-1252 shows them; 0 where the code page has no character.
const unsigned kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

unsigned character_of_code(int code) {
    if (code < 32 || code == 127) return 0;
    if (code >= 128 && code < 160) return kWindows1252High[code - 128];
    return static_cast<unsigned>(code);  // ASCII and Latin-1 share their numbers with Unicode
}

std::string utf8(unsigned cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Finds each cell's ink from the alpha of an atlas in R, G, B, A bytes.
void measure_ink(Font& f, const unsigned char* rgba, int atlas_width) {
    for (int code = 0; code < 256; ++code) {
        const int cx = (code % 16) * f.cell_width, cy = (code / 16) * f.cell_height;
        int first = -1, last = -1;
        for (int x = 0; x < f.cell_width; ++x) {
            for (int y = 0; y < f.cell_height; ++y) {
                if (rgba[(static_cast<size_t>(cy + y) * atlas_width + cx + x) * 4 + 3] != 0) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        f.ink_left[code] = first < 0 ? 0 : first;
        f.ink_width[code] = first < 0 ? 0 : last - first + 1;
    }
}

bool install_font(int slot, const unsigned char* rgba, int atlas_width, int atlas_height) {
    Font f;
    f.cell_width = atlas_width / 16;
    f.cell_height = atlas_height / 16;
    if (f.cell_width < 1 || f.cell_height < 1) return false;
    measure_ink(f, rgba, atlas_width);
    f.atlas = display_texture_from_rgba(rgba, atlas_width, atlas_height);
    if (!f.atlas) return false;
    fonts.slots[slot] = std::move(f);
    if (slot == 0) fonts.default_due = false;
    return true;
}

// How far the pen moves after a character drawn by its ink: the ink and one
// pixel of space; a blank character takes half a cell.
int ink_advance(const Font& f, int code) {
    if (f.ink_width[code] == 0) return (f.cell_width + 1) / 2;
    return f.ink_width[code] + 1;
}

bool make_default_font() {
    if (!display.open) return false;
    // The font is read whole first: through a file stream, FreeType's many
    // small reads and seeks would each be a system call.
    std::vector<unsigned char> font_bytes;
    TTF_Font* ttf = nullptr;
    if (TTF_WasInit() > 0 && read_host_bytes(kDefaultFontFile, font_bytes) && !font_bytes.empty()) {
        SDL_RWops* in = SDL_RWFromConstMem(font_bytes.data(), static_cast<int>(font_bytes.size()));
        ttf = in != nullptr ? TTF_OpenFontRW(in, 1, kDefaultFontPixels) : nullptr;
    }
    if (ttf == nullptr) {
        std::fprintf(stderr, "tembrel: no default font (%s): %s\n", kDefaultFontFile, TTF_GetError());
        return false;
    }
    // Every character keeps the font's advance; the cell is as high as the
    // tallest character drawn.
    SDL_Surface* glyphs[256] = {};
    int cell_w = 0, cell_h = TTF_FontHeight(ttf);
    TTF_GlyphMetrics32(ttf, 'M', nullptr, nullptr, nullptr, nullptr, &cell_w);
    const SDL_Color white{255, 255, 255, 255};
    for (int code = 0; code < 256; ++code) {
        const unsigned cp = character_of_code(code);
        if (cp == 0 || cp == 0xA0 || TTF_GlyphIsProvided32(ttf, cp) == 0) continue;
        glyphs[code] = TTF_RenderUTF8_Blended(ttf, utf8(cp).c_str(), white);
        if (glyphs[code] != nullptr && glyphs[code]->h > cell_h) cell_h = glyphs[code]->h;
    }
    TTF_CloseFont(ttf);
    bool ok = cell_w > 0 && cell_h > 0;
    SDL_Surface* atlas = ok ? SDL_CreateRGBSurfaceWithFormat(0, cell_w * 16, cell_h * 16, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (atlas != nullptr) {
        SDL_FillRect(atlas, nullptr, 0);
        for (int code = 0; code < 256; ++code) {
            if (glyphs[code] == nullptr) continue;
            SDL_SetSurfaceBlendMode(glyphs[code], SDL_BLENDMODE_NONE);
            SDL_Rect src{0, 0, glyphs[code]->w < cell_w ? glyphs[code]->w : cell_w, glyphs[code]->h};
            SDL_Rect dst{(code % 16) * cell_w, (code / 16) * cell_h, src.w, src.h};
            SDL_BlitSurface(glyphs[code], &src, atlas, &dst);
        }
        std::vector<unsigned char> rgba(static_cast<size_t>(atlas->w) * atlas->h * 4);
        SDL_LockSurface(atlas);
        for (int y = 0; y < atlas->h; ++y) {
            SDL_memcpy(rgba.data() + static_cast<size_t>(y) * atlas->w * 4,
                       static_cast<const unsigned char*>(atlas->pixels) + static_cast<size_t>(y) * atlas->pitch,
                       static_cast<size_t>(atlas->w) * 4);
        }
        SDL_UnlockSurface(atlas);
        ok = install_font(0, rgba.data(), atlas->w, atlas->h);
        SDL_FreeSurface(atlas);
    } else {
        ok = false;
    }
    for (SDL_Surface* g : glyphs) {
        if (g != nullptr) SDL_FreeSurface(g);
    }
    if (!ok) std::fprintf(stderr, "tembrel: the default font could not be made: %s\n", SDL_GetError());
    return ok;
}

const Font& font_in_use() {
    if (fonts.current == 0 && fonts.default_due) {
        fonts.default_due = false;
        make_default_font();
    }
    return fonts.slots[fonts.current];
}

}  // namespace

void fonts_make_default() { fonts.default_due = display.open; }

void fonts_reset_all() {
    fonts = FontState{};
}

void plat_set_font(int font) {
    if (font < 0 || font >= kFontSlots) {
        plat_set_error(7);
        return;
    }
    fonts.current = font;
}

// An empty slot has cells of 0 x 0.
void plat_font_size(float& width, float& height) {
    const Font& f = font_in_use();
    width = f.atlas ? static_cast<float>(f.cell_width) : 0.0f;
    height = f.atlas ? static_cast<float>(f.cell_height) : 0.0f;
}

void plat_print_text(const PlatStr& text, int x, int y, int kerning) {
    const Font& f = font_in_use();
    if (!display.open || !f.atlas || f.atlas->texture == display.current) return;
    const FrameTint tint = blend_tint();
    long long pen = x;
    for (int i = 0; i < text.length; ++i) {
        const int code = static_cast<unsigned char>(text.buf[i]);
        const int cx = (code % 16) * f.cell_width, cy = (code / 16) * f.cell_height;
        if (pen > (1LL << 24)) break;  // far past any target
        if (kerning == 0) {
            const SDL_Rect src{cx, cy, f.cell_width, f.cell_height};
            const SDL_Rect dst{static_cast<int>(pen), y, f.cell_width, f.cell_height};
            frame_copy(f.atlas, tint, &src, dst);
            pen += f.cell_width;
        } else {
            if (f.ink_width[code] > 0) {
                const SDL_Rect src{cx + f.ink_left[code], cy, f.ink_width[code], f.cell_height};
                const SDL_Rect dst{static_cast<int>(pen), y, f.ink_width[code], f.cell_height};
                frame_copy(f.atlas, tint, &src, dst);
            }
            pen += ink_advance(f, code);
        }
    }
}

int plat_text_width(const PlatStr& text, int kerning) {
    const Font& f = font_in_use();
    if (!f.atlas) return 0;
    long long width = 0;
    for (int i = 0; i < text.length; ++i) {
        width += kerning == 0 ? f.cell_width : ink_advance(f, static_cast<unsigned char>(text.buf[i]));
    }
    return width > 0x7fffffff ? 0x7fffffff : static_cast<int>(width);
}

// The image's 16 x 16 cells become the font's characters 0..255, with the
// transparent colour applied. Error 3 for a file that cannot be read, 7 for a
// slot outside 0..31.
int plat_load_font(const PlatStr& file, int font) {
    if (font < 0 || font >= kFontSlots) {
        plat_set_error(7);
        return 0;
    }
    RgbaImage image;
    if (!display.open || !image_read_file(file, image) || image.width < 16 || image.height < 16) {
        plat_set_error(3);
        return 0;
    }
    apply_transparent_colour(image.pixels.data(), image.width * image.height);
    // Only whole cells count: a remainder of columns or rows is cut off. The
    // rows are cut in place, each moving no further than towards the start,
    // so the picture and its texture are the only copies.
    const int cw = image.width / 16, ch = image.height / 16;
    const size_t cells_row = static_cast<size_t>(cw) * 16 * 4;
    for (int y = 1; y < ch * 16 && cw * 16 != image.width; ++y) {
        SDL_memmove(image.pixels.data() + static_cast<size_t>(y) * cells_row,
                    image.pixels.data() + static_cast<size_t>(y) * image.width * 4, cells_row);
    }
    if (!install_font(font, image.pixels.data(), cw * 16, ch * 16)) {
        plat_set_error(3);
        return 0;
    }
    return 1;
}
