// The resource archive's format, the one place both its reader (the platform,
// plat_archives.cpp) and its writer (the packer, tools/resource_archive) take
// it from. Integers are unsigned and little-endian:
//
//   offset  size  field
//   0       8     magic "TMBRARC1"
//   8       4     entry count n
//   12      4     table size t, in bytes
//   16      t     the table: n entries one after the other, each
//                   2  name length l, 1..512
//                   l  name: the entry's device path below the root, its
//                      segments separated by "/" ("Media/title.png")
//                   4  data offset, from the start of the archive
//                   4  packed size
//                   4  unpacked size, at most 64 MiB and at most 256 times
//                      the packed size
//                   4  Adler-32 of the unpacked bytes (initial value 1)
//   16 + t  ...   the entries' data, each one LZO1X-1 stream of its packed size
//
// LZO1X makes at most 255 bytes of each byte it reads (the zero bytes that
// lengthen a run), so an entry claiming more than 256 times its packed size
// cannot unpack to it: the reader never allocates its size, and the packer
// never writes one. A name that is absolute (a leading separator), that has
// an empty, "." or ".." segment or a NUL byte is not a name at all, so nothing
// in an archive can stand for a file outside the place its name gives.
//
// It depends on nothing but the C++ standard library and the little-endian
// helper, so that the build-time packer includes it as the platform does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plat_little_endian.h"

inline constexpr char plat_archive_magic[8] = {'T', 'M', 'B', 'R', 'A', 'R', 'C', '1'};
// Where the header's fields stand, and where the table begins.
inline constexpr uint32_t plat_archive_count_at = 8;
inline constexpr uint32_t plat_archive_table_size_at = 12;
inline constexpr uint32_t plat_archive_header_size = 16;
static_assert(plat_archive_count_at == sizeof plat_archive_magic &&
                  plat_archive_table_size_at == plat_archive_count_at + 4 &&
                  plat_archive_header_size == plat_archive_table_size_at + 4,
              "the header is written field after field");

// Appends the header: the magic, the entry count, the table's size.
template <typename Bytes>
void plat_archive_append_header(Bytes& out, uint32_t count, uint32_t table_size) {
    out.insert(out.end(), plat_archive_magic, plat_archive_magic + sizeof plat_archive_magic);
    plat_append_le(out, count, 4);
    plat_append_le(out, table_size, 4);
}

inline constexpr uint32_t plat_archive_max_name_length = 512;
inline constexpr uint32_t plat_archive_max_unpacked_size = 64u * 1024u * 1024u;
inline constexpr uint64_t plat_archive_max_expansion = 256;

// An entry of the table after its name: where its data lies, and what it
// unpacks to.
struct PlatArchiveFields {
    uint32_t offset, packed_size, unpacked_size, checksum;
};
// The table bytes of an entry: its name's length, the name, then the fields.
inline constexpr uint32_t plat_archive_name_length_size = 2;
inline constexpr uint32_t plat_archive_fields_size = 16;
inline constexpr uint64_t plat_archive_entry_size(uint64_t name_length) {
    return plat_archive_name_length_size + name_length + plat_archive_fields_size;
}

inline PlatArchiveFields plat_archive_read_fields(const unsigned char* p) {
    return PlatArchiveFields{plat_le32(p), plat_le32(p + 4), plat_le32(p + 8), plat_le32(p + 12)};
}

// Appends an entry of the table: its name's length, the name, its fields.
template <typename Bytes>
void plat_archive_append_entry(Bytes& table, const std::string& name, const PlatArchiveFields& f) {
    plat_append_le(table, static_cast<uint32_t>(name.size()), plat_archive_name_length_size);
    table.insert(table.end(), name.begin(), name.end());
    plat_append_le(table, f.offset, 4);
    plat_append_le(table, f.packed_size, 4);
    plat_append_le(table, f.unpacked_size, 4);
    plat_append_le(table, f.checksum, 4);
}

// Whether an entry of these sizes is one the reader takes: an unpacked size
// within the limit, and one its packed size can hold.
inline bool plat_archive_sizes_allowed(uint64_t unpacked_size, uint64_t packed_size) {
    return unpacked_size <= plat_archive_max_unpacked_size && unpacked_size <= plat_archive_max_expansion * packed_size;
}

// The entry name of the given bytes, "\" taken as "/" as well, when they form
// a relative path of plain segments; empty when they are not a name at all.
// The length limit is the caller's: to the reader a length outside it is a
// damaged table, not a skipped entry.
inline std::string plat_archive_entry_name(const char* bytes, size_t length) {
    std::string name(bytes, length);
    for (char& c : name) {
        if (c == '\\') c = '/';
        if (c == '\0') return "";
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return "";
        start = end + 1;
    }
    return name;
}
