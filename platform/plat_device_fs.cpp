// Opening below the device root. Linux's openat2 with RESOLVE_BENEATH keeps a
// whole lookup below a folder descriptor, links included; on a kernel without
// it the path is walked a segment at a time with O_NOFOLLOW, each link read
// and its target walked in its place under the same rule, so that both ways
// follow exactly the same links.
#include "plat_device_fs.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <vector>

#include "plat_internal.h"
#include "plat_test.h"

namespace {

// As many links as the kernel itself follows in one lookup.
constexpr int kMaxLinks = 40;

enum class Openat2 { unknown, present, missing };
// Whether the kernel resolves paths beneath a folder itself (learnt at the
// first open), and whether a test has the walk done without it.
struct Resolution {
    Openat2 openat2 = Openat2::unknown;
    bool walk_only = false;
};
Resolution resolution;

long call_openat2(int dirfd, const char* path, int flags, mode_t mode, unsigned long long resolve) {
    open_how how{};
    how.flags = static_cast<unsigned int>(flags);
    // openat2 refuses a mode that nothing would be created with.
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = resolve;
    return ::syscall(SYS_openat2, dirfd, path, &how, sizeof how);
}

bool use_openat2() {
    if (resolution.walk_only) return false;
    if (resolution.openat2 == Openat2::unknown) {
        // A kernel before 5.6 has no such call; a sandbox may forbid it.
        const long fd = call_openat2(AT_FDCWD, "/", O_PATH | O_CLOEXEC, 0, 0);
        resolution.openat2 = fd < 0 && (errno == ENOSYS || errno == EPERM) ? Openat2::missing : Openat2::present;
        if (fd >= 0) ::close(static_cast<int>(fd));
    }
    return resolution.openat2 == Openat2::present;
}

// Puts the segments of a "/"-separated path at the front of the queue, in order.
void put_in_front(std::deque<std::string>& queue, const std::string& path) {
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) queue.push_front(*it);
}

// The folders entered on the way down, each a descriptor of its own; `top`
// stays the caller's.
class Walk {
  public:
    explicit Walk(int top) : top_(top) {}
    ~Walk() {
        for (int fd : entered_) ::close(fd);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    int here() const { return entered_.empty() ? top_ : entered_.back(); }
    void enter(int fd) { entered_.push_back(fd); }
    // False at `top`: there is no going above it.
    bool leave() {
        if (entered_.empty()) return false;
        ::close(entered_.back());
        entered_.pop_back();
        return true;
    }

  private:
    int top_;
    std::vector<int> entered_;
};

int fail_with(int error) {
    errno = error;
    return -1;
}

int walk_beneath(int top, const std::string& key, int flags, mode_t mode) {
    std::deque<std::string> pending;
    put_in_front(pending, key);
    Walk walk(top);
    int links = 0;
    while (!pending.empty()) {
        const std::string name = pending.front();
        pending.pop_front();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (!walk.leave()) return fail_with(EXDEV);
            continue;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(walk.here(), name.c_str(), target, sizeof target);
        if (length >= 0) {
            if (static_cast<size_t>(length) >= sizeof target) return fail_with(ENAMETOOLONG);
            if (++links > kMaxLinks) return fail_with(ELOOP);
            // The root's place on the host is no part of the device: a link
            // that names a host path leads out, wherever it points.
            if (length > 0 && target[0] == '/') return fail_with(EXDEV);
            put_in_front(pending, std::string(target, static_cast<size_t>(length)));
            continue;
        }
        // EINVAL: the name is there and no link; a missing last name may be
        // created.
        const bool creating = errno == ENOENT && pending.empty() && (flags & O_CREAT) != 0;
        if (errno != EINVAL && !creating) return -1;
        if (!pending.empty()) {
            const int fd = ::openat(walk.here(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) return -1;
            walk.enter(fd);
            continue;
        }
        // O_NOFOLLOW: a link put here since it was looked at is refused.
        return ::openat(walk.here(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    // The path ends on a folder: the last one entered, or `top` itself.
    return ::openat(walk.here(), ".", flags | O_CLOEXEC, mode);
}

// The device path's segments below the root, split into the folder that
// holds the last one and its name; false for the root itself or a path that
// names nothing.
bool split_last(const PlatStr& device_path, std::string& folder, std::string& name) {
    const std::string key = plat_device_key(device_path);
    if (key.empty()) return false;
    const size_t slash = key.rfind('/');
    folder = slash == std::string::npos ? "" : key.substr(0, slash);
    name = slash == std::string::npos ? key : key.substr(slash + 1);
    return true;
}

// The key's regular file, or -1; the descriptor is opened with the flags
// below `root`.
int regular_file_beneath(int root, const std::string& key, int flags, mode_t mode) {
    const int fd = device_open_beneath(root, key, flags, mode);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail_with(ENOENT);
    }
    return fd;
}

}  // namespace

int device_root_descriptor() { return ::open(plat_device_root_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

int device_open_beneath(int top, const std::string& key, int flags, mode_t mode) {
    if (use_openat2()) {
        const char* path = key.empty() ? "." : key.c_str();
        for (int tries = 0;; ++tries) {
            const long fd = call_openat2(top, path, flags | O_CLOEXEC, mode, RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
            if (fd >= 0) return static_cast<int>(fd);
            // EAGAIN: a rename elsewhere raced the check of a "..".
            if (errno != EAGAIN || tries >= 8) return -1;
        }
    }
    return walk_beneath(top, key, flags, mode);
}

int device_open_file(const PlatStr& device_path, int flags, mode_t mode) {
    const std::string key = plat_device_key(device_path);
    if (key.empty()) return fail_with(ENOENT);
    const int root = device_root_descriptor();
    if (root < 0) return -1;
    // Opening a FIFO or a device may wait for its other end, or do something
    // to the device: O_NONBLOCK returns at once, and what is not a regular
    // file is then refused.
    const int fd = regular_file_beneath(root, key, flags | O_NONBLOCK | O_NOCTTY, mode);
    const int error = errno;
    ::close(root);
    if (fd < 0) return fail_with(error);
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
        ::close(fd);
        return fail_with(EIO);
    }
    return fd;
}

bool device_is_file(const PlatStr& device_path) {
    const std::string key = plat_device_key(device_path);
    if (key.empty()) return false;
    const int root = device_root_descriptor();
    if (root < 0) return false;
    // O_PATH looks at the file without opening it for reading or writing,
    // which for a FIFO could wait.
    const int fd = regular_file_beneath(root, key, O_PATH, 0);
    ::close(root);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool device_remove_file(const PlatStr& device_path) {
    std::string folder, name;
    if (!split_last(device_path, folder, name) || !device_is_file(device_path)) return false;
    const int root = device_root_descriptor();
    if (root < 0) return false;
    const int parent = folder.empty() ? root : device_open_beneath(root, folder, O_PATH | O_DIRECTORY);
    const bool removed = parent >= 0 && ::unlinkat(parent, name.c_str(), 0) == 0;
    if (parent >= 0 && parent != root) ::close(parent);
    ::close(root);
    return removed;
}

std::string device_reason(int error_number) {
    if (error_number == EXDEV) return "it leads out of the device folder";
    return std::strerror(error_number);
}

void plat_test_walk_without_openat2(bool on) { resolution.walk_only = on; }
