// The frame's drawing on the back buffer, kept as a list of operations and
// rasterised only when its pixels are needed: when the frame is presented,
// when the back buffer is read, or before a render target is drawn into (a
// sprite of that target drawn earlier in the frame must show what it held
// then). A board that stands still draws the same list every frame; the list
// that made the back buffer's pixels is kept, and a frame whose list equals it
// operation for operation is presented from those pixels without rasterising
// it again.
//
// An operation holds everything that decides its pixels: its rectangles,
// angles, vertices and flips, the blend mode with the colour and strength,
// and for a texture its serial number (a new sprite, a font or a picture
// loaded into an old sprite number is a new texture) and how often it has
// been drawn into (a render target). Drawing on a render target is done at
// once and counts as a change of that target.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_test.h"

namespace {

// Which pixels a texture holds: another texture has another serial number,
// and every drawing into a render target counts as an edit of it.
struct TextureStamp {
    std::uint64_t serial = 0;
    std::uint64_t edits = 0;
    bool operator==(const TextureStamp&) const = default;
};

TextureStamp stamp_of(const TextureRef& texture) { return TextureStamp{texture->serial, texture->edits}; }

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const IntRect&) const = default;
    SDL_Rect sdl() const { return SDL_Rect{x, y, w, h}; }
};

struct FloatRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const FloatRect&) const = default;
    SDL_FRect sdl() const { return SDL_FRect{x, y, w, h}; }
};

// The whole target filled opaque.
struct ClearOp {
    FramePaint paint;
    bool operator==(const ClearOp&) const = default;
};

struct FillOp {
    FramePaint paint;
    IntRect rect;
    bool operator==(const FillOp&) const = default;
};

struct LineOp {
    FramePaint paint;
    int x1, y1, x2, y2;
    bool operator==(const LineOp&) const = default;
};

// A texture, or the part `src` of it, laid on whole pixels.
struct CopyOp {
    TextureStamp texture;
    FrameTint tint;
    std::optional<IntRect> src;
    IntRect dst;
    bool operator==(const CopyOp&) const = default;
};

struct CopyFloatOp {
    TextureStamp texture;
    FrameTint tint;
    FloatRect dst;
    bool operator==(const CopyFloatOp&) const = default;
};

// Turned by `angle` degrees about the middle of `dst` and flipped.
struct CopyTurnedOp {
    TextureStamp texture;
    FrameTint tint;
    FloatRect dst;
    double angle;
    SDL_RendererFlip flip;
    bool operator==(const CopyTurnedOp&) const = default;
};

// Triangles of the list's vertices and indices from the given places on.
struct GeometryOp {
    TextureStamp texture;
    SDL_BlendMode mode;
    size_t first_vertex;
    int vertex_count;
    size_t first_index;
    int index_count;
    bool operator==(const GeometryOp&) const = default;
};

using FrameOp = std::variant<ClearOp, FillOp, LineOp, CopyOp, CopyFloatOp, CopyTurnedOp, GeometryOp>;

bool same_vertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

// What a list draws: its operations, with the polygons' vertices and indices
// beside them.
struct Drawing {
    std::vector<FrameOp> ops;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    void clear() {
        ops.clear();
        vertices.clear();
        indices.clear();
    }
};

// Two drawings give the same pixels on the same target.
bool same_drawing(const Drawing& a, const Drawing& b) {
    return a.ops == b.ops && a.indices == b.indices &&
           std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), b.vertices.end(), same_vertex);
}

struct OpList {
    Drawing drawing;
    std::vector<TextureRef> textures;  // the textures the operations draw, in the order of use
    size_t ops_done = 0;               // rasterised up to here
    size_t textures_done = 0;
    void clear() {
        drawing.clear();
        textures.clear();
        ops_done = 0;
        textures_done = 0;
    }
    bool pending() const { return ops_done < drawing.ops.size(); }
};

// What the window's pixels show, for a renderer that keeps them: the frame
// last copied there, with the output size and close box it had.
struct WindowPixels {
    bool valid = false;
    int width = 0;
    int height = 0;
    bool close_box = false;
};

struct FrameCache {
    // This frame's drawing on the back buffer.
    OpList frame;
    // One operation on a render target, drawn at once.
    OpList direct;
    // The drawing whose rasterising made the back buffer's pixels, when valid.
    Drawing kept;
    bool kept_valid = false;
    WindowPixels window_pixels;
    int frames_reused = 0;
};
FrameCache cache;
// Off for a run that rasterises every frame anew (--draw-every-frame): the
// run's choice, which outlasts a fresh start of the display.
bool reuse_allowed = true;

FramePaint clear_paint(int colour) {
    return FramePaint{SDL_BLENDMODE_NONE, static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
                      static_cast<Uint8>((colour >> 16) & 0xFF), 255};
}

bool drawing_on_back_buffer() { return display.back_buffer && display.current == display.back_buffer->texture; }

// The list an operation goes to: the frame's, or for a render target the
// one-operation list drawn at once.
OpList& list_for_current() {
    if (drawing_on_back_buffer()) return cache.frame;
    cache.direct.clear();
    return cache.direct;
}

void set_paint(SDL_Renderer* r, const FramePaint& paint) {
    SDL_SetRenderDrawBlendMode(r, paint.mode);
    SDL_SetRenderDrawColor(r, paint.r, paint.g, paint.b, paint.a);
}

void set_tint(SDL_Texture* texture, const FrameTint& tint) {
    SDL_SetTextureBlendMode(texture, tint.mode);
    SDL_SetTextureAlphaMod(texture, tint.alpha);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
}

// Draws one operation of a list with SDL; the textured ones take the list's
// next texture.
struct Rasteriser {
    SDL_Renderer* r;
    OpList& list;

    SDL_Texture* next_texture() { return list.textures[list.textures_done++]->texture; }

    void operator()(const ClearOp& op) {
        set_paint(r, op.paint);
        SDL_RenderClear(r);
    }
    void operator()(const FillOp& op) {
        set_paint(r, op.paint);
        const SDL_Rect rect = op.rect.sdl();
        SDL_RenderFillRect(r, &rect);
    }
    void operator()(const LineOp& op) {
        set_paint(r, op.paint);
        SDL_RenderDrawLine(r, op.x1, op.y1, op.x2, op.y2);
    }
    void operator()(const CopyOp& op) {
        SDL_Texture* texture = next_texture();
        set_tint(texture, op.tint);
        const SDL_Rect dst = op.dst.sdl();
        if (op.src) {
            const SDL_Rect src = op.src->sdl();
            SDL_RenderCopy(r, texture, &src, &dst);
        } else {
            SDL_RenderCopy(r, texture, nullptr, &dst);
        }
    }
    void operator()(const CopyFloatOp& op) {
        SDL_Texture* texture = next_texture();
        set_tint(texture, op.tint);
        const SDL_FRect dst = op.dst.sdl();
        SDL_RenderCopyF(r, texture, nullptr, &dst);
    }
    void operator()(const CopyTurnedOp& op) {
        SDL_Texture* texture = next_texture();
        set_tint(texture, op.tint);
        const SDL_FRect dst = op.dst.sdl();
        SDL_RenderCopyExF(r, texture, nullptr, &dst, op.angle, nullptr, op.flip);
    }
    void operator()(const GeometryOp& op) {
        SDL_Texture* texture = next_texture();
        // The strength rides on the vertex colours; the texture's own
        // modulation stays neutral so that it is not applied twice.
        set_tint(texture, FrameTint{op.mode, 255, 255, 255, 255});
        SDL_RenderGeometry(r, texture, list.drawing.vertices.data() + op.first_vertex, op.vertex_count,
                           list.drawing.indices.data() + op.first_index, op.index_count);
    }
};

// Rasterises the list's pending operations on the texture.
void rasterise(OpList& list, SDL_Texture* target) {
    if (!list.pending()) return;
    SDL_SetRenderTarget(display.renderer, target);
    Rasteriser draw{display.renderer, list};
    for (; list.ops_done < list.drawing.ops.size(); ++list.ops_done) std::visit(draw, list.drawing.ops[list.ops_done]);
    display_restore_target();
}

// Records an operation made for the current target: on the back buffer it
// waits in the frame's list; on a render target it is drawn at once, after
// what the frame has pending (which may show that target as it was).
void submit(OpList& list, const FrameOp& op) {
    list.drawing.ops.push_back(op);
    if (&list == &cache.frame) return;
    frame_flush();
    rasterise(cache.direct, display.current);
    cache.direct.clear();
    draw_note_target_changed();
}

// A textured operation: the texture goes to the list with it.
TextureStamp use_texture(OpList& list, const TextureRef& texture) {
    list.textures.push_back(texture);
    return stamp_of(texture);
}

}  // namespace

void frame_fill_rect(const FramePaint& paint, const SDL_Rect& rect) {
    submit(list_for_current(), FillOp{paint, IntRect{rect.x, rect.y, rect.w, rect.h}});
}

void frame_draw_line(const FramePaint& paint, int x1, int y1, int x2, int y2) {
    submit(list_for_current(), LineOp{paint, x1, y1, x2, y2});
}

void frame_clear(int colour) { submit(list_for_current(), ClearOp{clear_paint(colour)}); }

void frame_copy(const TextureRef& texture, const FrameTint& tint, const SDL_Rect* src, const SDL_Rect& dst) {
    OpList& list = list_for_current();
    std::optional<IntRect> part;
    if (src != nullptr) part = IntRect{src->x, src->y, src->w, src->h};
    submit(list, CopyOp{use_texture(list, texture), tint, part, IntRect{dst.x, dst.y, dst.w, dst.h}});
}

void frame_copy_f(const TextureRef& texture, const FrameTint& tint, const SDL_FRect& dst) {
    OpList& list = list_for_current();
    submit(list, CopyFloatOp{use_texture(list, texture), tint, FloatRect{dst.x, dst.y, dst.w, dst.h}});
}

void frame_copy_ex_f(const TextureRef& texture, const FrameTint& tint, const SDL_FRect& dst, double angle,
                     SDL_RendererFlip flip) {
    OpList& list = list_for_current();
    submit(list, CopyTurnedOp{use_texture(list, texture), tint, FloatRect{dst.x, dst.y, dst.w, dst.h}, angle, flip});
}

void frame_geometry(const TextureRef& texture, SDL_BlendMode mode, const SDL_Vertex* vertices, int count,
                    const int* indices, int index_count) {
    OpList& list = list_for_current();
    Drawing& d = list.drawing;
    const GeometryOp op{use_texture(list, texture), mode, d.vertices.size(), count, d.indices.size(), index_count};
    d.vertices.insert(d.vertices.end(), vertices, vertices + count);
    d.indices.insert(d.indices.end(), indices, indices + index_count);
    submit(list, op);
}

void frame_flush() {
    if (display.open && cache.frame.pending()) rasterise(cache.frame, display.back_buffer->texture);
}

bool frame_finish() {
    if (!display.open) return false;
    OpList& frame = cache.frame;
    // Nothing of this frame may have reached the back buffer yet: a read of
    // it halfway through has already replaced the kept pixels.
    const bool same =
        reuse_allowed && cache.kept_valid && frame.ops_done == 0 && same_drawing(frame.drawing, cache.kept);
    if (same) {
        frame.ops_done = frame.drawing.ops.size();
        frame.textures_done = frame.textures.size();
        ++cache.frames_reused;
    } else {
        frame_flush();
    }
    return same;
}

bool frame_window_holds(bool frame_kept, int out_w, int out_h, bool close_box) {
    const WindowPixels now{display.software, out_w, out_h, close_box};
    const WindowPixels& was = cache.window_pixels;
    const bool holds = frame_kept && was.valid && now.valid && was.width == out_w && was.height == out_h &&
                       was.close_box == close_box;
    cache.window_pixels = now;
    return holds;
}

void frame_begin(int clear_colour) {
    std::swap(cache.kept, cache.frame.drawing);
    cache.kept_valid = display.open;
    cache.frame.clear();
    // The clear belongs to the back buffer even while a render target is in use.
    cache.frame.drawing.ops.push_back(ClearOp{clear_paint(clear_colour)});
}

void frame_reset() { cache = FrameCache{}; }

void frame_forget_window() { cache.window_pixels = WindowPixels{}; }

void frame_allow_reuse(bool on) { reuse_allowed = on; }

int plat_test_frames_reused() { return cache.frames_reused; }
