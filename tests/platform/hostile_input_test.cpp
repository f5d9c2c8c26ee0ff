// Small hostile files and device paths: a file of a few bytes that declares a
// huge picture or sound, or a conversion, scans or chunks that would cost far
// more than its size, is refused before it costs time or memory (or loads
// without the cost); and no device path, however it is spelt, opens anything
// outside the device root.
//
// Each load is measured in a child process of its own, against a child that
// loads nothing: the CPU time of the load itself, and the peak resident and
// address-space sizes of the whole child.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/pixel_sprite.h"
#include "platform/plat_internal.h"
#include "support/display_fixture.h"
#include "support/hostile_files.h"
#include "support/wav_writer.h"

namespace {

using wav_writer::put_le;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

void put_be(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// --- hostile files -----------------------------------------------------------

// A 54-byte BMP of 24-bit pixels that holds none of the pixels it declares.
std::string bmp_declaring(int32_t width, int32_t height) {
    std::string out = "BM";
    put_le(out, 54, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);
    put_le(out, static_cast<uint32_t>(width), 4);
    put_le(out, static_cast<uint32_t>(height), 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    for (int i = 0; i < 6; ++i) put_le(out, 0, 4);
    return out;
}

// The same with the 12-byte header of the oldest BMPs, whose sides are 16-bit.
std::string bmp_core_declaring(uint16_t width, uint16_t height) {
    std::string out = "BM";
    put_le(out, 26, 4);
    put_le(out, 0, 4);
    put_le(out, 26, 4);
    put_le(out, 12, 4);
    put_le(out, width, 2);
    put_le(out, height, 2);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    return out;
}

void put_png_chunk(std::string& out, const char* type, const std::string& data) {
    put_be(out, static_cast<uint32_t>(data.size()), 4);
    const std::string body = type + data;
    out += body;
    put_be(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))), 4);
}

// A PNG of a header and an end, no image data.
std::string png_declaring(uint32_t width, uint32_t height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put_be(header, width, 4);
    put_be(header, height, 4);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    put_png_chunk(out, "IHDR", header);
    put_png_chunk(out, "IEND", "");
    return out;
}

// A real 16 x 16 JPEG with the size in its frame header changed, made
// progressive on request (its scans then no longer fit, which a reader only
// finds out after it has set up for the whole picture).
std::string jpeg_declaring(uint16_t width, uint16_t height, bool progressive) {
    std::string out = jpeg_quadrants_bytes();
    const size_t frame = out.find("\xff\xc0");
    if (frame == std::string::npos) return "";
    if (progressive) out[frame + 1] = static_cast<char>(0xC2);
    out[frame + 5] = static_cast<char>(height >> 8);
    out[frame + 6] = static_cast<char>(height & 0xFF);
    out[frame + 7] = static_cast<char>(width >> 8);
    out[frame + 8] = static_cast<char>(width & 0xFF);
    return out;
}

// A 16-bit mono WAV whose chunks declare more than the file holds: the
// samples, or the format chunk itself.
std::string wav_declaring(uint32_t data_length, uint32_t format_length = 16) {
    std::string out = "RIFF";
    put_le(out, 36 + 4, 4);
    out += "WAVEfmt ";
    put_le(out, format_length, 4);
    put_le(out, 1, 2);
    put_le(out, 1, 2);
    put_le(out, 44100, 4);
    put_le(out, 88200, 4);
    put_le(out, 2, 2);
    put_le(out, 16, 2);
    out += "data";
    put_le(out, data_length, 4);
    put_le(out, 0x12345678, 4);
    return out;
}

// --- measuring in a child -----------------------------------------------------

struct Measured {
    bool finished = false;  // the child reported before the parent gave up
    int answer = INT_MIN;
    int error_code = 0;
    double load_cpu_ms = 0;
    long peak_resident_kb = 0;
    long peak_address_space_kb = 0;
};

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

long status_field_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

// Runs the load in a forked child. The child inherits the parent's memory, so
// only the difference from a child that loads nothing means anything.
Measured measure_in_child(const std::function<int()>& load) {
    Measured m;
    int report[2];
    if (::pipe(report) != 0) return m;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        Measured r;
        plat_error_code = 0;
        const double start = thread_cpu_ms();
        try {
            r.answer = load();
        } catch (const ProgramEnded&) {
            r.answer = INT_MIN + 1;
        }
        r.load_cpu_ms = thread_cpu_ms() - start;
        r.error_code = plat_error_code;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        r.peak_resident_kb = usage.ru_maxrss;
        r.peak_address_space_kb = status_field_kb("VmPeak");
        r.finished = true;
        const ssize_t written = ::write(report[1], &r, sizeof r);
        ::_exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return m;
    }
    // A refusal takes microseconds; the old readers took tens of seconds.
    // The wait is long enough for a loaded machine and still ends a test that
    // would run into the suite's time-out.
    pollfd fd{report[0], POLLIN, 0};
    if (::poll(&fd, 1, 60000) == 1 && ::read(report[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) m = Measured{};
    ::close(report[0]);
    if (!m.finished) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return m;
}

enum class Loader { sprite, anim, font, sound, pixel_text, file_read };

// Whether a file is refused, as a file that cannot be read, or loaded.
enum class Outcome { refused, loaded };

struct HostileFile {
    const char* what;
    Loader loader;
    std::string bytes;         // the file (unused for pixel text)
    Outcome outcome = Outcome::refused;
    bool in_archive = false;   // packed into a resource archive rather than on the file system
    int pixel_width = 0, pixel_height = 0;
    // Peak growth allowed: a refusal costs next to nothing, a load what its
    // pixels or samples need (a 2048 x 2048 picture: two copies of 16 MB).
    long peak_kb = 50 * 1024;
};

// A file the packer packs small whose unpacked size in the archive's table is
// then changed: about 64 MiB claimed from a handful of packed bytes.
struct InflatedEntry {
    uint32_t unpacked_size;
};

class HostileFiles : public DisplayTest {
  protected:
    // Packs the file as the archive's only entry; answers the archive's device
    // path. With a claimed size, the entry's unpacked size is replaced by it.
    std::string pack(const std::string& device_name, const std::string& bytes, uint32_t claimed_size = 0) {
        const std::string loose = root + "/packed-input";
        write_host_file(loose, bytes);
        const std::string archive = root + "/Media/hostile.arc";
        int status = -1;
        run_command(quoted(TEMBREL_PACK_RESOURCES_TOOL) + " " + quoted(archive) + " " + quoted(device_name) + " " +
                        quoted(loose) + " 2>&1",
                    &status);
        EXPECT_EQ(status, 0) << "the packer failed";
        if (claimed_size != 0) {
            std::string packed = read_host_file(archive);
            // Header of 16 bytes, name length, name, offset, packed size, unpacked size.
            const size_t field = 16 + 2 + device_name.size() + 8;
            if (packed.size() < field + 4) {
                ADD_FAILURE() << "the archive is shorter than its table";
            } else {
                for (int i = 0; i < 4; ++i) packed[field + i] = static_cast<char>((claimed_size >> (8 * i)) & 0xFF);
                write_host_file(archive, packed);
            }
        }
        return "\\Media\\hostile.arc";
    }
};

// The address sanitizer keeps a byte of shadow for every eight bytes in use
// and pads each allocation: its build is allowed that much more.
long allowed_growth_kb(long kb) {
#if defined(__SANITIZE_ADDRESS__)
    return kb + kb / 8 + 4096;
#else
    return kb;
#endif
}

// The longest sound the program makes is 300,032 samples; the mixer takes 16
// times that at most (about 109 s at 44100 Hz).
constexpr uint32_t kLongestSoundFrames = 16 * 300032;

TEST_F(HostileFiles, CostLittleTimeAndMemoryWhetherRefusedOrLoaded) {
    using hostile::pcm;
    using hostile::wav;
    using hostile::wav_data;
    const hostile::WavFormat alaw{6, 1, 1, 1, 8, 0};
    const hostile::WavFormat crash_format = pcm(1, 1, 8);
    const std::string crash_wav = wav(crash_format, wav_data(crash_format, 12174));
    // 8-bit mono at the lowest rate: as many frames as the longest sound
    // takes after conversion to 44100 Hz, and a block more.
    const hostile::WavFormat slowest = pcm(1000, 1, 8);
    const size_t longest_at_slowest = kLongestSoundFrames * 1000ull / 44100;
    const hostile::WavFormat ima_slowest = hostile::ima_adpcm(1000, 1, 256);
    const std::string tone = wav_writer::wav_file(wav_writer::tone(4410, 441.0, 8000)).substr(44);
    const std::string one_bit_row(1024, '\0');
    const std::string grey_row(2048 * 4, '\x5a');
    const long two_copies_of_2048_square = 5 * 2048 * 2048 * 4 / 2 / 1024;  // 2.5 x 16 MB, in kB
    std::vector<HostileFile> cases = {
        // Pictures of a few bytes declaring more than the sides allow.
        {"BMP declaring 60000 x 60000", Loader::sprite, bmp_declaring(60000, 60000)},
        {"BMP declaring 60000 rows top down", Loader::sprite, bmp_declaring(60000, -60000)},
        {"BMP declaring 8193 x 8193", Loader::anim, bmp_declaring(8193, 8193)},
        {"BMP of the oldest kind declaring 60000 x 60000", Loader::sprite, bmp_core_declaring(60000, 60000)},
        {"BMP declaring 60000 x 60000 as a font", Loader::font, bmp_declaring(60000, 60000)},
        {"BMP declaring 60000 x 60000 in a resource archive", Loader::sprite, bmp_declaring(60000, 60000),
         Outcome::refused, true},
        {"progressive JPEG declaring 65470 x 65293", Loader::sprite, jpeg_declaring(65470, 65293, true)},
        {"progressive JPEG declaring 65470 x 65293 as an animation", Loader::anim, jpeg_declaring(65470, 65293, true)},
        {"JPEG declaring 8200 x 8200", Loader::sprite, jpeg_declaring(8200, 8200, false)},
        {"JPEG declaring 8200 x 8200 as a font", Loader::font, jpeg_declaring(8200, 8200, false)},
        {"JPEG declaring 8200 x 8200 in a resource archive", Loader::anim, jpeg_declaring(8200, 8200, false),
         Outcome::refused, true},
        {"PNG declaring 60000 x 60000", Loader::sprite, png_declaring(60000, 60000)},
        {"PNG declaring 8193 x 1", Loader::font, png_declaring(8193, 1)},
        {"PNG declaring 2^31 - 1 x 2^31 - 1", Loader::anim, png_declaring(0x7FFFFFFF, 0x7FFFFFFF)},
        // Within the sides, beyond 4096 x 4096 pixels.
        {"RLE8 BMP of 64 bytes declaring 8192 x 8192", Loader::sprite, hostile::bmp_rle8(8192, 8192)},
        {"RLE8 BMP declaring 4097 x 4096", Loader::anim, hostile::bmp_rle8(4097, 4096)},
        {"RLE8 BMP declaring 8192 x 8192 as a font", Loader::font, hostile::bmp_rle8(8192, 8192)},
        {"32-bit BMP of 54 bytes declaring 8192 x 8192", Loader::sprite, hostile::bmp32_without_pixels(8192, 8192)},
        {"32-bit BMP of 54 bytes declaring 2048 x 2048", Loader::sprite, hostile::bmp32_without_pixels(2048, 2048)},
        {"JPEG of 140 bytes declaring 8192 x 8192", Loader::sprite, jpeg_declaring(8192, 8192, false)},
        {"JPEG declaring 4096 x 4097 as a font", Loader::font, jpeg_declaring(4096, 4097, false)},
        {"1-bit PNG of 8 KB, 8192 x 8192", Loader::sprite, hostile::png(8192, 8192, 1, 0, one_bit_row)},
        {"1-bit PNG of 8 KB, 8192 x 8192, as a font", Loader::font, hostile::png(8192, 8192, 1, 0, one_bit_row)},
        {"1-bit PNG of 8 KB, 8192 x 8192, in a resource archive", Loader::anim,
         hostile::png(8192, 8192, 1, 0, one_bit_row), Outcome::refused, true},
        {"pixel text declaring 23170 x 23170", Loader::pixel_text, "", Outcome::refused, false, 23170, 23170},
        {"pixel text declaring 8193 x 262000", Loader::pixel_text, "", Outcome::refused, false, 8193, 262000},
        {"pixel text declaring 8192 x 8192", Loader::pixel_text, "", Outcome::refused, false, 8192, 8192},
        {"pixel text declaring 4096 x 4097", Loader::pixel_text, "", Outcome::refused, false, 4096, 4097},
        // Scans by the thousand, each decoded over the whole picture.
        {"progressive JPEG of 1000 empty scans, 4096 x 4096", Loader::sprite,
         hostile::jpeg_progressive_scans(4096, 4096, 1000)},
        {"progressive JPEG of 1000 empty scans, 8192 x 8192", Loader::sprite,
         hostile::jpeg_progressive_scans(8192, 8192, 1000)},
        {"progressive JPEG of 101 empty scans, 256 x 256", Loader::sprite,
         hostile::jpeg_progressive_scans(256, 256, 101)},
        {"progressive JPEG of 100 empty scans, 256 x 256", Loader::sprite,
         hostile::jpeg_progressive_scans(256, 256, 100), Outcome::loaded},
        // Text chunks that the program never reads.
        {"1 x 1 PNG with 40 compressed text chunks", Loader::sprite,
         hostile::png(1, 1, 8, 0, "x", hostile::png_text_chunks(40)), Outcome::loaded},
        {"1 x 1 PNG with 200 compressed text chunks", Loader::sprite,
         hostile::png(1, 1, 8, 0, "x", hostile::png_text_chunks(200)), Outcome::loaded},
        // The largest picture a test loads here, with two copies of its pixels at most.
        {"PNG of 2048 x 2048", Loader::sprite, hostile::png(2048, 2048, 8, 6, grey_row), Outcome::loaded, false, 0, 0,
         two_copies_of_2048_square},
        {"PNG of 2048 x 2048 as a font", Loader::font, hostile::png(2048, 2048, 8, 6, grey_row), Outcome::loaded, false,
         0, 0, two_copies_of_2048_square},
        // Sounds whose conversion to the mixer's 44100 Hz would explode.
        {"WAV of 8-bit mono at 1 Hz, 12,174 data bytes", Loader::sound, crash_wav},
        {"WAV of 8-bit mono at 1 Hz, 12,174 data bytes, in a resource archive", Loader::sound, crash_wav,
         Outcome::refused, true},
        {"WAV of 4 KB of 16-bit mono at 1 Hz", Loader::sound, wav(pcm(1, 1, 16), wav_data(pcm(1, 1, 16), 4096))},
        {"WAV of 4 KB of 16-bit stereo at 2 Hz", Loader::sound, wav(pcm(2, 2, 16), wav_data(pcm(2, 2, 16), 4096))},
        {"WAV of 4 KB of 8-bit stereo at 100 Hz", Loader::sound, wav(pcm(100, 2, 8), wav_data(pcm(100, 2, 8), 4096))},
        {"WAV of 4 KB of A-law at 1 Hz", Loader::sound, wav(alaw, wav_data(alaw, 4096))},
        {"WAV of 1 KB of IMA ADPCM at 1 Hz", Loader::sound,
         wav(hostile::ima_adpcm(1, 1, 256), wav_data(hostile::ima_adpcm(1, 1, 256), 1024))},
        {"WAV of 1 KB of MS ADPCM at 1 Hz", Loader::sound,
         wav(hostile::ms_adpcm(1, 1, 256), wav_data(hostile::ms_adpcm(1, 1, 256), 1024))},
        {"WAV at 1,000,000 Hz", Loader::sound, wav(pcm(1000000, 1, 16), tone)},
        {"WAV of 8-bit mono at 1000 Hz, a block longer than the longest sound", Loader::sound,
         wav(slowest, wav_data(slowest, longest_at_slowest + 256))},
        {"WAV of IMA ADPCM at 1000 Hz, longer than the longest sound", Loader::sound,
         wav(ima_slowest, wav_data(ima_slowest, 256 * 240))},
        {"WAV of 8-bit mono at 1000 Hz, the longest sound", Loader::sound,
         wav(slowest, wav_data(slowest, longest_at_slowest)), Outcome::loaded, false, 0, 0, 64 * 1024},
        // Chunks that declare more than the file holds.
        {"WAV whose format chunk declares 4 GB", Loader::sound, wav_declaring(4, 0xFFFFFFF0u)},
        {"WAV declaring 4 GB of samples", Loader::sound, wav_declaring(0xFFFFFFF0u), Outcome::loaded},
        {"WAV declaring 2 GB of samples", Loader::sound, wav_declaring(0x7FFFFFFFu), Outcome::loaded},
        {"WAV declaring 4 GB of samples in a resource archive", Loader::sound, wav_declaring(0xFFFFFFF0u),
         Outcome::loaded, true},
        {"streamed WAV, RIFF and data lengths 0xFFFFFFFF", Loader::sound,
         wav(pcm(44100, 1, 16), tone, 0xFFFFFFFFll, 0xFFFFFFFFll), Outcome::loaded},
        {"WAV whose data chunk declares 3 bytes more than it holds", Loader::sound,
         wav(pcm(44100, 1, 16), tone, -1, static_cast<int64_t>(tone.size()) + 3), Outcome::loaded},
    };
    // The mixer is open before any child starts, so that no child pays for it.
    plat_sound_init();
    const Measured empty = measure_in_child([] { return 0; });
    ASSERT_TRUE(empty.finished);
    for (const HostileFile& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.loader != Loader::pixel_text && c.bytes.empty()) << "the generator made nothing";
        // The file lies in the current folder (or in the archive under the same name).
        plat_set_resource_archives(PlatStr(""), PlatStr(""));
        const std::string name = c.loader == Loader::sound ? "hostile.wav" : "hostile.img";
        std::error_code ignored;
        std::filesystem::remove(root + "/Media/" + name, ignored);
        if (c.in_archive) {
            const std::string archive = pack("Media/" + name, c.bytes);
            plat_set_resource_archives(PlatStr(archive.c_str()), PlatStr(""));
        } else if (c.loader != Loader::pixel_text) {
            write_host_file(root + "/Media/" + name, c.bytes);
        }
        plat_set_current_dir(PlatStr("\\Media"));
        const PlatStr file(name.c_str());
        const data_item items[] = {{static_cast<float>(c.pixel_width), nullptr},
                                   {static_cast<float>(c.pixel_height), nullptr},
                                   {0.0f, "FF0000FF"},
                                   {0.0f, "--------"},
                                   {0.0f, nullptr}};
        data_block block{items, 4, 0};
        const Measured m = measure_in_child([&] {
            switch (c.loader) {
                case Loader::sprite: return plat_load_sprite(file, 7);
                case Loader::anim: return plat_load_anim(file, 7, 16, 16);
                case Loader::font: return plat_load_font(file, 3);
                case Loader::sound: return plat_load_sound(file, 7, 1);
                case Loader::file_read: return plat_open_file(0, file, 1);
                case Loader::pixel_text:
                    plat_data_restore(block);
                    return static_cast<int>(sprite_from_data(7));
            }
            return INT_MIN;
        });
        if (!m.finished) {
            ADD_FAILURE() << "the load did not finish within a minute, or the child crashed";
            continue;
        }
        std::printf("%-72s %8.1f ms CPU, peak %+8ld kB resident, %+8ld kB address space\n", c.what, m.load_cpu_ms,
                    m.peak_resident_kb - empty.peak_resident_kb, m.peak_address_space_kb - empty.peak_address_space_kb);
        if (c.loader == Loader::pixel_text) {
            EXPECT_EQ(m.answer, -1);
            EXPECT_EQ(m.error_code, 0) << "the decoder sets no error code";
        } else if (c.outcome == Outcome::loaded) {
            EXPECT_EQ(m.answer, 1) << "the file was refused";
            EXPECT_EQ(m.error_code, 0);
        } else {
            EXPECT_EQ(m.answer, 0) << "the file was loaded";
            // Images, fonts, animations and file channels set the error of an
            // unreadable file; a sound that cannot be loaded sets none.
            EXPECT_EQ(m.error_code, c.loader == Loader::sound ? 0 : 3);
        }
        EXPECT_LT(m.load_cpu_ms, c.outcome == Outcome::refused ? 100.0 : 1000.0);
        EXPECT_LT(m.peak_resident_kb - empty.peak_resident_kb, allowed_growth_kb(c.peak_kb))
            << "peak resident memory above an empty run";
        EXPECT_LT(m.peak_address_space_kb - empty.peak_address_space_kb, allowed_growth_kb(c.peak_kb))
            << "peak address space above an empty run";
    }
    plat_set_resource_archives(PlatStr(""), PlatStr(""));
    plat_test_sound_shutdown();
}

// An archive entry whose table claims what its packed bytes cannot unpack to
// is refused with the table: no look-up allocates the size it claims.
TEST_F(HostileFiles, AnArchiveEntryClaimingMoreThanItsPackedBytesCanHoldIsRefusedCheaply) {
    const std::string bytes = "x";
    struct Case {
        const char* what;
        Loader loader;
        uint32_t claimed;
    };
    const Case cases[] = {
        {"5 packed bytes claiming 64 MiB, read through a file channel", Loader::file_read, 64u << 20},
        {"5 packed bytes claiming 64 MiB, as a sprite", Loader::sprite, 64u << 20},
        {"5 packed bytes claiming 16 MiB, as a sound", Loader::sound, 16u << 20},
    };
    plat_sound_init();
    const Measured empty = measure_in_child([] { return 0; });
    ASSERT_TRUE(empty.finished);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string archive = pack("Media/entry", bytes, c.claimed);
        plat_set_resource_archives(PlatStr(archive.c_str()), PlatStr(""));
        plat_set_current_dir(PlatStr("\\Media"));
        const Measured m = measure_in_child([&] {
            int answer = 0;
            // Every look-up pays: ten of them.
            for (int i = 0; i < 10; ++i) {
                switch (c.loader) {
                    case Loader::file_read:
                        answer += plat_open_file(0, PlatStr("entry"), 1);
                        plat_close_file(0);
                        break;
                    case Loader::sprite: answer += plat_load_sprite(PlatStr("entry"), 7); break;
                    default: answer += plat_load_sound(PlatStr("entry"), 7, 1); break;
                }
            }
            return answer;
        });
        ASSERT_TRUE(m.finished);
        std::printf("%-72s %8.1f ms CPU, peak %+8ld kB resident\n", c.what, m.load_cpu_ms,
                    m.peak_resident_kb - empty.peak_resident_kb);
        EXPECT_EQ(m.answer, 0) << "the entry was found";
        EXPECT_LT(m.load_cpu_ms, 100.0);
        EXPECT_LT(m.peak_resident_kb - empty.peak_resident_kb, 8 * 1024);
        EXPECT_LT(m.peak_address_space_kb - empty.peak_address_space_kb, 8 * 1024);
    }
    plat_set_resource_archives(PlatStr(""), PlatStr(""));
    plat_test_sound_shutdown();
}

// The readers still take pictures and sounds of the largest allowed size.
TEST_F(HostileFiles, TheLargestAllowedSideStillLoads) {
    TestImage wide;
    wide.width = 8192;
    wide.height = 1;
    wide.rgba.assign(8192 * 4, 0);
    for (int x = 0; x < 8192; ++x) wide.set(x, 0, 255, 0, 0);
    for (const std::string& bytes : {bmp_bytes(wide), png_bytes(wide)}) {
        write_host_file(root + "/Media/wide.img", bytes);
        plat_error_code = 0;
        EXPECT_EQ(plat_load_sprite(PlatStr("\\Media\\wide.img"), 9), 1);
        float w = 0, h = 0;
        plat_sprite_size(9, w, h);
        EXPECT_EQ(w, 8192);
        EXPECT_EQ(h, 1);
    }
    const data_item items[] = {{8192.0f, nullptr}, {1.0f, nullptr}, {0.0f, "*2000FF0000FF"}, {0.0f, "--------"},
                               {0.0f, nullptr}};
    data_block block{items, 4, 0};
    plat_data_restore(block);
    EXPECT_EQ(sprite_from_data(10), 10.0f);
    EXPECT_EQ(block.read_position, 4);
}

// Every reader still takes a picture of the most pixels allowed, and refuses
// one of a row or a column more.
TEST_F(HostileFiles, TheLargestAllowedPixelCountStillLoadsInEveryReader) {
    const std::string one_bit_row(512, '\x0f');
    struct Case {
        const char* what;
        Loader loader;
        int width, height;
        std::string bytes;
    };
    const Case cases[] = {
        {"1-bit PNG", Loader::sprite, 4096, 4096, hostile::png(4096, 4096, 1, 0, one_bit_row)},
        {"RLE8 BMP", Loader::anim, 4096, 4096, hostile::bmp_rle8(4096, 4096)},
        {"JPEG", Loader::sprite, 4096, 4096, jpeg_declaring(4096, 4096, false)},
        {"font from a 1-bit PNG", Loader::font, 4096, 4096, hostile::png(4096, 4096, 1, 0, one_bit_row)},
        {"1-bit PNG of a column more", Loader::sprite, 4097, 4096, hostile::png(4097, 4096, 1, 0, one_bit_row + '\0')},
        {"RLE8 BMP of a row more", Loader::anim, 4096, 4097, hostile::bmp_rle8(4096, 4097)},
        {"JPEG of a column more", Loader::font, 4097, 4096, jpeg_declaring(4097, 4096, false)},
        {"pixel text", Loader::pixel_text, 4096, 4096, ""},
        {"pixel text of a row more", Loader::pixel_text, 4096, 4097, ""},
    };
    // The pixel text fills its picture with runs of 65535 pixels and one of 256.
    std::string runs;
    for (int i = 0; i < 256; ++i) runs += "*FFFF0000FF00";
    runs += "*01000000FF00";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool allowed = static_cast<long long>(c.width) * c.height <= plat_max_sprite_pixels;
        write_host_file(root + "/Media/large.img", c.bytes);
        plat_error_code = 0;
        int answer = 0;
        switch (c.loader) {
            case Loader::sprite: answer = plat_load_sprite(PlatStr("\\Media\\large.img"), 9); break;
            case Loader::anim: answer = plat_load_anim(PlatStr("\\Media\\large.img"), 9, 64, 64); break;
            case Loader::font: answer = plat_load_font(PlatStr("\\Media\\large.img"), 5); break;
            default: {
                const data_item items[] = {{static_cast<float>(c.width), nullptr},
                                           {static_cast<float>(c.height), nullptr},
                                           {0.0f, runs.c_str()},
                                           {0.0f, "--------"},
                                           {0.0f, nullptr}};
                data_block block{items, 4, 0};
                plat_data_restore(block);
                answer = sprite_from_data(9) == 9.0f ? 1 : 0;
            }
        }
        EXPECT_EQ(answer, allowed ? 1 : 0);
        if (c.loader == Loader::font) {
            plat_set_font(5);
            float w = 0, h = 0;
            plat_font_size(w, h);
            if (allowed) {
                EXPECT_EQ(w, 256);
            }
            plat_set_font(0);
        } else if (allowed) {
            float w = 0, h = 0;
            plat_sprite_size(9, w, h);
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        }
        plat_load_sprite(PlatStr("\\Media\\missing.img"), 9);
    }
    // A sprite from pixels of the program's own array, a row more than allowed.
    PlatArr<int> pixels;
    pixels.dim(4096 * 4097);
    EXPECT_EQ(plat_sprite_from_pixels(pixels, 11, 4096, 4096), 1);
    EXPECT_EQ(plat_sprite_from_pixels(pixels, 12, 4096, 4097), 0);
}

// --- hostile input scripts ----------------------------------------------------

class HostileScripts : public DisplayTest {};

// The numbers of a script are read as C texts, which end at a NUL byte: a line
// holding one is refused as a whole, wherever the byte stands.
TEST_F(HostileScripts, ALineHoldingANulByteIsRefusedWithItsNumber) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string script;
        const char* says;
    };
    const Case cases[] = {
        {"inside the frame number", "1\0junk move 5 6\n"s, "line 1: "},
        {"inside a position", "1 move 1 2\n2 move 5\0 6\n"s, "line 2: "},
        {"after the last number", "1 move 1 2\n2 press 1\n3 release 1\0\n"s, "line 3: "},
        {"inside the event", "1 mo\0ve 1 2\n"s, "line 1: "},
        {"inside a comment", "1 move 1 2 # x\0y\n"s, "line 1: "},
        {"alone on a line", "1 move 1 2\n\0\n"s, "line 2: "},
        {"on the last line without a line end", "1 move 1 2\n\n2 press 1\0"s, "line 3: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = plat_test_start_headless(("--script " + write_script(c.script)).c_str()).c_str();
        EXPECT_NE(problem.find(std::string(c.says) + "a NUL byte"), std::string::npos) << problem;
    }
    // The same lines without the byte are good ones.
    const std::string good = plat_test_start_headless(("--script " + write_script("1 move 5 6\n2 press 1\n")).c_str()).c_str();
    EXPECT_EQ(good, "");
}

// --- hostile device paths -----------------------------------------------------

// Where the host puts an open descriptor, with its links resolved.
std::string descriptor_target(int fd) {
    std::error_code e;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), e).string();
}

bool inside(const std::string& host, const std::string& root) {
    return host == root || host.compare(0, root.size() + 1, root + "/") == 0;
}

class HostilePaths : public DeviceTest {};

TEST_F(HostilePaths, NeverOpenAnythingOutsideTheRoot) {
    using namespace std::string_literals;
    // A file of the same name waits inside the root, in its parent and beside
    // the root, so that any way out would find something to open.
    const std::string canonical_root = std::filesystem::canonical(root).string();
    const std::string parent = std::filesystem::path(canonical_root).parent_path().string();
    const std::string outside = parent + "/" + std::filesystem::path(canonical_root).filename().string() + "-outside";
    std::filesystem::create_directories(outside);
    for (const std::string& folder : {canonical_root, canonical_root + "/Media", outside}) {
        write_host_file(folder + "/x", "bait");
    }
    struct Path {
        const char* what;
        std::string bytes;
    };
    const Path paths[] = {
        {"NUL after .. at the root", "..\0"s},
        {"NUL after .. at the root, then a name", "/..\0/x"s},
        {"NUL after .., backslashes", "\\..\0\\x"s},
        {"NUL after .. twice", "../..\0/x"s},
        {"NUL after .. below a folder", "/Media/../..\0/x"s},
        {"NUL in the middle of a name", "/Media/x\0/../../x"s},
        {"NUL in the middle, then a way out", "x\0/../../../x"s},
        {"NUL at the end", "/Media/x\0"s},
        {"NUL alone", "\0"s},
        {"NUL as a whole segment", "/\0/x"s},
    };
    for (const char* current : {"", "\\Media"}) {
        for (const Path& p : paths) {
            SCOPED_TRACE(std::string(p.what) + (current[0] != '\0' ? ", current folder Media" : ", at the root"));
            plat_set_current_dir(PlatStr(current));
            const PlatStr path(p.bytes.data(), static_cast<int>(p.bytes.size()));
            ASSERT_EQ(path.length, static_cast<int>(p.bytes.size()));
            // The host path the system would see, cut where the system cuts it.
            const std::string host(plat_host_path(path).buf);
            if (!host.empty()) {
                EXPECT_TRUE(inside(std::filesystem::weakly_canonical(host).string(), canonical_root)) << host;
            }
            for (int mode : {1, 0, -1}) {
                plat_error_code = 0;
                const int opened = plat_open_file(0, path, mode);
                if (opened == 1) {
                    FILE* f = static_cast<FILE*>(plat_file_channel_handle(0));
                    ASSERT_NE(f, nullptr);
                    const std::string where = descriptor_target(fileno(f));
                    EXPECT_TRUE(inside(where, canonical_root)) << "mode " << mode << " opened " << where;
                    plat_close_file(0);
                } else {
                    EXPECT_EQ(plat_error_code, 3) << "mode " << mode << ": refused like a missing file";
                }
                EXPECT_EQ(opened, 0) << "mode " << mode << ": a path with a NUL byte names no file";
            }
            EXPECT_EQ(plat_file_exists(path), 0);
            EXPECT_EQ(plat_delete_file(path), 0);
            // The path as the current folder is refused and leaves the folder alone.
            const std::string before(plat_current_dir().buf);
            plat_error_code = 0;
            plat_set_current_dir(path);
            EXPECT_EQ(plat_error_code, 3);
            EXPECT_EQ(std::string(plat_current_dir().buf), before);
        }
    }
    for (const std::string& folder : {canonical_root, canonical_root + "/Media", outside}) {
        EXPECT_EQ(read_host_file(folder + "/x"), "bait") << folder << "/x was written or deleted";
    }
    std::filesystem::remove_all(outside);
}

}  // namespace
