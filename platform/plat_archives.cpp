// Resource archives: many files packed into one, consulted before the file
// system when a file is opened for reading or loaded as an image, font or
// sound. Their format stands in plat_archive_format.h.
//
// An archive whose header or table is damaged holds nothing: a wrong magic, a
// table beyond the end of the file, a table that does not end exactly at its
// size, an entry whose data lies outside the data area, or an unpacked size
// above the limits (its size is then never allocated). An entry whose name is
// not a name at all is skipped. An entry whose data does not unpack to exactly
// its size and checksum is not found. The first entry of a name counts.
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
#include "plat_archive_format.h"
#include "plat_device_fs.h"
#include "plat_internal.h"

namespace {

struct Entry {
    std::string name;
    PlatArchiveFields fields;
};

struct Archive {
    // The archive file's place below the root, opened anew at each look-up
    // as every device path is.
    std::string device_path;
    std::vector<Entry> entries;
};

Archive archives[2];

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

// Reads the header and the table; false when the archive is damaged.
bool read_table(int fd, std::vector<Entry>& entries) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const uint64_t file_size = static_cast<uint64_t>(st.st_size);
    unsigned char header[plat_archive_header_size];
    if (file_size < plat_archive_header_size || !read_at(fd, 0, header, plat_archive_header_size)) return false;
    if (std::memcmp(header, plat_archive_magic, sizeof plat_archive_magic) != 0) return false;
    const uint32_t count = plat_le32(header + plat_archive_count_at);
    const uint32_t table_size = plat_le32(header + plat_archive_table_size_at);
    const uint64_t data_start = uint64_t{plat_archive_header_size} + table_size;
    if (data_start > file_size) return false;
    std::vector<unsigned char> table(table_size);
    if (table_size > 0 && !read_at(fd, plat_archive_header_size, table.data(), table_size)) return false;
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (table_size - at < plat_archive_name_length_size) return false;
        const uint32_t name_length = plat_le16(table.data() + at);
        if (name_length < 1 || name_length > plat_archive_max_name_length ||
            table_size - at < plat_archive_entry_size(name_length)) {
            return false;
        }
        const unsigned char* name = table.data() + at + plat_archive_name_length_size;
        Entry e{plat_archive_entry_name(reinterpret_cast<const char*>(name), name_length),
                plat_archive_read_fields(name + name_length)};
        at += plat_archive_entry_size(name_length);
        const PlatArchiveFields& f = e.fields;
        if (f.offset < data_start || uint64_t{f.offset} + f.packed_size > file_size) return false;
        if (!plat_archive_sizes_allowed(f.unpacked_size, f.packed_size)) return false;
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
    const PlatArchiveFields& f = e.fields;
    std::vector<unsigned char> packed(f.packed_size);
    const bool read = f.packed_size == 0 || read_at(fd, f.offset, packed.data(), packed.size());
    ::close(fd);
    if (!read) return false;
    // Room for at least one byte, so that the buffers are never null.
    std::vector<unsigned char> bytes(f.unpacked_size > 0 ? f.unpacked_size : 1);
    lzo_uint produced = f.unpacked_size;
    const unsigned char empty = 0;
    const int result = lzo1x_decompress_safe(packed.empty() ? &empty : packed.data(), packed.size(), bytes.data(),
                                             &produced, nullptr);
    if (result != LZO_E_OK || produced != f.unpacked_size) return false;
    if (lzo_adler32(1, bytes.data(), produced) != f.checksum) return false;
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
