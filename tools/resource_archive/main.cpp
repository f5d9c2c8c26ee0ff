// Packs files into a resource archive of the platform (its format stands in
// platform/plat_archive_format.h, which the platform reads by):
//
//   tembrel_pack_resources ARCHIVE NAME FILE [NAME FILE ...]
//
// Each NAME is the entry's device path below the root, such as
// "Media/title.png"; FILE is the host file that becomes its contents. Names
// must be relative paths of plain segments: the platform ignores any other.
#include <lzo1x.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/plat_archive_format.h"

namespace {

// One file ready to be written: its packed bytes, plus the size and checksum of the contents
// before packing.
struct Entry {
    std::string name;
    std::vector<unsigned char> packed;
    uint32_t unpacked_size;
    uint32_t checksum;
};

// Why the name cannot be an entry's, empty when it can.
std::string name_problem(const std::string& name) {
    if (name.empty() || name.size() > plat_archive_max_name_length) {
        return "must be 1 to " + std::to_string(plat_archive_max_name_length) + " bytes long";
    }
    if (plat_archive_entry_name(name.data(), name.size()).empty()) {
        return "must be a relative path without empty, \".\" or \"..\" segments";
    }
    return "";
}

// An empty file succeeds with no bytes; false means that the file could not be opened or the
// stream broke while reading.
bool read_file(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool pack(const std::string& name, const std::vector<unsigned char>& bytes, Entry& entry) {
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    // The worst case of LZO1X-1 on incompressible input.
    entry.packed.resize(bytes.size() + bytes.size() / 16 + 64 + 3);
    lzo_uint packed_size = entry.packed.size();
    const unsigned char none = 0;
    if (lzo1x_1_compress(bytes.empty() ? &none : bytes.data(), bytes.size(), entry.packed.data(), &packed_size,
                         work.data()) != LZO_E_OK) {
        return false;
    }
    entry.packed.resize(packed_size);
    // LZO1X-1 reaches about 225 : 1 on the most repetitive input; an entry the
    // platform would refuse is never written.
    if (!plat_archive_sizes_allowed(bytes.size(), packed_size)) return false;
    entry.name = plat_archive_entry_name(name.data(), name.size());
    entry.unpacked_size = static_cast<uint32_t>(bytes.size());
    entry.checksum = lzo_adler32(1, bytes.empty() ? &none : bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::cerr << "usage: " << argv[0] << " ARCHIVE NAME FILE [NAME FILE ...]\n";
        return 2;
    }
    if (lzo_init() != LZO_E_OK) {
        std::cerr << "LZO could not start\n";
        return 1;
    }
    std::vector<Entry> entries;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string problem = name_problem(name);
        if (!problem.empty()) {
            std::cerr << "entry name \"" << name << "\" " << problem << "\n";
            return 2;
        }
        std::vector<unsigned char> bytes;
        if (!read_file(argv[i + 1], bytes)) {
            std::cerr << "cannot read " << argv[i + 1] << "\n";
            return 1;
        }
        if (bytes.size() > plat_archive_max_unpacked_size) {
            std::cerr << argv[i + 1] << " is larger than an entry may be (64 MiB)\n";
            return 1;
        }
        Entry entry;
        if (!pack(name, bytes, entry)) {
            std::cerr << "cannot compress " << argv[i + 1] << "\n";
            return 1;
        }
        entries.push_back(std::move(entry));
    }

    std::string table;
    uint64_t table_size = 0;
    for (const Entry& e : entries) table_size += plat_archive_entry_size(e.name.size());
    uint64_t offset = plat_archive_header_size + table_size;
    for (const Entry& e : entries) {
        plat_archive_append_entry(table, e.name,
                                  PlatArchiveFields{static_cast<uint32_t>(offset), static_cast<uint32_t>(e.packed.size()),
                                                    e.unpacked_size, e.checksum});
        offset += e.packed.size();
    }
    if (offset > 0xFFFFFFFFu) {
        std::cerr << "the archive would be larger than 4 GiB\n";
        return 1;
    }
    std::string out;
    plat_archive_append_header(out, static_cast<uint32_t>(entries.size()), static_cast<uint32_t>(table.size()));
    out += table;
    for (const Entry& e : entries) out.append(reinterpret_cast<const char*>(e.packed.data()), e.packed.size());

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out;
    file.close();
    if (!file) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
