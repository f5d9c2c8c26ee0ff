// Resource archives made by the packer: their entries read through the file
// channels, the image, font and sound loads before the file system, names
// that may not escape, and damaged archives that must read as not found.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/plat.h"
#include "platform/sound_helpers.h"
#include "support/device_fixture.h"
#include "support/display_fixture.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Wraps the text in single quotes for the shell. A quote inside it closes the quoting, adds an
// escaped quote and opens it again, so a'b becomes 'a'\''b'. Empty text becomes '', which still
// reaches the packer as an argument; the test of refused names needs that.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the packer; answers its exit status.
int run_packer(const std::string& archive_host, const std::vector<std::string>& arguments) {
    std::string command = quoted(TEMBREL_PACK_RESOURCES_TOOL);
    command.append(" ").append(quoted(archive_host));
    for (const std::string& a : arguments) command.append(" ").append(quoted(a));
    // The packer's messages are dropped, because some tests make it fail on purpose and look at
    // the exit status alone.
    command.append(" 2>/dev/null");
    // Starts at -1 so that a status left unset cannot pass for the packer's success, 0.
    int status = -1;
    run_command(command, &status);
    return status;
}

// Reads a little-endian 32-bit field; the caller makes sure that four bytes are there. The cast to
// unsigned char matters: a negative char such as 0xC0 would otherwise be widened to 0xFFFFFFC0 and
// fill the higher bytes with ones.
uint32_t get32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// The counterpart of get32: 20 is stored as 14 00 00 00. It overwrites four bytes in place and
// never lengthens the string.
void set32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Bytes that compress well and bytes that do not.
std::string patterned(size_t size) {
    std::string out(size, '\0');
    // Eight characters repeat, and each block of 4096 bytes shifts them by 0, 1 or 2, so 't' in
    // the first block is 'u' in the second and 'v' in the third. Blocks thus differ from their
    // neighbours while the whole still compresses well.
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>("tembrel "[i % 8] + (i / 4096) % 3);
    return out;
}

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on every run and a
// failure can be repeated.
std::string random_bytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(generator() & 0xFF);
    return out;
}

// Gives the tests below their archives: it packs entries from host files, reads them back through
// file channels, and checks that a damaged archive falls through to the file system.
class ArchiveFiles : public DeviceTest {
  protected:
    void TearDown() override {
        // The archives stay set in the platform until they are replaced, so they are cleared here,
        // or the next test would start with this one's.
        plat_set_resource_archives(PlatStr(""), PlatStr(""));
        DeviceTest::TearDown();
    }

    // Packs the entries into the archive at the device path.
    void make_archive(const char* device_path, const Entries& entries) {
        std::vector<std::string> arguments;
        int n = 0;
        for (const auto& [name, bytes] : entries) {
            // Source files are numbered rather than named after their entries, so that two entries
            // of the same name, like the two c.txt below, keep their own contents.
            const std::string source = root + "/Temp/source-" + std::to_string(n++);
            write_host_file(source, bytes);
            arguments.push_back(name);
            arguments.push_back(source);
        }
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(run_packer(host_path(device_path), arguments), 0);
    }

    // The whole file through a read channel, or nullopt-like false when it
    // does not open; reading stops at its known size.
    bool read_through_channel(const char* name, size_t size, std::string& out) {
        out.clear();
        // Mode 1 opens for reading; the write test below uses 0 to write afresh and -1 to append.
        // A successful open answers 1.
        if (plat_open_file(2, PlatStr(name), 1) != 1) return false;
        // Exactly the given number of bytes is read, since a read past the end ends the program,
        // which the tests see as ProgramEnded. A size of 0 only checks whether the name opens.
        for (size_t i = 0; i < size; ++i) out += static_cast<char>(plat_read_u8(2));
        plat_close_file(2);
        return true;
    }

    // Sets the damaged archive and checks that the entry is not found, that
    // nothing else went wrong, and that a file of the name on the file system
    // is found instead.
    void expect_not_found(const std::string& archive_bytes, const std::string& why) {
        write_host_file(host_path("/bad.arc"), archive_bytes);
        plat_set_resource_archives(PlatStr("/bad.arc"), PlatStr(""));
        // Cleared first, so that the 3 expected below can only come from this open.
        plat_error_code = 0;
        EXPECT_EQ(plat_open_file(1, PlatStr("/Media/one.bin"), 1), 0) << why;
        EXPECT_EQ(plat_error_code, 3) << why;
        // The file is written only after the failed open, which would otherwise find it on the
        // file system. It then shows that a bad archive does not hide a file of the same name; 7
        // is the length of "on disk".
        write_host_file(host_path("/Media/one.bin"), "on disk");
        std::string read;
        EXPECT_TRUE(read_through_channel("/Media/one.bin", 7, read)) << why;
        EXPECT_EQ(read, "on disk") << why;
        // Removed again because the damage tests call this helper many times, and each call must
        // start without the file.
        std::remove(host_path("/Media/one.bin").c_str());
    }
};

TEST_F(ArchiveFiles, AnEntryReadsThroughAFileChannel) {
    std::string bytes = "\x01\x02\x03\x04";
    // The length is given because the text begins with a zero byte, at which a plain literal would
    // end. Little-endian, the bytes are 0x3FC00000, the float 1.5.
    bytes += std::string("\x00\x00\xC0\x3F", 4);  // 1.5f
    bytes += "\xFF";
    make_archive("/My Documents/media.arc", {{"Media/numbers.bin", bytes}});
    plat_set_resource_archives(PlatStr("/My Documents/media.arc"), PlatStr(""));
    EXPECT_EQ(plat_file_exists(PlatStr("/Media/numbers.bin")), 0) << "the file system does not hold it";

    // The relative name below is joined to this folder, so "numbers.bin" must find the entry
    // Media/numbers.bin. Entry names are stored without a leading slash.
    plat_set_current_dir(PlatStr("\\Media"));
    ASSERT_EQ(plat_open_file(0, PlatStr("numbers.bin"), 1), 1);
    EXPECT_EQ(plat_read_32(0), 0x04030201);
    EXPECT_EQ(plat_read_float(0), 1.5f);
    EXPECT_EQ(plat_read_u8(0), 255);
    // Past the end of the entry the read fails like a file's.
    EXPECT_THROW(plat_read_u8(0), ProgramEnded);
    EXPECT_NE(error_log().find("0003 no such file"), std::string::npos) << error_log();
}

TEST_F(ArchiveFiles, NamesAreResolvedLikeDevicePaths) {
    make_archive("/res.arc", {{"Media/sub/a.txt", "alpha"}, {"top.txt", "top"}});
    plat_set_resource_archives(PlatStr("/res.arc"), PlatStr(""));
    struct Case {
        const char* current;
        const char* name;
        const char* contents;  // nullptr: not found
    };
    // Both kinds of slash work, "." is dropped, and ".." removes the part before it without asking
    // whether that folder exists: x is in neither the archive nor the expected result. Extra ".."
    // stop at the root, so "/../../top.txt" is top.txt. Case counts, a folder is no entry, and a
    // bare name is sought only in the current folder, not in the root.
    const Case cases[] = {
        {"\\", "/Media/sub/a.txt", "alpha"},   {"\\", "\\Media\\sub\\a.txt", "alpha"},
        {"\\Media", "sub/a.txt", "alpha"},     {"\\Media\\sub", "a.txt", "alpha"},
        {"\\", "/Media/./x/../sub/a.txt", "alpha"}, {"\\Media", "../top.txt", "top"},
        {"\\", "/../../top.txt", "top"},       {"\\", "/media/sub/a.txt", nullptr},
        {"\\", "/Media/sub", nullptr},         {"\\", "/", nullptr},
        {"\\Media", "top.txt", nullptr},
    };
    for (const Case& c : cases) {
        plat_set_current_dir(PlatStr(c.current));
        std::string read;
        const size_t size = c.contents == nullptr ? 0 : std::string(c.contents).size();
        const bool opened = read_through_channel(c.name, size, read);
        EXPECT_EQ(opened, c.contents != nullptr) << c.current << " " << c.name;
        if (c.contents != nullptr) {
            EXPECT_EQ(read, c.contents) << c.current << " " << c.name;
        }
    }
}

TEST_F(ArchiveFiles, TheFirstArchiveThenTheSecondThenTheFileSystem) {
    make_archive("/first.arc", {{"a.txt", "first a"}, {"b.txt", "first b"}});
    // b.txt is in both archives, so the order of the archives decides. c.txt is in this one twice,
    // and the earlier entry must win.
    make_archive("/second.arc", {{"b.txt", "second b"}, {"c.txt", "second c"}, {"c.txt", "second c again"}});
    write_host_file(host_path("/a.txt"), "disk a");
    write_host_file(host_path("/d.txt"), "disk d");
    // The archive's path is taken from the current folder at the time it is set.
    plat_set_current_dir(PlatStr("\\"));
    plat_set_resource_archives(PlatStr("first.arc"), PlatStr("second.arc"));
    // The folder changes after the archives are set. Were their relative paths resolved at each
    // open, they would now point to \Media\first.arc and \Media\second.arc, which do not exist.
    plat_set_current_dir(PlatStr("\\Media"));
    const std::pair<const char*, const char*> cases[] = {
        {"/a.txt", "first a"}, {"/b.txt", "first b"}, {"/c.txt", "second c"}, {"/d.txt", "disk d"}};
    for (const auto& [name, contents] : cases) {
        std::string read;
        ASSERT_TRUE(read_through_channel(name, std::string(contents).size(), read)) << name;
        EXPECT_EQ(read, contents) << name;
    }
    // Neither archive nor the file system has e.txt, so the search runs through all three and
    // fails.
    EXPECT_EQ(plat_open_file(0, PlatStr("/e.txt"), 1), 0);

    // Setting empty texts forgets both archives.
    plat_set_resource_archives(PlatStr(""), PlatStr(""));
    std::string read;
    ASSERT_TRUE(read_through_channel("/a.txt", 6, read));
    EXPECT_EQ(read, "disk a");
    EXPECT_FALSE(read_through_channel("/b.txt", 0, read));
}

TEST_F(ArchiveFiles, LargeAndEmptyEntriesComeBackByteForByte) {
    const std::string compressible = patterned(300000);
    const std::string incompressible = random_bytes(70000, 7);
    make_archive("/big.arc", {{"p.bin", compressible}, {"r.bin", incompressible}, {"empty.bin", ""}});
    // The bound is 300000 / 4 + 70000 + 2000 = 147000 bytes for 370000 bytes of contents. The
    // patterned entry must shrink to about a quarter or less, while the random one may grow only a
    // little; the 2000 also cover the header and table.
    EXPECT_LT(read_host_file(host_path("/big.arc")).size(), compressible.size() / 4 + incompressible.size() + 2000);
    plat_set_resource_archives(PlatStr("/big.arc"), PlatStr(""));
    std::string read;
    ASSERT_TRUE(read_through_channel("/p.bin", compressible.size(), read));
    // Compared inside EXPECT_TRUE so that a failure does not print hundreds of thousands of bytes.
    EXPECT_TRUE(read == compressible);
    ASSERT_TRUE(read_through_channel("/r.bin", incompressible.size(), read));
    EXPECT_TRUE(read == incompressible);
    // An empty entry is still found: the open succeeds and only the first read fails.
    ASSERT_EQ(plat_open_file(4, PlatStr("/empty.bin"), 1), 1);
    EXPECT_THROW(plat_read_u8(4), ProgramEnded);
}

TEST_F(ArchiveFiles, OnlyReadingLooksInTheArchive) {
    make_archive("/res.arc", {{"Media/note.txt", "packed"}});
    plat_set_resource_archives(PlatStr("/res.arc"), PlatStr(""));
    ASSERT_EQ(plat_open_file(0, PlatStr("/Media/note.txt"), 0), 1);
    plat_write_text(0, PlatStr("written"));
    plat_close_file(0);
    EXPECT_EQ(read_host_file(host_path("/Media/note.txt")), "written");
    // Appending must continue the file on disk, not the entry: "written+" is expected, where a
    // start from the archive would have given "packed+".
    ASSERT_EQ(plat_open_file(0, PlatStr("/Media/note.txt"), -1), 1);
    plat_write_text(0, PlatStr("+"));
    plat_close_file(0);
    EXPECT_EQ(read_host_file(host_path("/Media/note.txt")), "written+");
    std::string read;
    ASSERT_TRUE(read_through_channel("/Media/note.txt", 6, read));
    EXPECT_EQ(read, "packed") << "the archive still comes first for reading";
}

TEST_F(ArchiveFiles, EntryNamesThatWouldEscapeAreNotHonoured) {
    // The packer refuses such names...
    const std::string source = root + "/Temp/source";
    write_host_file(source, "x");
    // One name for each way to be refused: a leading slash of either kind, ".." at the start or
    // inside, an empty part, "." at either end, and no name at all. Status 2 stands for a refused
    // name; a source that cannot be read gives 1, as the media test below shows.
    for (const char* name : {"../secret.txt", "/secret.txt", "\\secret.txt", "Media/../secret.txt", "a//b.txt",
                             "./a.txt", "a/.", ""}) {
        EXPECT_EQ(run_packer(root + "/refused.arc", {name, source}), 2) << name;
    }
    // ...and the platform skips them in an archive made another way, while it
    // still reads the archive's other entries.
    make_archive("/res.arc", {{"xxsecret.txt", "absolute"},
                              {"ab/secret.txt", "above"},
                              {"Media/zz/secret.txt", "through"},
                              {"Media/ok.txt", "fine"}});
    std::string bytes = read_host_file(host_path("/res.arc"));
    // Each replacement is as long as the name it replaces, for example 13 characters for both
    // "ab/secret.txt" and "../secret.txt". The name lengths, the table size and the data offsets
    // therefore stay right, and only the name itself can be the reason to skip an entry. The
    // search hits the table first, as it lies before the data.
    const auto patch = [&bytes](const std::string& from, const std::string& to) {
        const size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, from.size(), to);
    };
    patch("xxsecret.txt", "//secret.txt");
    patch("ab/secret.txt", "../secret.txt");
    patch("Media/zz/secret.txt", "Media/../secret.txt");
    write_host_file(host_path("/res.arc"), bytes);
    plat_set_resource_archives(PlatStr("/res.arc"), PlatStr(""));
    plat_set_current_dir(PlatStr("\\Media"));
    // These try the bad entries by their literal names, such as "//secret.txt" and
    // "../secret.txt", and by the paths those names would resolve to, from the root and from
    // \Media.
    for (const char* name : {"/secret.txt", "secret.txt", "../secret.txt", "/Media/secret.txt", "//secret.txt"}) {
        EXPECT_EQ(plat_open_file(0, PlatStr(name), 1), 0) << name;
    }
    std::string read;
    ASSERT_TRUE(read_through_channel("ok.txt", 4, read));
    EXPECT_EQ(read, "fine");
}

TEST_F(ArchiveFiles, MissingArchivesHoldNothing) {
    write_host_file(host_path("/Media/one.bin"), "disk");
    // A missing file, a folder, the root and a path that climbs above the root. Each is set as
    // both archives and must behave as if none were set: files on disk still open, and absent
    // names simply fail.
    for (const char* archive : {"/none.arc", "/Media", "/", "/../../../etc/passwd"}) {
        plat_set_resource_archives(PlatStr(archive), PlatStr(archive));
        std::string read;
        ASSERT_TRUE(read_through_channel("/Media/one.bin", 4, read)) << archive;
        EXPECT_EQ(read, "disk") << archive;
        EXPECT_EQ(plat_open_file(0, PlatStr("/Media/two.bin"), 1), 0) << archive;
    }
}

// One entry "Media/one.bin" (13 bytes of name): the table starts at 16, its
// fields after the name at 31, the data at 47.
constexpr size_t kOffsetField = 16 + 2 + 13;
// The four 32-bit fields follow each other at 31, 35, 39 and 43, and the data starts at 47. These
// offsets hold only for an archive whose first entry has a name of 13 bytes and, for kData, whose
// table has no other entry.
constexpr size_t kPackedField = kOffsetField + 4;
constexpr size_t kUnpackedField = kOffsetField + 8;
constexpr size_t kChecksumField = kOffsetField + 12;
constexpr size_t kData = kOffsetField + 16;

TEST_F(ArchiveFiles, DamagedHeadersAndTablesHoldNothing) {
    const std::string contents = patterned(5000);
    make_archive("/good.arc", {{"Media/one.bin", contents}});
    const std::string good = read_host_file(host_path("/good.arc"));
    // The table size at 12 counts 2 bytes of name length, 13 of name and 16 for the four fields,
    // 31 in all; after the header of 16 that puts the data at 47.
    ASSERT_EQ(get32(good, 12), 13u + 18u);
    ASSERT_EQ(get32(good, kOffsetField), kData);
    const uint32_t packed = get32(good, kPackedField);
    // The packed data runs to the very end of the file, which the cases below rely on: one byte
    // more of packed size, or one byte less of file, is already out of range.
    ASSERT_EQ(good.size(), kData + packed);
    // The good archive reads.
    plat_set_resource_archives(PlatStr("/good.arc"), PlatStr(""));
    std::string read;
    // The undamaged archive must read first; otherwise the refusals below would prove nothing
    // about the damage.
    ASSERT_TRUE(read_through_channel("/Media/one.bin", contents.size(), read));
    ASSERT_TRUE(read == contents);

    struct Damage {
        const char* why;
        size_t at;  // a 32-bit field to set, or npos
        uint32_t value;
        size_t keep;  // bytes of the file to keep, npos for all
    };
    constexpr size_t all = std::string::npos;
    // Where a limit can be computed, the value lies just past it. A table of good.size() - 16 + 1
    // bytes ends one byte after the file, and packed + 1 does the same for the data. An offset of
    // 20 falls inside the table, which spans 16 to 46. A packed size of 0xFFFFFFFF added to offset
    // 47 wraps to 46 in 32 bits, so a check that adds without care would accept it. The entry
    // count must fit the table exactly: both 0 and 2 are refused.
    const Damage damages[] = {
        {"empty file", all, 0, 0},
        {"short header", all, 0, 10},
        {"header alone", all, 0, 16},
        {"wrong magic", 4, 0x32435241, all},
        {"table beyond the end", 12, 0xFFFFFFF0u, all},
        {"table one byte beyond the end", 12, static_cast<uint32_t>(good.size() - 16 + 1), all},
        {"more entries than the table holds", 8, 2, all},
        {"a huge entry count", 8, 0xFFFFFFFFu, all},
        {"fewer entries than the table holds", 8, 0, all},
        {"a name longer than the table", 16, 0xFFFF, all},
        {"a name of length 0", 16, 0, all},
        {"data offset beyond the end", kOffsetField, 0x7FFFFFFF, all},
        {"data offset into the table", kOffsetField, 20, all},
        {"data offset at 0", kOffsetField, 0, all},
        {"packed size beyond the end", kPackedField, packed + 1, all},
        {"packed size that wraps", kPackedField, 0xFFFFFFFFu, all},
        {"unpacked size above the limit", kUnpackedField, 0xFFFFFFFFu, all},
        // LZO1X makes at most 255 bytes of a byte.
        {"unpacked size beyond what the packed bytes can hold", kUnpackedField, packed * 256 + 1, all},
        {"unpacked size of 64 MiB from the packed bytes", kUnpackedField, 64u << 20, all},
        {"data cut short", all, 0, good.size() - 1},
        {"data cut off", all, 0, kData},
    };
    for (const Damage& d : damages) {
        std::string bytes = good;
        if (d.at != all) {
            // Only two bytes may change here. set32 would also overwrite the first two letters of
            // the name, and the entry would then be missed for its name instead of its length.
            if (d.at == 16) {
                // The name length is a 16-bit field.
                bytes[16] = static_cast<char>(d.value & 0xFF);
                bytes[17] = static_cast<char>((d.value >> 8) & 0xFF);
            } else {
                set32(bytes, d.at, d.value);
            }
        }
        if (d.keep != all) bytes.resize(d.keep);
        expect_not_found(bytes, d.why);
    }
}

// Here the header stays sound and the entry itself is wrong: its sizes, its checksum or its packed
// bytes. Whatever the reason, an open must answer as for a missing file.
TEST_F(ArchiveFiles, DamagedEntriesAreNotFound) {
    const std::string contents = patterned(5000);
    make_archive("/good.arc", {{"Media/one.bin", contents}});
    const std::string good = read_host_file(host_path("/good.arc"));
    const uint32_t packed = get32(good, kPackedField);
    const uint32_t size = get32(good, kUnpackedField);
    ASSERT_EQ(size, contents.size());
    struct Damage {
        const char* why;
        size_t at;
        uint32_t value;
    };
    // The sizes are off by one in both directions as well as far off, so a result that is merely
    // close is not accepted. Flipping one bit of the stored checksum makes it differ for certain
    // while the data stays good.
    const Damage damages[] = {
        {"unpacked size that is too small", kUnpackedField, size - 1},
        {"unpacked size of 0", kUnpackedField, 0},
        {"unpacked size that is too large", kUnpackedField, size + 1},
        {"unpacked size far too large", kUnpackedField, 60u * 1024u * 1024u},
        {"packed size that is too small", kPackedField, packed - 1},
        {"packed size of 0", kPackedField, 0},
        {"wrong checksum", kChecksumField, get32(good, kChecksumField) ^ 1u},
    };
    for (const Damage& d : damages) {
        std::string bytes = good;
        set32(bytes, d.at, d.value);
        expect_not_found(bytes, d.why);
    }
    // Data that is no LZO1X stream, or one changed in places.
    for (size_t at : {kData, kData + 1, kData + packed / 2, good.size() - 3, good.size() - 1}) {
        // The flips change the lowest bit, the highest bit or all bits. XOR with a value other
        // than 0 always changes the byte, so no case can leave the archive as it was.
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ flip);
            expect_not_found(bytes, ("data changed at " + std::to_string(at)).c_str());
        }
    }
    std::string garbage = good;
    // Starts at kData, so the header and table stay valid and the fault lies in the packed bytes
    // alone, now F0 to FF over and over.
    for (size_t i = kData; i < garbage.size(); ++i) garbage[i] = static_cast<char>(0xF0 + (i % 16));
    expect_not_found(garbage, "data of garbage");
}

// The most repetitive entry of the largest size packs to about 1 : 225, which
// the table takes for an entry that can be: it comes back whole.
TEST_F(ArchiveFiles, TheMostRepetitiveEntryOfTheLargestSizeComesBack) {
    // 64 MiB is the largest unpacked size that is accepted. The last byte differs from the rest,
    // so the contents are not one run of zeros to the very end.
    std::string zeros(64u << 20, '\0');
    zeros[zeros.size() - 1] = 'z';
    make_archive("/zeros.arc", {{"Media/big.bin", zeros}});
    // clear() alone keeps the memory; shrink_to_fit() asks for the 64 MiB to be given back before
    // the archive is read and unpacked.
    zeros.clear();
    zeros.shrink_to_fit();
    const std::string archive = read_host_file(host_path("/zeros.arc"));
    // The field offsets fit this archive too, because "Media/big.bin" also has 13 characters.
    ASSERT_EQ(get32(archive, kUnpackedField), 64u << 20);
    // 64 MiB / 200 is 335544 bytes. Staying under it ensures that the entry really comes near the
    // highest ratio, so the check on impossible sizes is tried from its permitted side.
    EXPECT_LT(get32(archive, kPackedField), (64u << 20) / 200) << "the packer packs zeros hardly at all";
    plat_set_resource_archives(PlatStr("/zeros.arc"), PlatStr(""));
    // Found only when it unpacks to its size and checksum.
    ASSERT_EQ(plat_open_file(3, PlatStr("/Media/big.bin"), 1), 1);
    EXPECT_EQ(plat_read_u8(3), 0);
    plat_close_file(3);
}

// Damage may fall anywhere, so no single result is expected for a round: an entry may be missing
// or whole, but never open with other contents.
TEST_F(ArchiveFiles, RandomDamageNeverReadsWrongBytes) {
    const std::string contents = patterned(3000) + random_bytes(1000, 3);
    make_archive("/good.arc", {{"Media/one.bin", contents}, {"Media/two.bin", "second entry"}});
    const std::string good = read_host_file(host_path("/good.arc"));
    std::mt19937 generator(12345);
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        // One to four bytes are replaced. A replacement can equal the old byte, or fall in the
        // other entry, so an entry may survive a round.
        const int changes = 1 + static_cast<int>(generator() % 4);
        for (int c = 0; c < changes; ++c) {
            const size_t at = generator() % bytes.size();
            bytes[at] = static_cast<char>(generator() & 0xFF);
        }
        // Every fifth round, starting with the first, also cuts the file to a random length from 0
        // to one byte less than its size.
        if (round % 5 == 0) bytes.resize(generator() % bytes.size());
        write_host_file(host_path("/bad.arc"), bytes);
        // Set again in each round, after the file is rewritten: the path is the same but the
        // contents are new.
        plat_set_resource_archives(PlatStr("/bad.arc"), PlatStr(""));
        // Whatever is found must be what was packed.
        std::string read;
        if (plat_open_file(1, PlatStr("/Media/one.bin"), 1) == 1) {
            ++found;
            plat_close_file(1);
            // Channel 1 only asks whether the entry is found; the contents are then read in full
            // through channel 2. An entry shorter than expected would end the program during the
            // read and fail the test.
            ASSERT_TRUE(read_through_channel("/Media/one.bin", contents.size(), read)) << round;
            ASSERT_TRUE(read == contents) << round;
        }
        if (plat_open_file(1, PlatStr("/Media/two.bin"), 1) == 1) {
            plat_close_file(1);
            ASSERT_TRUE(read_through_channel("/Media/two.bin", 12, read)) << round;
            ASSERT_EQ(read, "second entry") << round;
            ++found;
        }
    }
    // Without this, a platform that refused every archive would pass.
    EXPECT_GT(found, 0) << "some damage leaves an entry whole";
}

class ArchiveMedia : public DisplayTest {
  protected:
    void TearDown() override {
        // The same cleanup as in ArchiveFiles, needed again because this fixture has another base
        // class.
        plat_set_resource_archives(PlatStr(""), PlatStr(""));
        DisplayTest::TearDown();
    }
};

TEST_F(ArchiveMedia, ImagesAndFontsLoadFromTheArchive) {
    // The top row has three different colours, so a picture that is mirrored or shifted is
    // noticed; the second row has one colour of its own, which tells the rows apart.
    TestImage picture{3, 2, {}};
    picture.set(0, 0, 255, 0, 0);
    picture.set(1, 0, 0, 255, 0);
    picture.set(2, 0, 0, 0, 255);
    for (int x = 0; x < 3; ++x) picture.set(x, 1, 40, 80, 120);
    TestImage font{32, 32, {}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) font.set(x, y, 250, 250, 250);
    }
    const std::string picture_source = root + "/Temp/picture.png", font_source = root + "/Temp/font.png";
    write_host_file(picture_source, png_bytes(picture));
    // BMP bytes in a source file called font.png: the archive keeps the entry name given to the
    // packer, Media/font.bmp, not the name of the source.
    write_host_file(font_source, bmp_bytes(font));
    // One unreadable source fails the whole run with status 1, though the other two are good. The
    // run after it packs those two to the same path.
    ASSERT_EQ(run_packer(host_path("/Media/media.arc"),
                         {"Media/picture.png", picture_source, "Media/font.bmp", font_source, "Media/broken.png",
                          root + "/Temp/font.png.missing-is-not-packed"}),
              1)
        << "a source file that cannot be read is refused";
    ASSERT_EQ(run_packer(host_path("/Media/media.arc"),
                         {"Media/picture.png", picture_source, "Media/font.bmp", font_source}),
              0);
    plat_set_current_dir(PlatStr("\\Media"));
    // A relative path again, taken from \Media, so it names /Media/media.arc, where the packer put
    // it.
    plat_set_resource_archives(PlatStr("media.arc"), PlatStr(""));

    plat_set_clear_colour(0);
    plat_error_code = 0;
    ASSERT_EQ(plat_load_sprite(PlatStr("picture.png"), 5), 1);
    float size[2] = {0, 0};
    plat_sprite_size(5, size[0], size[1]);
    EXPECT_EQ(std::make_pair(size[0], size[1]), std::make_pair(3.0f, 2.0f));
    plat_draw_sprite(5, 10, 20);
    // The sprite is drawn with its top left corner at (10, 20), so the picture's pixel (2, 1) is
    // expected at (12, 21).
    EXPECT_TRUE(pixel_near(10, 20, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(11, 20, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(12, 20, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(12, 21, rgb(40, 80, 120)));
    EXPECT_EQ(plat_load_anim(PlatStr("picture.png"), 6, 1, 1), 1);
    EXPECT_EQ(plat_load_font(PlatStr("font.bmp"), 3), 1);
    EXPECT_EQ(plat_error_code, 0);
    // Names the archive lacks are still looked for on the file system.
    EXPECT_EQ(plat_load_sprite(PlatStr("elsewhere.png"), 7), 0);
    EXPECT_EQ(plat_error_code, 3);
    // Written only after the failed load above, so the same call fails first and succeeds once the
    // file exists.
    write_host_file(root + "/Media/elsewhere.png", png_bytes(picture));
    EXPECT_EQ(plat_load_sprite(PlatStr("elsewhere.png"), 7), 1);
}

}  // namespace

TEST_F(SoundTest, ASoundLoadsFromTheArchive) {
    const std::vector<int16_t> samples = sound_test::tone(2205, 441.0, 8000);
    const std::string source = root + "/Temp/tone.wav";
    write_host_file(source, sound_test::wav_file(samples));
    // Plain text packed under a .wav name: the entry is found, but the load must still fail on its
    // contents.
    write_host_file(root + "/Temp/text.txt", "no wave");
    ASSERT_EQ(run_packer(host_path("/My Documents/sounds.arc"), {"Media/tone.wav", source, "Media/text.wav",
                                                                 root + "/Temp/text.txt"}),
              0);
    plat_set_resource_archives(PlatStr("/My Documents/sounds.arc"), PlatStr(""));
    plat_sound_init();
    EXPECT_EQ(load("/Media/text.wav", 1), 0) << "an entry that is no WAVE file";
    EXPECT_EQ(load("/Media/absent.wav", 1), 0);
    ASSERT_EQ(load("/Media/tone.wav", 0), 1);
    const int channel = plat_play_sound(0, 0.0f, 1.0f);
    ASSERT_EQ(channel, 2);
    // The recording may be finished only after the sound has played out, or its end would be
    // missing from the comparison below.
    ASSERT_TRUE(sound_test::wait_until([&] { return plat_sound_playing(channel) == 0; }));
    sound_test::sleep_ms(30);
    plat_set_resource_archives(PlatStr(""), PlatStr(""));
    const sound_test::WavContents rec = finish_recording();
    ASSERT_TRUE(rec.ok) << rec.problem;
    // The recording may begin with silence, so the comparison starts at its first sound; a
    // negative index means there was none. From there, the run of matching samples must be as long
    // as the whole tone, so one wrong or lost sample fails the test.
    const long start = sound_test::first_sound(rec.samples);
    ASSERT_GE(start, 0) << "the recording is silent";
    EXPECT_EQ(sound_test::matching_run(rec.samples, static_cast<size_t>(start), samples), samples.size());
}
