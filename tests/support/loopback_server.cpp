#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

#ifdef MSG_NOSIGNAL
// Without this flag, sending to a client that has closed would raise SIGPIPE and by default end
// the test process; with it, send just fails.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

}  // namespace

int bind_loopback_socket(int type, int& port) {
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose, and getsockname then tells which port it was. The caller owns
    // the returned descriptor.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind on 127.0.0.1 failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

LoopbackServer::LoopbackServer(Handler handler, int connections) {
    // The socket listens before the constructor returns, so a client may connect at once and wait
    // in the backlog.
    listener_ = bind_loopback_socket(SOCK_STREAM, port_);
    if (::listen(listener_, 4) != 0) {
        ::close(listener_);
        throw std::runtime_error("listen failed");
    }
    thread_ = std::thread([this, handler, connections] { serve(handler, connections); });
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
}

void LoopbackServer::finish() {
    // stopping_ stays unset, so the handler runs its course; the destructor then finds nothing
    // left to join.
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> LoopbackServer::transcript() {
    std::lock_guard<std::mutex> lock(lines_mutex_);
    return lines_;
}

bool LoopbackServer::wait_ready(int fd, bool for_write) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!stopping_ && Clock::now() < deadline) {
        pollfd p{fd, static_cast<short>(for_write ? POLLOUT : POLLIN), 0};
        // Waiting in slices of 20 ms lets the destructor's flag be noticed long before the
        // deadline.
        const int r = ::poll(&p, 1, 20);
        // A hang-up or error also counts as ready; the accept, send or recv that follows reports
        // it.
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
    return false;
}

void LoopbackServer::serve(Handler handler, int connections) {
    for (int served = 0; served < connections; ++served) {
        // When no client comes in time, serving ends for good, even with connections left to
        // serve.
        if (!wait_ready(listener_, false)) return;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        ++accepted_;
        LoopbackPeer peer(*this, fd);
        handler(peer);
        peer.close();
    }
}

bool LoopbackPeer::send_text(const std::string& text) {
    if (fd_ < 0) return false;
    size_t sent = 0;
    // send may take only part of the text, so the rest is offered again, with a fresh wait each
    // time.
    while (sent < text.size()) {
        if (!server_.wait_ready(fd_, true)) return false;
        const ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, kSendFlags);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool LoopbackPeer::send_in_pieces(const std::string& text, const std::vector<size_t>& cuts, int pause_ms) {
    if (fd_ < 0) return false;
    // Each small piece leaves at once instead of waiting to join the next.
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    size_t start = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(text.size());
    for (const size_t end : ends) {
        // For 10 bytes, cuts 3 and 7 give the pieces 0-3, 3-7 and 7-10. Cuts that repeat, go
        // backwards or lie past the end are skipped.
        if (end <= start || end > text.size()) continue;
        if (start > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        if (!send_text(text.substr(start, end - start))) return false;
        start = end;
    }
    return true;
}

bool LoopbackPeer::read_line(std::string& line) {
    line.clear();
    if (fd_ < 0) return false;
    for (;;) {
        // One recv may bring several lines; the surplus stays in pending_ and is used before the
        // socket is read again.
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The test's thread may be copying the transcript at this moment.
            std::lock_guard<std::mutex> lock(server_.lines_mutex_);
            server_.lines_.push_back(line);
            return true;
        }
        if (!server_.wait_ready(fd_, false)) return false;
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        // Bytes after the last LF are neither returned nor put in the transcript when the client
        // closes.
        if (n <= 0) return false;
        pending_.append(chunk, static_cast<size_t>(n));
    }
}

bool LoopbackPeer::wait_for_close() {
    std::string line;
    while (read_line(line)) {
    }
    if (fd_ < 0) return false;
    // read_line stops on a close or a wait that ran out: tell them apart.
    char byte;
    pollfd p{fd_, POLLIN, 0};
    // After a close the socket is readable and recv gives 0; after a timeout poll finds nothing.
    // MSG_PEEK leaves in place a byte that arrived late.
    return ::poll(&p, 1, 0) > 0 && ::recv(fd_, &byte, 1, MSG_PEEK) <= 0;
}

void LoopbackPeer::close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the peer closed, so the close that serve makes after the handler does not hit a
    // descriptor number already reused.
    fd_ = -1;
}

// listen is never called, which makes connects fail, while the binding keeps the port from being
// given to others.
RefusingPort::RefusingPort() { fd_ = bind_loopback_socket(SOCK_STREAM, port_); }

RefusingPort::~RefusingPort() { ::close(fd_); }
