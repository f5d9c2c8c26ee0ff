/*
 * Answers DNS queries over UDP from a fixed name table, on a thread that the constructor starts
 * and the destructor joins. serve polls the socket, counts each datagram, has parse_question take
 * the name and type out of it, looks the name up and sends a reply built around the copied
 * question. The table and mode are set before the thread starts and not changed afterwards; the
 * stop flag and the query count are atomic because other threads use them.
 */
#include "support/loopback_name_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "support/loopback_server.h"

namespace {

constexpr int kTypeA = 1;
constexpr int kRcodeNameError = 3;

int read_16(const std::vector<unsigned char>& m, size_t at) { return (m[at] << 8) | m[at + 1]; }

void put_16(std::vector<unsigned char>& m, int value) {
    m.push_back(static_cast<unsigned char>(value >> 8));
    m.push_back(static_cast<unsigned char>(value));
}

// The question's name in lower case with dots, and the end of the question
// (after its type and class); false for a message that is no plain query.
bool parse_question(const std::vector<unsigned char>& m, std::string& name, int& type, size_t& end) {
    // The header takes 12 bytes, with the question count at offset 4; checking the size first
    // keeps read_16 within the message.
    if (m.size() < 12 || read_16(m, 4) < 1) return false;
    size_t at = 12;
    name.clear();
    while (at < m.size() && m[at] != 0) {
        const size_t length = m[at];
        // A label has at most 63 bytes; a larger value would be a compression pointer, which is
        // not followed here.
        if (length > 63 || at + 1 + length > m.size()) return false;
        if (!name.empty()) name += '.';
        for (size_t i = 0; i < length; ++i) name += static_cast<char>(std::tolower(m[at + 1 + i]));
        at += 1 + length;
    }
    // Five bytes must remain: the closing zero, the type and the class. This also catches a name
    // that runs to the end without its zero. For "a.b" the zero is at 16 and end becomes 21.
    if (at + 5 > m.size()) return false;
    type = read_16(m, at + 1);
    end = at + 5;
    return true;
}

}  // namespace

LoopbackNameServer::LoopbackNameServer(Names names, Mode mode)
    : names_(std::move(names)), mode_(mode) {
    // Bound before the thread starts, so the port is known and early queries wait in the socket.
    fd_ = bind_loopback_socket(SOCK_DGRAM, port_);
    thread_ = std::thread([this] { serve(); });
}

LoopbackNameServer::~LoopbackNameServer() {
    stopping_ = true;
    // The thread sees the flag within about one 20 ms poll; closing the socket only after the join
    // keeps it from polling a closed descriptor.
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
}

std::string LoopbackNameServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

void LoopbackNameServer::serve() {
    std::vector<unsigned char> query(512);
    while (!stopping_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        sockaddr_storage from{};
        socklen_t from_length = sizeof from;
        const ssize_t n =
            ::recvfrom(fd_, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_length);
        if (n <= 0) continue;
        // Counted before the mode and the parsing, so silent and malformed queries count too.
        ++queries_;
        if (mode_ == Mode::silent) continue;
        const std::vector<unsigned char> m(query.begin(), query.begin() + n);
        std::string name;
        int type = 0;
        size_t end = 0;
        if (!parse_question(m, name, type, end)) continue;
        const auto known = names_.find(name);
        in_addr ipv4{};
        // A known name asked for another type, or whose address does not parse, gets a reply with
        // no records and no error.
        const bool answer =
            known != names_.end() && type == kTypeA && ::inet_pton(AF_INET, known->second.c_str(), &ipv4) == 1;

        // Header: the query's id, a response with recursion available and the
        // query's opcode and recursion flag; one question, one answer or none.
        std::vector<unsigned char> reply(m.begin(), m.begin() + 2);
        // 0x84 marks an authoritative response; 0x79 keeps the opcode and the recursion flag, so a
        // usual 0x01 becomes 0x85.
        reply.push_back(static_cast<unsigned char>(0x84 | (m[2] & 0x79)));
        reply.push_back(static_cast<unsigned char>(0x80 | (known == names_.end() ? kRcodeNameError : 0)));
        put_16(reply, 1);
        put_16(reply, answer ? 1 : 0);
        put_16(reply, 0);
        put_16(reply, 0);
        // Copied as sent, so the client gets back its own spelling although the lookup used lower
        // case.
        reply.insert(reply.end(), m.begin() + 12, m.begin() + static_cast<long>(end));
        if (answer) {
            put_16(reply, 0xC00C);  // the name of the question
            put_16(reply, kTypeA);
            put_16(reply, 1);       // class IN
            put_16(reply, 0);
            put_16(reply, 60);      // time to live
            put_16(reply, 4);
            const auto* bytes = reinterpret_cast<const unsigned char*>(&ipv4.s_addr);
            // inet_pton already left the address in network order, so its bytes go out unswapped.
            reply.insert(reply.end(), bytes, bytes + 4);
        }
        ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), from_length);
    }
}
