// The frame's drawing on the back buffer, kept as a list of operations and
// rasterised only when its pixels are needed: when the frame is presented,
// when the back buffer is read, or before a render target is drawn into (a
// sprite of that target drawn earlier in the frame must show what it held
// then). A board that stands still draws the same list every frame; the list
// that made the back buffer's pixels is kept, and a frame whose list is the
// same byte for byte is presented from those pixels without rasterising it
// again.
//
// The list holds everything that decides a pixel: the operation, its
// rectangles, angles, vertices and flips, the blend mode with the colour and
// strength, and for a texture its serial number (a new sprite, a font or a
// picture loaded into an old sprite number is a new texture) and how often it
// has been drawn into (a render target). Drawing on a render target is done at
// once and counts as a change of that target.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "plat.h"
#include "plat_display_internal.h"
#include "plat_test.h"

namespace {

enum class Op : unsigned char { clear, fill, line, copy, copy_part, copy_f, copy_ex_f, geometry };

struct OpList {
    std::vector<unsigned char> bytes;  // the operations in order, each a kind and its values
    std::vector<TextureRef> textures;  // the textures they draw, in the order of use
    size_t bytes_done = 0;             // rasterised up to here
    size_t textures_done = 0;
    void clear() {
        bytes.clear();
        textures.clear();
        bytes_done = 0;
        textures_done = 0;
    }
    bool pending() const { return bytes_done < bytes.size(); }
};

// This frame's drawing on the back buffer.
OpList frame;
// One operation on a render target, drawn at once.
OpList direct;
// The list whose rasterising made the back buffer's pixels, when valid.
std::vector<unsigned char> kept;
bool kept_valid = false;
// What the window's pixels show, for a renderer that keeps them: the frame
// last copied there, with the output size and close box it had.
struct WindowPixels {
    bool valid = false;
    int width = 0;
    int height = 0;
    bool close_box = false;
};
WindowPixels window_pixels;
bool reuse_allowed = true;
int frames_reused = 0;

template <class T>
void put(OpList& list, const T& value) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
    list.bytes.insert(list.bytes.end(), p, p + sizeof value);
}

template <class T>
T take(const unsigned char*& p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

void put_texture(OpList& list, const TextureRef& texture) {
    put(list, texture->serial);
    put(list, texture->edits);
    list.textures.push_back(texture);
}

void put_paint(OpList& list, const FramePaint& paint) {
    put(list, static_cast<int>(paint.mode));
    put(list, paint.r);
    put(list, paint.g);
    put(list, paint.b);
    put(list, paint.a);
}

void put_tint(OpList& list, const FrameTint& tint) {
    put(list, static_cast<int>(tint.mode));
    put(list, tint.alpha);
    put(list, tint.r);
    put(list, tint.g);
    put(list, tint.b);
}

// A clear fills the whole target opaque in the colour 0x00BBGGRR.
void put_clear(OpList& list, int colour) {
    put(list, Op::clear);
    put_paint(list, FramePaint{SDL_BLENDMODE_NONE, static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
                               static_cast<Uint8>((colour >> 16) & 0xFF), 255});
}

bool drawing_on_back_buffer() { return display.back_buffer && display.current == display.back_buffer->texture; }

// The list an operation goes to: the frame's, or for a render target the
// one-operation list drawn at once.
OpList& list_for_current() {
    if (drawing_on_back_buffer()) return frame;
    direct.clear();
    return direct;
}

// Rasterises the list's pending operations on the texture.
void rasterise(OpList& list, SDL_Texture* target) {
    if (!list.pending()) return;
    SDL_Renderer* r = display.renderer;
    SDL_SetRenderTarget(r, target);
    const unsigned char* p = list.bytes.data() + list.bytes_done;
    const unsigned char* end = list.bytes.data() + list.bytes.size();
    while (p < end) {
        const Op op = take<Op>(p);
        SDL_Texture* texture = nullptr;
        if (op == Op::copy || op == Op::copy_part || op == Op::copy_f || op == Op::copy_ex_f || op == Op::geometry) {
            take<std::uint64_t>(p);
            take<std::uint64_t>(p);
            texture = list.textures[list.textures_done++]->texture;
        }
        if (op == Op::clear || op == Op::fill || op == Op::line) {
            const SDL_BlendMode mode = static_cast<SDL_BlendMode>(take<int>(p));
            const Uint8 cr = take<Uint8>(p), cg = take<Uint8>(p), cb = take<Uint8>(p), ca = take<Uint8>(p);
            SDL_SetRenderDrawBlendMode(r, mode);
            SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
        } else if (op != Op::geometry) {
            const SDL_BlendMode mode = static_cast<SDL_BlendMode>(take<int>(p));
            const Uint8 alpha = take<Uint8>(p), cr = take<Uint8>(p), cg = take<Uint8>(p), cb = take<Uint8>(p);
            SDL_SetTextureBlendMode(texture, mode);
            SDL_SetTextureAlphaMod(texture, alpha);
            SDL_SetTextureColorMod(texture, cr, cg, cb);
        }
        switch (op) {
            case Op::clear:
                SDL_RenderClear(r);
                break;
            case Op::fill: {
                const SDL_Rect rect = take<SDL_Rect>(p);
                SDL_RenderFillRect(r, &rect);
                break;
            }
            case Op::line: {
                const SDL_Rect ends = take<SDL_Rect>(p);
                SDL_RenderDrawLine(r, ends.x, ends.y, ends.w, ends.h);
                break;
            }
            case Op::copy: {
                const SDL_Rect dst = take<SDL_Rect>(p);
                SDL_RenderCopy(r, texture, nullptr, &dst);
                break;
            }
            case Op::copy_part: {
                const SDL_Rect src = take<SDL_Rect>(p);
                const SDL_Rect dst = take<SDL_Rect>(p);
                SDL_RenderCopy(r, texture, &src, &dst);
                break;
            }
            case Op::copy_f: {
                const SDL_FRect dst = take<SDL_FRect>(p);
                SDL_RenderCopyF(r, texture, nullptr, &dst);
                break;
            }
            case Op::copy_ex_f: {
                const SDL_FRect dst = take<SDL_FRect>(p);
                const double angle = take<double>(p);
                const SDL_RendererFlip flip = static_cast<SDL_RendererFlip>(take<int>(p));
                SDL_RenderCopyExF(r, texture, nullptr, &dst, angle, nullptr, flip);
                break;
            }
            case Op::geometry: {
                const SDL_BlendMode mode = static_cast<SDL_BlendMode>(take<int>(p));
                const int count = take<int>(p);
                std::vector<SDL_Vertex> vertices(static_cast<size_t>(count));
                std::memcpy(vertices.data(), p, sizeof(SDL_Vertex) * vertices.size());
                p += sizeof(SDL_Vertex) * vertices.size();
                const int index_count = take<int>(p);
                std::vector<int> indices(static_cast<size_t>(index_count));
                std::memcpy(indices.data(), p, sizeof(int) * indices.size());
                p += sizeof(int) * indices.size();
                // The strength rides on the vertex colours; the texture's own
                // modulation stays neutral so that it is not applied twice.
                SDL_SetTextureBlendMode(texture, mode);
                SDL_SetTextureAlphaMod(texture, 255);
                SDL_SetTextureColorMod(texture, 255, 255, 255);
                SDL_RenderGeometry(r, texture, vertices.data(), count, indices.data(), index_count);
                break;
            }
        }
    }
    list.bytes_done = list.bytes.size();
    display_restore_target();
}

// Draws an operation made for the current target: on the back buffer it waits
// in the frame's list; on a render target it is drawn at once, after what the
// frame has pending (which may show that target as it was).
void submit(OpList& list) {
    if (&list == &frame) return;
    frame_flush();
    rasterise(direct, display.current);
    direct.clear();
    draw_note_target_changed();
}

}  // namespace

void frame_fill_rect(const FramePaint& paint, const SDL_Rect& rect) {
    OpList& list = list_for_current();
    put(list, Op::fill);
    put_paint(list, paint);
    put(list, rect);
    submit(list);
}

void frame_draw_line(const FramePaint& paint, int x1, int y1, int x2, int y2) {
    OpList& list = list_for_current();
    put(list, Op::line);
    put_paint(list, paint);
    put(list, SDL_Rect{x1, y1, x2, y2});
    submit(list);
}

void frame_clear(int colour) {
    OpList& list = list_for_current();
    put_clear(list, colour);
    submit(list);
}

void frame_copy(const TextureRef& texture, const FrameTint& tint, const SDL_Rect* src, const SDL_Rect& dst) {
    OpList& list = list_for_current();
    put(list, src != nullptr ? Op::copy_part : Op::copy);
    put_texture(list, texture);
    put_tint(list, tint);
    if (src != nullptr) put(list, *src);
    put(list, dst);
    submit(list);
}

void frame_copy_f(const TextureRef& texture, const FrameTint& tint, const SDL_FRect& dst) {
    OpList& list = list_for_current();
    put(list, Op::copy_f);
    put_texture(list, texture);
    put_tint(list, tint);
    put(list, dst);
    submit(list);
}

void frame_copy_ex_f(const TextureRef& texture, const FrameTint& tint, const SDL_FRect& dst, double angle,
                     SDL_RendererFlip flip) {
    OpList& list = list_for_current();
    put(list, Op::copy_ex_f);
    put_texture(list, texture);
    put_tint(list, tint);
    put(list, dst);
    put(list, angle);
    put(list, static_cast<int>(flip));
    submit(list);
}

void frame_geometry(const TextureRef& texture, SDL_BlendMode mode, const SDL_Vertex* vertices, int count,
                    const int* indices, int index_count) {
    OpList& list = list_for_current();
    put(list, Op::geometry);
    put_texture(list, texture);
    put(list, static_cast<int>(mode));
    put(list, count);
    const unsigned char* v = reinterpret_cast<const unsigned char*>(vertices);
    list.bytes.insert(list.bytes.end(), v, v + sizeof(SDL_Vertex) * static_cast<size_t>(count));
    put(list, index_count);
    const unsigned char* i = reinterpret_cast<const unsigned char*>(indices);
    list.bytes.insert(list.bytes.end(), i, i + sizeof(int) * static_cast<size_t>(index_count));
    submit(list);
}

void frame_flush() {
    if (display.open && frame.pending()) rasterise(frame, display.back_buffer->texture);
}

bool frame_finish() {
    if (!display.open) return false;
    // Nothing of this frame may have reached the back buffer yet: a read of
    // it halfway through has already replaced the kept pixels.
    const bool same = reuse_allowed && kept_valid && frame.bytes_done == 0 && frame.bytes == kept;
    if (same) {
        frame.bytes_done = frame.bytes.size();
        frame.textures_done = frame.textures.size();
        ++frames_reused;
    } else {
        frame_flush();
    }
    return same;
}

bool frame_window_holds(bool frame_kept, int out_w, int out_h, bool close_box) {
    const WindowPixels now{display.software, out_w, out_h, close_box};
    const bool holds = frame_kept && window_pixels.valid && now.valid && window_pixels.width == out_w &&
                       window_pixels.height == out_h && window_pixels.close_box == close_box;
    window_pixels = now;
    return holds;
}

void frame_begin(int clear_colour) {
    kept.swap(frame.bytes);
    kept_valid = display.open;
    frame.clear();
    // The clear belongs to the back buffer even while a render target is in use.
    put_clear(frame, clear_colour);
}

void frame_reset() {
    frame.clear();
    direct.clear();
    kept.clear();
    kept_valid = false;
    frames_reused = 0;
    window_pixels = WindowPixels{};
}

void frame_forget_window() { window_pixels = WindowPixels{}; }

void frame_allow_reuse(bool on) { reuse_allowed = on; }

int plat_test_frames_reused() { return frames_reused; }
