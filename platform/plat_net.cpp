// TCP client connections over POSIX sockets. The program sees small
// connection numbers, never the system's descriptors, so a stale or made-up
// number can reach nothing but a refusal. Host names are looked up with
// c-ares, whose queries the connect drives itself, so that the lookup ends
// when the connect's own time is up instead of after the system resolver's
// time-outs and retries.
#include <ares.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plat.h"
#include "plat_internal.h"
#include "plat_test.h"

namespace {

constexpr int kConnections = 32;
constexpr int kSendTimeoutMs = 5000;

// The connections, the count of plat_net_init calls not yet shut down, and
// the name server that tests put in place of the system's ("" for none).
struct Sockets {
    // Descriptor of connection number n + 1, -1 when that number is free.
    int descriptors[kConnections] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int starts = 0;
    std::string test_name_server;
};
Sockets net;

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
    return net.descriptors[socket - 1];
}

// Once only: after an interrupted close the descriptor is gone all the same.
void close_descriptor(int fd) { ::close(fd); }

void close_all_connections() {
    for (int& fd : net.descriptors) {
        if (fd >= 0) close_descriptor(fd);
        fd = -1;
    }
}

// At the end of the program every connection still open is closed.
void release_sockets() {
    close_all_connections();
    net.starts = 0;
}

// One address that a host name or a numeric address stands for.
struct peer_address {
    int family = AF_UNSPEC;
    sockaddr_storage address{};
    socklen_t length = 0;
};

void add_address(std::vector<peer_address>& out, int family, const sockaddr* address, socklen_t length) {
    if (length == 0 || length > sizeof(sockaddr_storage)) return;
    peer_address a;
    a.family = family;
    std::memcpy(&a.address, address, length);
    a.length = length;
    out.push_back(a);
}

struct name_lookup {
    bool done = false;
    std::vector<peer_address>* out = nullptr;
};

void on_name_looked_up(void* arg, int status, int, ares_addrinfo* result) {
    name_lookup& lookup = *static_cast<name_lookup*>(arg);
    lookup.done = true;
    if (status == ARES_SUCCESS && result != nullptr) {
        for (const ares_addrinfo_node* n = result->nodes; n != nullptr; n = n->ai_next) {
            add_address(*lookup.out, n->ai_family, n->ai_addr, n->ai_addrlen);
        }
    }
    if (result != nullptr) ares_freeaddrinfo(result);
}

// Serves the lookup's sockets and time-outs until it has finished or the
// deadline has passed.
void drive_lookup(ares_channel channel, const name_lookup& lookup, Clock::time_point deadline) {
    while (!lookup.done) {
        const int left = remaining_ms(deadline);
        if (left == 0) return;
        ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
        const int bits = ares_getsock(channel, sockets, ARES_GETSOCK_MAXNUM);
        pollfd polled[ARES_GETSOCK_MAXNUM];
        int count = 0;
        for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
            short events = 0;
            if (ARES_GETSOCK_READABLE(bits, i)) events |= POLLIN;
            if (ARES_GETSOCK_WRITABLE(bits, i)) events |= POLLOUT;
            if (events != 0) polled[count++] = pollfd{sockets[i], events, 0};
        }
        timeval longest{left / 1000, (left % 1000) * 1000};
        timeval until_retry{};
        const timeval* next = ares_timeout(channel, &longest, &until_retry);
        // Rounded up, so that a retry due in under a millisecond is not
        // polled for in a spin.
        long wait = next->tv_sec * 1000L + (next->tv_usec + 999) / 1000;
        if (wait > left) wait = left;
        const int ready = ::poll(polled, static_cast<nfds_t>(count), static_cast<int>(wait));
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) {
            ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const bool readable = (polled[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
            const bool writable = (polled[i].revents & POLLOUT) != 0;
            ares_process_fd(channel, readable ? polled[i].fd : ARES_SOCKET_BAD,
                            writable ? polled[i].fd : ARES_SOCKET_BAD);
        }
    }
}

// The addresses of a host name, looked up within the deadline.
std::vector<peer_address> look_up_name(const char* host, const char* service, Clock::time_point deadline) {
    std::vector<peer_address> found;
    static const bool library_ready = ares_library_init(ARES_LIB_INIT_ALL) == ARES_SUCCESS;
    ares_channel channel = nullptr;
    if (!library_ready || ares_init(&channel) != ARES_SUCCESS) return found;
    if (!net.test_name_server.empty() && ares_set_servers_ports_csv(channel, net.test_name_server.c_str()) != ARES_SUCCESS) {
        ares_destroy(channel);
        return found;
    }
    ares_addrinfo_hints hints{};
    hints.ai_flags = ARES_AI_NUMERICSERV;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    name_lookup lookup;
    lookup.out = &found;
    ares_getaddrinfo(channel, host, service, &hints, &on_name_looked_up, &lookup);
    drive_lookup(channel, lookup, deadline);
    // A lookup still under way is cancelled here; its answer comes too late.
    ares_destroy(channel);
    return found;
}

// The addresses of the host: a numeric address as it is, without asking any
// resolver, else the name looked up within the deadline.
std::vector<peer_address> addresses_of(const char* host, int port, Clock::time_point deadline) {
    char service[8];
    std::snprintf(service, sizeof service, "%d", port);
    std::vector<peer_address> found;
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* numeric = nullptr;
    if (::getaddrinfo(host, service, &hints, &numeric) == 0) {
        for (const addrinfo* a = numeric; a != nullptr; a = a->ai_next) {
            add_address(found, a->ai_family, a->ai_addr, a->ai_addrlen);
        }
        ::freeaddrinfo(numeric);
        return found;
    }
    return look_up_name(host, service, deadline);
}

// A non-blocking socket connected to one address within the deadline, or -1.
int connect_one(const peer_address& a, Clock::time_point deadline) {
    const int fd = ::socket(a.family, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
        close_descriptor(fd);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0) return fd;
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
    if (net.starts == 0) plat_register_shutdown(PlatShutdownStage::sockets, &release_sockets);
    ++net.starts;
    return 1;
}

int plat_net_shutdown() {
    if (net.starts == 0) return 0;
    --net.starts;
    if (net.starts == 0) close_all_connections();
    return 1;
}

int plat_tcp_connect(const PlatStr& host, int port, int timeout_ms) {
    if (net.starts == 0 || port < 1 || port > 65535 || host.length == 0) return -1;
    int slot = 0;
    while (slot < kConnections && net.descriptors[slot] >= 0) ++slot;
    if (slot == kConnections) return -1;

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0);
    int fd = -1;
    for (const peer_address& a : addresses_of(host.c_str(), port, deadline)) {
        fd = connect_one(a, deadline);
        if (fd >= 0 || remaining_ms(deadline) == 0) break;
    }
    if (fd < 0) return -1;
    net.descriptors[slot] = fd;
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
    net.descriptors[socket - 1] = -1;
    return 1;
}

void plat_test_set_name_server(const char* address) { net.test_name_server = address != nullptr ? address : ""; }
