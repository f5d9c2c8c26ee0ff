// Resource archives: many files packed into one, consulted before the file
// system when a file is opened for reading or loaded as an image, font or
// sound.
//
// The format (integers unsigned, little-endian):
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
// An archive whose header or table is damaged holds nothing: a wrong magic, a
// table beyond the end of the file, a table that does not end exactly at t
// bytes, an entry whose data lies outside the data area, or an unpacked size
// above the limits. LZO1X makes at most 255 bytes of each byte it reads (the
// zero bytes that lengthen a run), so an entry claiming more than 256 times
// its packed size cannot unpack to it: its size is never allocated. A name that is absolute (a leading separator), that has an
// empty, "." or ".." segment or a NUL byte is not a name at all: the entry is
// skipped, so nothing in an archive can stand for a file outside the place
// its name gives. An entry whose data does not unpack to exactly its size and
// checksum is not found. The first entry of a name counts.
//
// The tables are read when the archives are set; the data is read from the
// archive file each time an entry is looked up, so a file that changes later
// can only make entries not found.
#include <fcntl.h>
#include <lzo1x.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_device_fs.h"
#include "plat_internal.h"

namespace {

constexpr char kMagic[8] = {'T', 'M', 'B', 'R', 'A', 'R', 'C', '1'};
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kMaxNameLength = 512;
constexpr uint32_t kMaxUnpackedSize = 64u * 1024u * 1024u;
constexpr uint64_t kMaxExpansion = 256;

struct Entry {
    std::string name;
    uint32_t offset, packed_size, unpacked_size, checksum;
};

struct Archive {
    // The archive file's place below the root, opened anew at each look-up
    // as every device path is.
    std::string device_path;
    std::vector<Entry> entries;
};

Archive archives[2];

uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool lzo_ready() {
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// Reads exactly count bytes at offset; false on any shortfall.
bool read_at(int fd, uint64_t offset, unsigned char* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The name with "\" taken as "/" as well, when it is a relative path of
// plain segments; empty otherwise.
std::string entry_name(const unsigned char* bytes, uint32_t length) {
    std::string name(reinterpret_cast<const char*>(bytes), length);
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

// Reads the header and the table; false when the archive is damaged.
bool read_table(int fd, std::vector<Entry>& entries) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const uint64_t file_size = static_cast<uint64_t>(st.st_size);
    unsigned char header[kHeaderSize];
    if (file_size < kHeaderSize || !read_at(fd, 0, header, kHeaderSize)) return false;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
    const uint32_t count = le32(header + 8);
    const uint32_t table_size = le32(header + 12);
    const uint64_t data_start = uint64_t{kHeaderSize} + table_size;
    if (data_start > file_size) return false;
    std::vector<unsigned char> table(table_size);
    if (table_size > 0 && !read_at(fd, kHeaderSize, table.data(), table_size)) return false;
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (table_size - at < 2) return false;
        const uint32_t name_length = le16(table.data() + at);
        if (name_length < 1 || name_length > kMaxNameLength || table_size - at - 2 < name_length + 16u) return false;
        const unsigned char* fields = table.data() + at + 2 + name_length;
        Entry e{entry_name(table.data() + at + 2, name_length), le32(fields), le32(fields + 4), le32(fields + 8),
                le32(fields + 12)};
        at += 2 + name_length + 16;
        if (e.offset < data_start || uint64_t{e.offset} + e.packed_size > file_size) return false;
        if (e.unpacked_size > kMaxUnpackedSize || e.unpacked_size > kMaxExpansion * e.packed_size) return false;
        if (!e.name.empty()) entries.push_back(std::move(e));
    }
    return at == table_size;
}

void set_archive(Archive& archive, const PlatStr& device_path) {
    archive = Archive{};
    if (device_path.length == 0 || !lzo_ready()) return;
    // Fixed where it was set, whatever the current folder later becomes.
    const std::string fixed = "/" + plat_device_key(device_path);
    const int fd = device_open_file(PlatStr(fixed.c_str()), O_RDONLY);
    if (fd < 0) return;
    std::vector<Entry> entries;
    const bool whole = read_table(fd, entries);
    ::close(fd);
    if (!whole) return;
    archive.device_path = fixed;
    archive.entries = std::move(entries);
}

// The entry's unpacked bytes; false when it cannot be read or does not unpack
// to exactly its size and checksum.
bool unpack(const Archive& archive, const Entry& e, std::vector<unsigned char>& out) {
    const int fd = device_open_file(PlatStr(archive.device_path.c_str()), O_RDONLY);
    if (fd < 0) return false;
    std::vector<unsigned char> packed(e.packed_size);
    const bool read = e.packed_size == 0 || read_at(fd, e.offset, packed.data(), packed.size());
    ::close(fd);
    if (!read) return false;
    // Room for at least one byte, so that the buffers are never null.
    std::vector<unsigned char> bytes(e.unpacked_size > 0 ? e.unpacked_size : 1);
    lzo_uint produced = e.unpacked_size;
    const unsigned char empty = 0;
    const int result = lzo1x_decompress_safe(packed.empty() ? &empty : packed.data(), packed.size(), bytes.data(),
                                             &produced, nullptr);
    if (result != LZO_E_OK || produced != e.unpacked_size) return false;
    if (lzo_adler32(1, bytes.data(), produced) != e.checksum) return false;
    bytes.resize(produced);
    out = std::move(bytes);
    return true;
}

}  // namespace

void plat_set_resource_archives(const PlatStr& first, const PlatStr& second) {
    set_archive(archives[0], first);
    set_archive(archives[1], second);
}

bool plat_archive_find(const PlatStr& device_path, std::vector<unsigned char>& bytes) {
    if (archives[0].entries.empty() && archives[1].entries.empty()) return false;
    const std::string key = plat_device_key(device_path);
    if (key.empty()) return false;
    for (const Archive& archive : archives) {
        for (const Entry& e : archive.entries) {
            if (e.name != key) continue;
            if (unpack(archive, e, bytes)) return true;
            break;  // a damaged entry hides no later one of the same name
        }
    }
    return false;
}
