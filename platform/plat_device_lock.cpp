// The lock is taken on a descriptor of the root folder itself, so that no
// lock file appears in the device's file system, and the kernel lets it go
// when the process ends, however it ends. The descriptor is never closed.
#include "plat_device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

std::string plat_lock_device_root(const std::string& root) {
    const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return "";
    if (::flock(folder, LOCK_EX | LOCK_NB) == 0) return "";
    const int reason = errno;
    ::close(folder);
    if (reason != EWOULDBLOCK) return "";
    return "the device folder " + root + " is in use by another board (one board per device folder)";
}
