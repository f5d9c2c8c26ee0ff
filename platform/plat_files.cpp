// The device's file system below one host folder, the current folder, and the
// eight numbered file channels.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_device_fs.h"
#include "plat_internal.h"
#include "plat_little_endian.h"
#include "plat_test.h"

namespace {

struct Channel {
    FILE* file = nullptr;
    int mode = 0;  // > 0 read, 0 write, < 0 append
    int pending = 0;  // bytes written into the channel's buffer, not yet to the file
    // An entry of a resource archive, unpacked: the bytes the file reads from.
    std::vector<unsigned char> resource;
};

// The device's file system as the program sees it: the host folder of its
// root with what the check of its standard folders found, the current folder,
// and the eight numbered file channels.
struct FileService {
    std::string root_path;
    bool root_ready = false;
    std::string root_problem;
    std::vector<std::string> root_warnings;
    // The current folder as device path segments; empty is the root.
    std::vector<std::string> current_dir;
    Channel channels[8];
};
FileService files;
// Each channel gathers its writes in a buffer of its own, so that the small
// writes of a sound file (two bytes a sample) cost neither a system call nor
// a trip through stdio each.
constexpr int kBufferSize = 64 * 1024;
unsigned char channel_buffers[8][kBufferSize];

bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string default_root() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/tembrel";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/tembrel";
    return "tembrel-device";
}

// Makes the folder and the folders above it that are missing. Answers 0, or
// the system's reason (an errno) why the first missing one cannot be made.
int make_folder_path(const std::string& path) {
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            partial = path.substr(0, i);
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return errno;
        }
    }
    return 0;
}

// Splits a device path into segments, resolving "." and ".." without ever
// going above the root. A relative path starts at the current folder. A path
// holding a NUL byte names nothing: the host would cut it at the NUL, after a
// segment such as "..\0" had been kept as an ordinary name. False for such a
// path, with no segments.
bool device_segments(const char* path, int length, std::vector<std::string>& segments) {
    segments.clear();
    if (std::memchr(path, '\0', static_cast<size_t>(length)) != nullptr) return false;
    if (length == 0 || !is_separator(path[0])) segments = files.current_dir;
    int start = 0;
    for (int i = 0; i <= length; ++i) {
        if (i == length || is_separator(path[i])) {
            std::string piece(path + start, static_cast<size_t>(i - start));
            start = i + 1;
            if (piece.empty() || piece == ".") continue;
            if (piece == "..") {
                if (!segments.empty()) segments.pop_back();
                continue;
            }
            segments.push_back(piece);
        }
    }
    return true;
}

bool valid_channel(int channel) { return channel >= 0 && channel < 8; }

void fail_io() {
    plat_set_error(3);
    plat_end_program();
}

Channel* writable(int channel) {
    if (!valid_channel(channel) || files.channels[channel].file == nullptr || files.channels[channel].mode > 0) {
        fail_io();
        return nullptr;
    }
    return &files.channels[channel];
}

FILE* readable(int channel) {
    if (!valid_channel(channel) || files.channels[channel].file == nullptr || files.channels[channel].mode <= 0) {
        fail_io();
        return nullptr;
    }
    return files.channels[channel].file;
}

// Hands the gathered bytes to the file; false when the file refused them.
bool flush_pending(int channel) {
    Channel& ch = files.channels[channel];
    if (ch.pending == 0 || ch.file == nullptr) return true;
    const size_t n = static_cast<size_t>(ch.pending);
    ch.pending = 0;
    return fwrite_unlocked(channel_buffers[channel], 1, n, ch.file) == n;
}

// Everything written reaches the file, and a replaced file ends where the
// writing stopped; false when the file refused either.
bool complete_file(int channel) {
    Channel& ch = files.channels[channel];
    if (ch.file == nullptr || ch.mode > 0) return true;
    bool ok = flush_pending(channel);
    if (ch.mode == 0) {
        struct stat st;
        const int fd = ::fileno(ch.file);
        const off_t end = ::ftello(ch.file);
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && end >= 0 && st.st_size != end) {
            ok = ::ftruncate(fd, end) == 0 && ok;
        }
    }
    return ok;
}

void write_bytes(int channel, const void* bytes, size_t count) {
    Channel* ch = writable(channel);
    if (ch == nullptr || count == 0) return;
    if (static_cast<size_t>(ch->pending) + count > static_cast<size_t>(kBufferSize)) {
        if (!flush_pending(channel)) {
            fail_io();
            return;
        }
    }
    if (count > static_cast<size_t>(kBufferSize)) {
        if (fwrite_unlocked(bytes, 1, count, ch->file) != count) fail_io();
        return;
    }
    std::memcpy(channel_buffers[channel] + ch->pending, bytes, count);
    ch->pending += static_cast<int>(count);
}

void write_le(int channel, uint32_t value, int bytes) {
    if (valid_channel(channel)) {
        Channel& ch = files.channels[channel];
        if (ch.file != nullptr && ch.mode <= 0 && ch.pending + bytes <= kBufferSize) {
            unsigned char* at = channel_buffers[channel] + ch.pending;
            plat_put_le(at, value, bytes);
            ch.pending += bytes;
            return;
        }
    }
    unsigned char b[4];
    plat_put_le(b, value, bytes);
    write_bytes(channel, b, static_cast<size_t>(bytes));
}

bool read_bytes(int channel, unsigned char* out, size_t count) {
    FILE* f = readable(channel);
    if (f == nullptr) return false;
    if (fread_unlocked(out, 1, count, f) != count) {
        fail_io();
        return false;
    }
    return true;
}

// What the program cannot do without a standard folder, for a folder it can
// run without.
struct StandardFolder {
    const char* name;      // below the root; "" for the root itself
    const char* without;   // what does not work without it; null when the program cannot run
};
constexpr StandardFolder kStandardFolders[] = {
    {"", "files at the top of the device will not be saved"},
    {"My Documents", nullptr},  // the board's sound files
    {"Temp", "the error log will not be kept"},
    {"Media", "screenshots will not be saved"},
};

// Why the folder below the root descriptor cannot be made, used or written
// into, as "made: reason", "used: ..." or "written: ..."; empty when all is
// well. The folder is looked up as every device path is: a link there that
// leads out of the root counts as no folder at all.
std::string folder_problem(int root, const char* name) {
    if (name[0] != '\0' && ::mkdirat(root, name, 0755) != 0 && errno != EEXIST) {
        return std::string("made: ") + device_reason(errno);
    }
    const int fd = device_open_beneath(root, name, O_PATH | O_DIRECTORY);
    if (fd < 0) return std::string(errno == EXDEV ? "used: " : "made: ") + device_reason(errno);
    const bool writable = ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0;
    const int reason = errno;
    ::close(fd);
    return writable ? "" : std::string("written: ") + device_reason(reason);
}

void check_standard_folders() {
    files.root_problem.clear();
    files.root_warnings.clear();
    int reason = make_folder_path(files.root_path);
    const int root = reason == 0 ? device_root_descriptor() : -1;
    if (reason == 0 && root < 0) reason = errno;
    if (root < 0) {
        files.root_problem = "the device folder " + files.root_path + " cannot be made: " + device_reason(reason);
        return;
    }
    for (const StandardFolder& folder : kStandardFolders) {
        const std::string problem = folder_problem(root, folder.name);
        if (problem.empty()) continue;
        const std::string path = folder.name[0] == '\0' ? files.root_path : files.root_path + "/" + folder.name;
        const std::string line = "the device folder " + path + " cannot be " + problem;
        if (folder.without == nullptr) {
            files.root_problem = line;
            break;
        }
        files.root_warnings.push_back(line + "; " + folder.without);
    }
    ::close(root);
}

}  // namespace

const std::string& plat_device_root_path() {
    if (!files.root_ready) {
        files.root_path = plat_options.device_root.empty() ? default_root() : plat_options.device_root;
        while (files.root_path.size() > 1 && files.root_path.back() == '/') files.root_path.pop_back();
        // Ready first: the check opens below the root, which asks for its path.
        files.root_ready = true;
        check_standard_folders();
    }
    return files.root_path;
}

const std::string& plat_device_root_problem() {
    plat_device_root_path();
    return files.root_problem;
}

const std::vector<std::string>& plat_device_root_warnings() {
    plat_device_root_path();
    return files.root_warnings;
}

std::string plat_resolve_host_path(const PlatStr& device_path) {
    std::vector<std::string> segments;
    if (!device_segments(device_path.buf, device_path.length, segments)) return "";
    std::string host = plat_device_root_path();
    for (const std::string& segment : segments) {
        host += '/';
        host += segment;
    }
    return host;
}

std::string plat_device_key(const PlatStr& device_path) {
    std::vector<std::string> segments;
    if (!device_segments(device_path.buf, device_path.length, segments)) return "";
    std::string key;
    for (const std::string& segment : segments) {
        if (!key.empty()) key += '/';
        key += segment;
    }
    return key;
}

namespace {

// Reads the whole regular file the descriptor holds, of at most max_bytes
// bytes, and closes it.
bool read_whole_file(int fd, std::vector<unsigned char>& out, size_t max_bytes) {
    out.clear();
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) <= max_bytes;
    unsigned char chunk[65536];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // The file may have grown since it was measured.
        if (static_cast<size_t>(n) > max_bytes - out.size()) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

}  // namespace

bool plat_read_host_file(const std::string& host_path, std::vector<unsigned char>& out, size_t max_bytes) {
    // O_NONBLOCK: a FIFO given for a file is refused instead of waited for.
    const int fd = host_path.empty() ? -1 : ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    return read_whole_file(fd, out, max_bytes);
}

bool plat_read_device_file(const PlatStr& device_path, std::vector<unsigned char>& out, size_t max_bytes) {
    return read_whole_file(device_open_file(device_path, O_RDONLY), out, max_bytes);
}

PlatStr plat_host_path(const PlatStr& device_path) {
    const std::string host = plat_resolve_host_path(device_path);
    return PlatStr(host.c_str());
}

void plat_test_set_device_root(const char* host_folder) {
    plat_options.device_root = host_folder == nullptr ? "" : host_folder;
    files.root_ready = false;
    files.current_dir.clear();
    plat_device_root_path();
}

const char* plat_device_root() { return plat_device_root_path().c_str(); }

PlatStr plat_current_dir() {
    if (files.current_dir.empty()) return PlatStr("\\");
    PlatStr text;
    for (const std::string& segment : files.current_dir) text += PlatStr("\\") + segment.c_str();
    return text;
}

void plat_set_current_dir(const PlatStr& path) {
    // A relative path lands below the current folder, an absolute one replaces
    // it. A path that names nothing leaves the folder where it was, with the
    // error of a missing file.
    std::vector<std::string> segments;
    if (!device_segments(path.buf, path.length, segments)) {
        plat_set_error(3);
        return;
    }
    files.current_dir = std::move(segments);
}

int plat_file_exists(const PlatStr& path) { return device_is_file(path) ? 1 : 0; }

int plat_delete_file(const PlatStr& path) { return device_remove_file(path) ? 1 : 0; }

int plat_free_file_channel() {
    for (int c = 0; c < 8; ++c) {
        if (files.channels[c].file == nullptr) return c;
    }
    return -1;
}

namespace {

// Opens the channel for reading on the name's entry in the resource archives;
// false when no archive holds it.
bool open_resource(int channel, const PlatStr& name) {
    std::vector<unsigned char> bytes;
    if (!plat_archive_find(name, bytes)) return false;
    static unsigned char no_bytes[1];
    Channel& ch = files.channels[channel];
    ch.resource = std::move(bytes);
    void* buffer = ch.resource.empty() ? no_bytes : ch.resource.data();
    FILE* f = ::fmemopen(buffer, ch.resource.size(), "rb");
    if (f == nullptr) {
        ch.resource.clear();
        return false;
    }
    ch.file = f;
    ch.mode = 1;
    return true;
}

}  // namespace

int plat_open_file(int channel, const PlatStr& name, int mode) {
    if (!valid_channel(channel)) {
        plat_set_error(7);
        return 0;
    }
    if (files.channels[channel].file != nullptr) plat_close_file(channel);
    if (mode > 0 && open_resource(channel, name)) return 1;
    // A file opened for writing is replaced: it is overwritten from its start
    // and cut where the writing stopped when the channel closes. Truncating
    // it on open instead would make the file system flush the rewritten file
    // at its close, which costs more than writing it.
    const int flags = mode > 0 ? O_RDONLY : mode == 0 ? O_WRONLY | O_CREAT : O_WRONLY | O_CREAT | O_APPEND;
    const int fd = device_open_file(name, flags);
    FILE* f = fd >= 0 ? ::fdopen(fd, mode > 0 ? "rb" : mode == 0 ? "wb" : "ab") : nullptr;
    if (f == nullptr) {
        if (fd >= 0) ::close(fd);
        plat_set_error(3);
        return 0;
    }
    // Writes gather in the channel's own buffer; reads use stdio's.
    if (mode <= 0) std::setvbuf(f, nullptr, _IONBF, 0);
    files.channels[channel].file = f;
    files.channels[channel].mode = mode;
    return 1;
}

void plat_close_file(int channel) {
    if (!valid_channel(channel) || files.channels[channel].file == nullptr) return;
    FILE* f = files.channels[channel].file;
    const bool was_writing = files.channels[channel].mode <= 0;
    // Gathered bytes reach the file here; losing them is a failed write.
    const bool flushed = complete_file(channel);
    // An archive entry's bytes outlive the stream that reads them.
    const std::vector<unsigned char> resource = std::move(files.channels[channel].resource);
    files.channels[channel] = Channel{};
    if ((std::fclose(f) != 0 || !flushed) && was_writing) fail_io();
}

void plat_close_all_file_channels() {
    for (int c = 0; c < 8; ++c) {
        if (files.channels[c].file != nullptr) {
            complete_file(c);
            std::fclose(files.channels[c].file);
            files.channels[c] = Channel{};
        }
    }
}

void* plat_file_channel_handle(int channel) {
    if (!valid_channel(channel)) return nullptr;
    // Whoever takes the system handle gets a file that holds what was written.
    if (!complete_file(channel)) plat_set_error(3);
    return files.channels[channel].file;
}

void plat_clear_file_channel(int channel) {
    if (valid_channel(channel)) files.channels[channel] = Channel{};
}

void plat_write_text(int channel, const PlatStr& text) {
    plat_write_bytes(channel, reinterpret_cast<const unsigned char*>(text.buf), text.length);
}

void plat_write_8(int channel, int value) { write_le(channel, static_cast<uint32_t>(value), 1); }
void plat_write_16(int channel, int value) { write_le(channel, static_cast<uint32_t>(value), 2); }
void plat_write_16_alt(int channel, int value) { write_le(channel, static_cast<uint32_t>(value), 2); }
void plat_write_32(int channel, int value) { write_le(channel, static_cast<uint32_t>(value), 4); }

void plat_write_bytes(int channel, const unsigned char* bytes, int count) {
    if (count <= 0) {
        writable(channel);  // an empty write still needs an open channel
        return;
    }
    write_bytes(channel, bytes, static_cast<size_t>(count));
}

int plat_read_u8(int channel) {
    unsigned char b = 0;
    return read_bytes(channel, &b, 1) ? b : 0;
}

int plat_read_32(int channel) {
    unsigned char b[4] = {0, 0, 0, 0};
    if (!read_bytes(channel, b, 4)) return 0;
    const uint32_t v = plat_le32(b);
    int32_t s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}

float plat_read_float(int channel) {
    const int bits = plat_read_32(channel);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
