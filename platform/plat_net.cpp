// TCP client connections over POSIX sockets. The program sees small
// connection numbers, never the system's descriptors, so a stale or made-up
// number can reach nothing but a refusal.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "plat.h"
#include "plat_internal.h"

namespace {

constexpr int kConnections = 32;
constexpr int kSendTimeoutMs = 5000;

// Descriptor of connection number n + 1, -1 when that number is free.
int descriptors[kConnections] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int starts = 0;

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;  // a closed peer is an answer, not a SIGPIPE
#else
constexpr int kSendFlags = 0;
#endif

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the descriptor is ready for the events or the deadline passes.
// Answers the returned events, 0 when the time ran out, -1 on error.
int wait_for(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, remaining_ms(deadline));
        if (r > 0) return p.revents;
        if (r == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

int descriptor_of(int socket) {
    if (socket < 1 || socket > kConnections) return -1;
    return descriptors[socket - 1];
}

// Once only: after an interrupted close the descriptor is gone all the same.
void close_descriptor(int fd) { ::close(fd); }

void close_all_connections() {
    for (int& fd : descriptors) {
        if (fd >= 0) close_descriptor(fd);
        fd = -1;
    }
}

// At the end of the program every connection still open is closed.
void release_sockets() {
    close_all_connections();
    starts = 0;
}

// A non-blocking socket connected to one address within the deadline, or -1.
int connect_one(const addrinfo* a, Clock::time_point deadline) {
    const int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
        close_descriptor(fd);
        return -1;
    }
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) return fd;
    if (errno != EINPROGRESS && errno != EINTR) {
        close_descriptor(fd);
        return -1;
    }
    const int ready = wait_for(fd, POLLOUT, deadline);
    int error = 0;
    socklen_t length = sizeof error;
    if (ready <= 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        close_descriptor(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int plat_net_init() {
    if (starts == 0) plat_register_shutdown(PlatShutdownStage::sockets, &release_sockets);
    ++starts;
    return 1;
}

int plat_net_shutdown() {
    if (starts == 0) return 0;
    --starts;
    if (starts == 0) close_all_connections();
    return 1;
}

int plat_tcp_connect(const PlatStr& host, int port, int timeout_ms) {
    if (starts == 0 || port < 1 || port > 65535 || host.length == 0) return -1;
    int slot = 0;
    while (slot < kConnections && descriptors[slot] >= 0) ++slot;
    if (slot == kConnections) return -1;

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    char service[8];
    std::snprintf(service, sizeof service, "%d", port);
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), service, &hints, &found) != 0 || found == nullptr) return -1;

    int fd = -1;
    for (const addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = connect_one(a, deadline);
        if (fd < 0 && remaining_ms(deadline) == 0) break;
    }
    ::freeaddrinfo(found);
    if (fd < 0) return -1;
    descriptors[slot] = fd;
    return slot + 1;
}

int plat_tcp_send(int socket, const PlatStr& data) {
    const int fd = descriptor_of(socket);
    if (fd < 0) return -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
    int sent = 0;
    while (sent < data.length) {
        const ssize_t n = ::send(fd, data.buf + sent, static_cast<size_t>(data.length - sent), kSendFlags);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ready = wait_for(fd, POLLOUT, deadline);
            if (ready > 0 && (ready & POLLOUT) != 0) continue;
        }
        return -1;
    }
    return sent;
}

int plat_tcp_receive(int socket, PlatStr& data, int max_bytes) {
    data = "";
    const int fd = descriptor_of(socket);
    if (fd < 0 || max_bytes < 1) return -1;
    // Look first, so that polling an idle connection costs no buffer.
    pollfd p{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return -1;
    if (ready == 0) return -2;

    std::vector<char> buffer(static_cast<size_t>(max_bytes));
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n > 0) {
            data = PlatStr(buffer.data(), static_cast<int>(n));
            return static_cast<int>(n);
        }
        if (n == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return -2;
        if (errno == ECONNRESET) return 0;
        return -1;
    }
}

int plat_tcp_close(int socket) {
    const int fd = descriptor_of(socket);
    if (fd < 0) return 0;
    close_descriptor(fd);
    descriptors[socket - 1] = -1;
    return 1;
}
