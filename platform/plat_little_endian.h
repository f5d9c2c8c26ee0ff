// Little-endian integers in byte buffers, the order of every binary format the
// platform reads or writes: WAV and BMP headers, the resource archives, the
// file channels' 16- and 32-bit values. Built from single bytes, so the host's
// own order and alignment never matter.
//
// It depends on nothing but the C++ standard library: the build-time packer
// in tools/ writes its archives with it too.
#pragma once

#include <cstdint>

// The unsigned value of the 2 or 4 bytes at p.
inline uint32_t plat_le16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}
inline uint32_t plat_le32(const unsigned char* p) { return plat_le16(p) | (plat_le16(p + 2) << 16); }

// Stores the low `bytes` bytes of value at p (1 to 4 of them), the lowest
// first; the bytes after them are left alone.
inline void plat_put_le(unsigned char* p, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}
inline void plat_put_le16(unsigned char* p, uint32_t value) { plat_put_le(p, value, 2); }
inline void plat_put_le32(unsigned char* p, uint32_t value) { plat_put_le(p, value, 4); }

// Appends the low `bytes` bytes of value to a byte string (std::string or a
// vector of bytes), the lowest first.
template <typename Bytes>
void plat_append_le(Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<typename Bytes::value_type>((value >> (8 * i)) & 0xFF));
}
