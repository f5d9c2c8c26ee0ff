// The decoder of the data pool's pixel text into sprites.
#include "app/pixel_sprite.h"

#include <cstdint>

int hex_to_int(const PlatStr& text) {
    uint32_t r = 0;
    for (int i = 0; i < text.length; ++i) {
        const int code = static_cast<unsigned char>(text.buf[i]);
        int v = code - 48;
        if (v > 9) v = code - 55;
        r = (r << 4) | (static_cast<uint32_t>(v) & 15u);
    }
    return static_cast<int32_t>(r);
}

float sprite_from_data(int sprite) {
    PlatArr<int> pixels;
    try {
        int s = sprite;
        if (s < 0) {
            s = plat_free_sprite_slot();
            if (s < 0) throw PlatStr("Unable to get a sprite handle");
        }
        const int w = plat_data_read_int();
        const int h = plat_data_read_int();
        if (w <= 0 || h <= 0) throw PlatStr("Sprite width and/or height is invalid");
        // Any product beyond 32 bits is too large, also one whose wrapped value
        // would look positive and give a smaller pixel array than the picture.
        const int64_t count = static_cast<int64_t>(w) * static_cast<int64_t>(h);
        if (count > INT32_MAX) throw PlatStr("Sprite width and/or height is too large");
        // The platform makes no sprite with a longer side or more pixels;
        // sizing the pixels first would allocate and clear them all for nothing.
        if (w > plat_max_sprite_side || h > plat_max_sprite_side || count > plat_max_sprite_pixels) {
            throw PlatStr("Sprite width and/or height is too large");
        }
        pixels.dim(static_cast<int>(count), 0, 0, 0);
        int i = 0;
        for (;;) {
            const PlatStr line = plat_data_read_text();
            if (line.equals_cstr("--------")) break;
            if (line.length < 8) throw PlatStr("A line has an invalid number of characters");
            int pos = 0;
            while (pos < line.length) {
                if (line.buf[pos] == '*') {
                    const int run = hex_to_int(plat_substring(line, pos + 1, 4));
                    const int value = hex_to_int(plat_substring(line, pos + 5, 8));
                    if (run > 0) {
                        for (int k = 0; k < run; ++k) pixels.at(i + k, 0) = value;
                        i += run;
                    }
                    pos += 13;
                } else {
                    pixels.at(i, 0) = hex_to_int(plat_substring(line, pos, 8));
                    i += 1;
                    pos += 8;
                }
            }
        }
        if (plat_sprite_from_pixels(pixels, s, w, h) == 0) throw PlatStr("Unable TO convert DATA TO a sprite");
        pixels.dim(0, 0, 0, 0);
        return static_cast<float>(s);
    } catch (const PlatStr&) {
        // The message is dropped: a picture that cannot be made is only -1.
        pixels.dim(0, 0, 0, 0);
        return -1;
    }
}
