// The little-endian helper every binary format of the platform goes through:
// the byte order, values with the top bit set (never sign-extended), and
// stores that write exactly the bytes asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_little_endian.h"

namespace {

// Each row holds four bytes in memory order, and plat_le16 reads just the first two, so le16 is
// the low half of le32: FE 7F 81 C0 gives 0x7FFE and 0xC0817FFE. A byte of 0x80 or more widened as
// signed would spoil the upper bits.
TEST(LittleEndian, ReadsTheLowestByteFirst) {
    const struct {
        unsigned char bytes[4];
        uint32_t le16, le32;
    } cases[] = {
        {{0x78, 0x56, 0x34, 0x12}, 0x5678u, 0x12345678u},
        {{0x01, 0x00, 0x00, 0x00}, 0x0001u, 0x00000001u},
        {{0x00, 0x00, 0x00, 0x01}, 0x0000u, 0x01000000u},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFu, 0xFFFFFFFFu},
        {{0x00, 0x80, 0x00, 0x80}, 0x8000u, 0x80008000u},
        {{0xFE, 0x7F, 0x81, 0xC0}, 0x7FFEu, 0xC0817FFEu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat_le16(c.bytes), c.le16) << std::hex << c.le32;
        EXPECT_EQ(plat_le32(c.bytes), c.le32) << std::hex << c.le32;
    }
}

TEST(LittleEndian, StoresExactlyTheBytesAskedForAndLeavesTheRest) {
    const uint32_t value = 0xC0817FFEu;
    const unsigned char low_first[4] = {0xFE, 0x7F, 0x81, 0xC0};
    for (int bytes = 1; bytes <= 4; ++bytes) {
        SCOPED_TRACE(bytes);
        // The filler 0xAA matches no byte of the value, so a stray write shows. The value starts
        // at index 1, which leaves a guard byte in front and, even for four bytes, one behind at
        // index 5.
        unsigned char buffer[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        plat_put_le(buffer + 1, value, bytes);
        EXPECT_EQ(buffer[0], 0xAA);
        for (int i = 0; i < bytes; ++i) EXPECT_EQ(buffer[1 + i], low_first[i]) << "byte " << i;
        for (int i = 1 + bytes; i < 6; ++i) EXPECT_EQ(buffer[i], 0xAA) << "byte " << i << " past the value";
    }
}

TEST(LittleEndian, TheFixedWidthStoresAndAppendsAgreeWithTheReads) {
    for (const uint32_t value : {0u, 1u, 0x80u, 0xFFFFu, 0x10000u, 0x12345678u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(value);
        unsigned char stored[4] = {0, 0, 0, 0};
        plat_put_le32(stored, value);
        EXPECT_EQ(plat_le32(stored), value);
        unsigned char half[4] = {0x55, 0x55, 0x55, 0x55};
        // The whole value is passed, upper half included, and just the low 16 bits may land:
        // 0x12345678 reads back as 0x5678, 0x10000 as 0.
        plat_put_le16(half, value);
        EXPECT_EQ(plat_le16(half), value & 0xFFFFu);
        EXPECT_EQ(half[2], 0x55) << "a 16-bit store wrote a third byte";

        // Both containers start with one element, so an append that overwrote instead of adding
        // would miss the size of 5.
        std::string text = "x";
        std::vector<unsigned char> vector = {'x'};
        plat_append_le(text, value, 4);
        plat_append_le(vector, value, 4);
        ASSERT_EQ(text.size(), 5u);
        ASSERT_EQ(vector.size(), 5u);
        for (int i = 0; i < 4; ++i) {
            // Plain char may be signed; without the cast 0xFF could compare as -1 against 255.
            EXPECT_EQ(static_cast<unsigned char>(text[1 + i]), stored[i]) << "byte " << i;
            EXPECT_EQ(vector[1 + i], stored[i]) << "byte " << i;
        }
    }
}

}  // namespace
