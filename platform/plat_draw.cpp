// Drawing on the back buffer or the current render target: the blend value,
// rectangles, lines, sprites (plain, stretched, turned, zoomed, animation
// frames), polygon batches, sprites from pixels, and render targets.
#include <SDL.h>

#include <cmath>
#include <vector>

#include "plat.h"
#include "plat_display_internal.h"

namespace {

// How drawing colours its pixels (plat_set_alpha): opaque at 0, else blended
// by the strength, additively for a value above 0.
struct BlendState {
    float value = 0.0f;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;  // for fills, lines and untextured polygons
    Uint8 strength = 255;
    bool opaque = true;
};

// What the program set for its drawing; a fresh start of the display resets
// it (draw_settings_reset).
struct DrawSettings {
    BlendState blend;
    int transparent_colour = -1;  // as set: -1 or any value outside 0..0xFFFFFF is none
};
DrawSettings settings;

struct RenderTarget {
    TextureRef texture;
};

// The polygon batch being built between plat_poly_begin and plat_poly_end.
struct PolyVertex {
    float x, y, u, v;
    int colour;
};
struct PolyBatch {
    bool open = false;
    int sprite = -1;
    int mode = 0;
    std::vector<PolyVertex> vertices;
};

// The textures drawing holds; emptied when the display closes or starts
// afresh (draw_reset_all).
struct DrawState {
    SpriteSlot sprites[kSpriteSlots];
    RenderTarget targets[kRenderTargets];
    PolyBatch batch;
    // Untextured polygons are drawn with a plain white texture tinted by their
    // vertex colours: SDL's software renderer draws an untextured
    // rectangle-shaped batch as a plain fill and loses additive blending on
    // the way.
    TextureRef white_texture;
};
DrawState draw;

bool drawable(const SpriteSlot* s) {
    // A texture never draws into itself: drawing the current target's own
    // sprite is skipped.
    return display.open && s != nullptr && s->texture && s->texture->texture != display.current;
}

Uint8 channel(int colour, int shift) { return static_cast<Uint8>((colour >> shift) & 0xFF); }

}  // namespace

PlatTexture::~PlatTexture() {
    // The renderer destroys its textures itself when it goes.
    if (texture != nullptr && display.renderer != nullptr) SDL_DestroyTexture(texture);
}

TextureRef display_texture_from_pixels(const void* pixels, Uint32 format, int pitch, int width, int height,
                                       bool keyed) {
    if (!display.open || width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<long long>(width) * height > kMaxImagePixels) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (t == nullptr) return nullptr;
    // A strip of rows at a time goes from the pixels into the texture: the
    // texture is the only other full-size copy of the picture.
    constexpr int kStripPixels = 1 << 16;
    const int rows = width >= kStripPixels ? 1 : kStripPixels / width;
    std::vector<Uint32> strip(static_cast<size_t>(width) * (rows < height ? rows : height));
    for (int y = 0; y < height; y += rows) {
        const int n = rows < height - y ? rows : height - y;
        const SDL_Rect area{0, y, width, n};
        const bool converted = SDL_ConvertPixels(width, n, format, static_cast<const Uint8*>(pixels) + static_cast<size_t>(y) * pitch,
                                                 pitch, SDL_PIXELFORMAT_ARGB8888, strip.data(), width * 4) == 0;
        if (converted && keyed) apply_transparent_colour_argb(strip.data(), static_cast<size_t>(width) * n);
        if (!converted || SDL_UpdateTexture(t, &area, strip.data(), width * 4) != 0) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<PlatTexture>(t, width, height);
}

TextureRef display_texture_from_rgba(const unsigned char* rgba, int width, int height) {
    return display_texture_from_pixels(rgba, SDL_PIXELFORMAT_RGBA32, width * 4, width, height, false);
}

TextureRef display_target_texture(int width, int height) {
    if (!display.open || width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (t == nullptr) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(display.renderer, t);
    SDL_SetRenderDrawBlendMode(display.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, 0);
    SDL_RenderClear(display.renderer);
    display_restore_target();
    return std::make_shared<PlatTexture>(t, width, height);
}

SpriteSlot* sprite_slot(int n) {
    if (n < 0 || n >= kSpriteSlots || !draw.sprites[n].texture) return nullptr;
    return &draw.sprites[n];
}

bool sprite_store(int n, TextureRef texture, int frame_width, int frame_height) {
    if (n < 0 || n >= kSpriteSlots || !texture) return false;
    draw.sprites[n].texture = std::move(texture);
    draw.sprites[n].frame_width = frame_width;
    draw.sprites[n].frame_height = frame_height;
    return true;
}

void apply_transparent_colour(unsigned char* rgba, int pixel_count) {
    const int key = settings.transparent_colour;
    if (key < 0 || key > 0xFFFFFF) return;
    const unsigned char r = channel(key, 0);
    const unsigned char g = channel(key, 8);
    const unsigned char b = channel(key, 16);
    for (int i = 0; i < pixel_count; ++i) {
        unsigned char* p = rgba + static_cast<size_t>(i) * 4;
        if (p[0] == r && p[1] == g && p[2] == b) p[0] = p[1] = p[2] = p[3] = 0;
    }
}

void apply_transparent_colour_argb(Uint32* argb, size_t pixel_count) {
    const int key = settings.transparent_colour;
    if (key < 0 || key > 0xFFFFFF) return;
    const Uint32 pixel = (static_cast<Uint32>(channel(key, 0)) << 16) | (static_cast<Uint32>(channel(key, 8)) << 8) |
                         channel(key, 16);
    for (size_t i = 0; i < pixel_count; ++i) {
        if ((argb[i] & 0xFFFFFFu) == pixel) argb[i] = 0;
    }
}

void draw_reset_all() {
    draw = DrawState{};
    frame_reset();
    display.current_target = -1;
    display.current = display.back_buffer ? display.back_buffer->texture : nullptr;
    display_restore_target();
}

void draw_settings_reset() { settings = DrawSettings{}; }

FrameTint blend_tint(Uint8 r, Uint8 g, Uint8 b) {
    const BlendState& blend = settings.blend;
    return FrameTint{blend.opaque ? SDL_BLENDMODE_BLEND : blend.mode, blend.strength, r, g, b};
}

FramePaint blend_paint(int colour) {
    const BlendState& blend = settings.blend;
    return FramePaint{blend.mode, channel(colour, 0), channel(colour, 8), channel(colour, 16), blend.strength};
}

void draw_note_target_changed() {
    const int target = display.current_target;
    if (target >= 0 && target < kRenderTargets && draw.targets[target].texture) ++draw.targets[target].texture->edits;
}

// ---------------------------------------------------------------------------
// Blending, rectangles, lines
// ---------------------------------------------------------------------------

void plat_set_alpha(float a) {
    BlendState& blend = settings.blend;
    blend.value = a;
    if (a == 0.0f || std::isnan(a)) {
        blend.opaque = true;
        blend.mode = SDL_BLENDMODE_NONE;
        blend.strength = 255;
        return;
    }
    const float magnitude = std::fabs(a) > 1.0f ? 1.0f : std::fabs(a);
    int strength = static_cast<int>(magnitude * 255.0f);
    if (strength < 1) strength = 1;
    blend.opaque = false;
    blend.mode = a < 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
    blend.strength = static_cast<Uint8>(strength);
}

void plat_fill_rect(int x, int y, int width, int height, int colour) {
    if (!display.open || width == 0 || height == 0) return;
    // A negative size reaches left of x or above y; 64-bit sums keep extreme
    // values from wrapping.
    long long x0 = x, y0 = y, w = width, h = height;
    if (w < 0) {
        x0 += w;
        w = -w;
    }
    if (h < 0) {
        y0 += h;
        h = -h;
    }
    // Clip to a generous area around any target so the numbers stay in range.
    const long long lo = -(1LL << 20), hi = 1LL << 20;
    long long x1 = x0 + w, y1 = y0 + h;
    if (x0 < lo) x0 = lo;
    if (y0 < lo) y0 = lo;
    if (x1 > hi) x1 = hi;
    if (y1 > hi) y1 = hi;
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    frame_fill_rect(blend_paint(colour), r);
}

void plat_draw_line(int x1, int y1, int x2, int y2, int colour) {
    if (!display.open) return;
    frame_draw_line(blend_paint(colour), x1, y1, x2, y2);
}

// ---------------------------------------------------------------------------
// Sprites
// ---------------------------------------------------------------------------

void plat_draw_sprite(int sprite, int x, int y) {
    SpriteSlot* s = sprite_slot(sprite);
    if (!drawable(s)) return;
    const SDL_Rect dst{x, y, s->texture->width, s->texture->height};
    frame_copy(s->texture, blend_tint(), nullptr, dst);
}

// A negative width or height mirrors the sprite into the area left of x or
// above y.
void plat_draw_sprite_stretched(int sprite, int x, int y, int width, int height) {
    SpriteSlot* s = sprite_slot(sprite);
    if (!drawable(s) || width == 0 || height == 0) return;
    int flip = SDL_FLIP_NONE;
    SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
    if (width < 0) {
        dst.x += dst.w;
        dst.w = -dst.w;
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (height < 0) {
        dst.y += dst.h;
        dst.h = -dst.h;
        flip |= SDL_FLIP_VERTICAL;
    }
    if (flip == SDL_FLIP_NONE) {
        frame_copy_f(s->texture, blend_tint(), dst);
    } else {
        frame_copy_ex_f(s->texture, blend_tint(), dst, 0.0, static_cast<SDL_RendererFlip>(flip));
    }
}

void plat_draw_sprite_rotated(int sprite, int x, int y, float angle) { plat_draw_sprite_rotozoom(sprite, x, y, angle, 1.0f); }

// Turned counter-clockwise on the screen for a positive angle (y grows
// downwards), scaled by zoom, both about the centre that the unturned,
// unscaled sprite would have with its top-left corner at x, y. A negative zoom
// turns the picture by a further half turn.
void plat_draw_sprite_rotozoom(int sprite, int x, int y, float angle, float zoom) {
    SpriteSlot* s = sprite_slot(sprite);
    if (!drawable(s) || zoom == 0.0f || !std::isfinite(zoom) || !std::isfinite(angle)) return;
    const float w = static_cast<float>(s->texture->width);
    const float h = static_cast<float>(s->texture->height);
    const float cx = static_cast<float>(x) + w * 0.5f;
    const float cy = static_cast<float>(y) + h * 0.5f;
    const float z = std::fabs(zoom);
    const SDL_FRect dst{cx - w * z * 0.5f, cy - h * z * 0.5f, w * z, h * z};
    const SDL_RendererFlip flip =
        zoom < 0 ? static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL) : SDL_FLIP_NONE;
    // SDL turns clockwise for positive angles.
    frame_copy_ex_f(s->texture, blend_tint(), dst, -static_cast<double>(angle), flip);
}

// Frames are cut from the sprite row by row, each frame_width x frame_height of
// the loaded animation (the whole sprite is frame 0 of a sprite not cut).
void plat_draw_anim_frame(int sprite, int frame, int x, int y) {
    SpriteSlot* s = sprite_slot(sprite);
    if (!drawable(s) || frame < 0) return;
    const int tw = s->texture->width, th = s->texture->height;
    const int fw = s->frame_width > 0 ? s->frame_width : tw;
    const int fh = s->frame_height > 0 ? s->frame_height : th;
    const int per_row = tw / fw, rows = th / fh;
    if (per_row < 1 || rows < 1 || frame >= per_row * rows) return;
    const SDL_Rect src{(frame % per_row) * fw, (frame / per_row) * fh, fw, fh};
    const SDL_Rect dst{x, y, fw, fh};
    frame_copy(s->texture, blend_tint(), &src, dst);
}

void plat_set_transparent_colour(int colour) { settings.transparent_colour = colour; }

int plat_sprite_from_pixels(PlatArr<int>& pixels, int sprite, int width, int height) {
    if (!display.open || sprite < 0 || sprite >= kSpriteSlots || width < 1 || height < 1 || width > kMaxImageSide ||
        height > kMaxImageSide || pixels.data == nullptr) {
        return 0;
    }
    auto extent = [](int n) { return static_cast<long long>(n > 1 ? n : 1); };
    const long long available = static_cast<long long>(pixels.size0) * extent(pixels.size1) * extent(pixels.size2) *
                                extent(pixels.size3);
    const long long count = static_cast<long long>(width) * height;
    if (count > kMaxImagePixels || available < count || count > pixels.capacity) return 0;
    // The elements are 0xAABBGGRR as 32-bit numbers, SDL's ABGR8888; they go
    // into the texture strip by strip, the program's array left as it is.
    TextureRef t = display_texture_from_pixels(pixels.data, SDL_PIXELFORMAT_ABGR8888, width * 4, width, height, true);
    if (!t) return 0;
    sprite_store(sprite, std::move(t));
    return 1;
}

int plat_free_sprite_slot() {
    for (int n = 0; n < kSpriteSlots; ++n) {
        if (!draw.sprites[n].texture) return n;
    }
    return -1;
}

void plat_sprite_size(int sprite, float& width, float& height) {
    const SpriteSlot* s = sprite_slot(sprite);
    width = s != nullptr ? static_cast<float>(s->texture->width) : 0.0f;
    height = s != nullptr ? static_cast<float>(s->texture->height) : 0.0f;
}

// ---------------------------------------------------------------------------
// Polygon batches
// ---------------------------------------------------------------------------

void plat_poly_begin(int sprite, int mode) {
    PolyBatch& batch = draw.batch;
    if (batch.open) plat_poly_end();  // a batch left open is drawn, not lost
    batch.open = true;
    batch.sprite = sprite;
    batch.mode = mode;
    batch.vertices.clear();
}

void plat_poly_vertex(float x, float y, float u, float v, int colour) {
    PolyBatch& batch = draw.batch;
    if (!batch.open || static_cast<int>(batch.vertices.size()) >= kMaxBatchVertices) return;
    batch.vertices.push_back({x, y, u, v, colour});
}

void plat_poly_end() {
    PolyBatch& batch = draw.batch;
    const BlendState& blend = settings.blend;
    if (!batch.open) return;
    batch.open = false;
    const int n = static_cast<int>(batch.vertices.size());
    if (!display.open || n < 3 || batch.mode < 0 || batch.mode > 2) return;
    std::vector<int> indices;
    if (batch.mode == 0) {  // fan about the first vertex
        for (int i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {0, i, i + 1});
    } else if (batch.mode == 1) {  // separate triangles; an incomplete last one is dropped
        for (int i = 0; i + 2 < n; i += 3) indices.insert(indices.end(), {i, i + 1, i + 2});
    } else {  // strip
        for (int i = 0; i + 2 < n; ++i) indices.insert(indices.end(), {i, i + 1, i + 2});
    }
    // An empty sprite number draws the shape untextured in its vertex colours.
    SpriteSlot* s = batch.sprite == -1 ? nullptr : sprite_slot(batch.sprite);
    const bool textured = s != nullptr;
    if (textured && !drawable(s)) return;
    if (!textured && !draw.white_texture) {
        const unsigned char white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        draw.white_texture = display_texture_from_rgba(white, 2, 2);
        if (!draw.white_texture) return;
    }
    const TextureRef& t = textured ? s->texture : draw.white_texture;
    const SDL_BlendMode mode = blend.opaque ? SDL_BLENDMODE_BLEND : blend.mode;
    const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
    // Untextured, the white texture is laid over the batch's bounding box.
    float min_x = batch.vertices[0].x, max_x = min_x, min_y = batch.vertices[0].y, max_y = min_y;
    for (const PolyVertex& p : batch.vertices) {
        min_x = p.x < min_x ? p.x : min_x;
        max_x = p.x > max_x ? p.x : max_x;
        min_y = p.y < min_y ? p.y : min_y;
        max_y = p.y > max_y ? p.y : max_y;
    }
    auto span = [](float v, float lo, float hi) { return hi > lo ? (v - lo) / (hi - lo) : 0.5f; };
    std::vector<SDL_Vertex> vs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const PolyVertex& p = batch.vertices[static_cast<size_t>(i)];
        const SDL_FPoint uv = textured ? SDL_FPoint{p.u / tw, p.v / th}
                                       : SDL_FPoint{span(p.x, min_x, max_x), span(p.y, min_y, max_y)};
        vs[static_cast<size_t>(i)] = SDL_Vertex{
            {p.x, p.y}, {channel(p.colour, 0), channel(p.colour, 8), channel(p.colour, 16), blend.strength}, uv};
    }
    // SDL's software renderer draws two uniformly coloured triangles that form
    // an upright rectangle as a rectangle copy that can mirror the texture but
    // not turn it. When an upright edge runs across the texture, the picture is
    // turned, and the triangles are drawn one at a time so that none pairs up.
    bool turned = false;
    for (size_t k = 0; textured && k + 2 < indices.size(); k += 3) {
        for (int e = 0; e < 3; ++e) {
            const PolyVertex& a = batch.vertices[static_cast<size_t>(indices[k + static_cast<size_t>(e)])];
            const PolyVertex& b = batch.vertices[static_cast<size_t>(indices[k + static_cast<size_t>((e + 1) % 3)])];
            if ((a.x == b.x && a.u != b.u) || (a.y == b.y && a.v != b.v)) turned = true;
        }
    }
    if (!turned) {
        frame_geometry(t, mode, vs.data(), n, indices.data(), static_cast<int>(indices.size()));
        return;
    }
    const int one_triangle[3] = {0, 1, 2};
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        const SDL_Vertex corners[3] = {vs[static_cast<size_t>(indices[k])], vs[static_cast<size_t>(indices[k + 1])],
                                       vs[static_cast<size_t>(indices[k + 2])]};
        frame_geometry(t, mode, corners, 3, one_triangle, 3);
    }
}

// ---------------------------------------------------------------------------
// Render targets
// ---------------------------------------------------------------------------

// The target draws into a fresh transparent texture that the sprite number
// then shows; a sprite made earlier from the same target keeps its picture.
void plat_create_render_target(int target, int sprite, int width, int height) {
    if (!display.open || target < 0 || target >= kRenderTargets || sprite < 0 || sprite >= kSpriteSlots) return;
    TextureRef t = display_target_texture(width, height);
    if (!t) return;
    draw.targets[target].texture = t;
    sprite_store(sprite, t);
    if (display.current_target == target) {
        display.current = t->texture;
        display_restore_target();
    }
}

// -1 is the screen; a target number without a target leaves drawing where it is.
void plat_use_render_target(int target) {
    if (!display.open) return;
    if (target == -1) {
        display.current_target = -1;
        display.current = display.back_buffer->texture;
    } else if (target >= 0 && target < kRenderTargets && draw.targets[target].texture) {
        display.current_target = target;
        display.current = draw.targets[target].texture->texture;
    } else {
        return;
    }
    display_restore_target();
}
