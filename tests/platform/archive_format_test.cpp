// The resource archive's format as its reader and the packer share it: the
// bytes of a header and a table entry, the size bound an entry must keep, and
// the rule that tells an entry name from a path that could lead elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_archive_format.h"

namespace {

TEST(ArchiveFormat, HeaderAndEntryBytesStandWhereTheReaderLooks) {
    std::string header;
    plat_archive_append_header(header, 0x0102u, 0xA0B0C0D0u);
    // Numbers are stored low byte first, so 0x0102 becomes 02 01 00 00. The explicit length of 16
    // keeps the zero bytes, at the first of which a string built from the bare literal would stop.
    EXPECT_EQ(header, std::string("TMBRARC1\x02\x01\x00\x00\xD0\xC0\xB0\xA0", 16));
    ASSERT_EQ(header.size(), plat_archive_header_size);

    // The table starts with a byte of its own, which shows that an entry is added behind what is
    // there.
    std::vector<unsigned char> table = {0xEE};
    const PlatArchiveFields fields{0x01020304u, 5u, 0x00060000u, 0xA0B0C0D0u};
    plat_archive_append_entry(table, "ab", fields);
    // After the 0xEE come a two-byte name length, the name without a terminator and four fields of
    // four bytes: 2 + 2 + 16 = 20 bytes.
    const std::vector<unsigned char> expected = {0xEE, 0x02, 0x00, 'a',  'b',  0x04, 0x03, 0x02, 0x01, 0x05, 0x00,
                                                 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0xD0, 0xC0, 0xB0, 0xA0};
    EXPECT_EQ(table, expected);
    EXPECT_EQ(plat_archive_entry_size(2), table.size() - 1);

    // The fields begin past the 0xEE, the name length and the two bytes of the name.
    const PlatArchiveFields read = plat_archive_read_fields(table.data() + 1 + plat_archive_name_length_size + 2);
    EXPECT_EQ(read.offset, fields.offset);
    EXPECT_EQ(read.packed_size, fields.packed_size);
    EXPECT_EQ(read.unpacked_size, fields.unpacked_size);
    EXPECT_EQ(read.checksum, fields.checksum);
}

// Each packed byte may stand for at most 256 unpacked ones, so 1 gives 256 but not 257, and 0
// gives only 0. The limit on the unpacked size holds separately: one byte over it is refused even
// when nothing is compressed.
TEST(ArchiveFormat, AnEntryKeepsTheUnpackedLimitAndTheExpansionBound) {
    const uint64_t most = plat_archive_max_unpacked_size;
    const struct {
        uint64_t unpacked, packed;
        bool allowed;
    } cases[] = {
        {0, 0, true},
        {1, 0, false},
        {256, 1, true},
        {257, 1, false},
        {256 * 1000, 1000, true},
        {256 * 1000 + 1, 1000, false},
        {most, most / 256, true},
        {most, most / 256 - 1, false},
        {most, most, true},
        {most + 1, most + 1, false},
        {0xFFFFFFFFu, 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat_archive_sizes_allowed(c.unpacked, c.packed), c.allowed) << c.unpacked << " from " << c.packed;
    }
}

// Both slashes separate segments, and an accepted name comes back with forward ones. A segment
// that is empty, "." or ".." refuses the whole path, while "..." and "a..b" are ordinary names.
TEST(ArchiveFormat, OnlyRelativePathsOfPlainSegmentsAreNames) {
    const struct {
        std::string bytes;
        std::string name;  // empty: not a name
    } cases[] = {
        {"title.png", "title.png"},
        {"Media/title.png", "Media/title.png"},
        {"Media\\sub\\title.png", "Media/sub/title.png"},
        {"...", "..."},
        {".hidden/a..b", ".hidden/a..b"},
        {"", ""},
        {"/Media/title.png", ""},
        {"\\Media", ""},
        {"Media/", ""},
        {"Media//title.png", ""},
        {"Media\\/title.png", ""},
        {".", ""},
        {"..", ""},
        {"Media/../../etc", ""},
        {"Media\\..\\x", ""},
        {"./x", ""},
        {std::string("a\0b", 3), ""},
        {std::string("ab\0", 3), ""},
    };
    for (const auto& c : cases) {
        // The size goes along with the pointer so that a zero byte inside or at the end is seen
        // and refused.
        EXPECT_EQ(plat_archive_entry_name(c.bytes.data(), c.bytes.size()), c.name) << "\"" << c.bytes << "\"";
    }
}

}  // namespace
