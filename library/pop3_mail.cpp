#include "library/pop3_mail.h"

#include <chrono>
#include <thread>

#include "app/globals.h"
#include "app/log_line.h"

int32_t pop3_reply_timeout_ms = 30000;

namespace {

constexpr int kGreetingBytes = 1024;
constexpr int kReplyBytes = 32767;
constexpr int kConnectTimeoutMs = 5000;
// What a reply read answers beside the receive's own 0 (closed) and -1
// (error): the wait ran out before the reply was whole, or a line of it does
// not fit the client's buffer.
constexpr int kRanOut = -3;
constexpr int kTooLong = -4;

// What the connection has delivered beyond the replies read so far: the
// network splits and joins replies as it likes, so a receive may end inside
// a reply or hold the start of the next.
PlatStr unread;
// How many of the unread bytes are known to hold no line end, so that a
// reply arriving byte by byte is searched once, not once a byte.
int unread_searched = 0;

bool positive(const PlatStr& reply) { return plat_substring(reply, 0, 3).equals_cstr("+OK"); }

// POP3 command words are case-insensitive, so a password line is told by its
// word in any case.
bool is_password_line(const PlatStr& line) { return plat_lower_case(plat_substring(line, 0, 5)).equals_cstr("pass "); }

bool holds_line_break(const PlatStr& line) {
    for (int i = 0; i < line.length; ++i) {
        if (line.buf[i] == '\r' || line.buf[i] == '\n' || line.buf[i] == '\0') return true;
    }
    return false;
}

// The commands whose positive reply goes on past its status line, up to a
// line holding a single dot: TOP and RETR, and LIST and UIDL without a
// message number, CAPA.
bool answers_many_lines(const PlatStr& line) {
    const PlatStr lower = plat_lower_case(line);
    if (lower.equals_cstr("list") || lower.equals_cstr("uidl") || lower.equals_cstr("capa")) return true;
    return plat_substring(lower, 0, 4).equals_cstr("top ") || plat_substring(lower, 0, 5).equals_cstr("retr ");
}

// Moves one line, up to and with its line feed, from the unread bytes into
// line; false while no whole line has arrived. A bare line feed ends a line
// too, as some servers send it.
bool take_line(PlatStr& line) {
    const int end = unread.find("\n", unread_searched);
    if (end < 0) {
        unread_searched = unread.length;
        return false;
    }
    line = plat_substring(unread, 0, end + 1);
    unread = plat_substring(unread, end + 1, -1);
    unread_searched = 0;
    return true;
}

void forget_unread() {
    unread = "";
    unread_searched = 0;
}

using Clock = std::chrono::steady_clock;

// Receives until a whole line of at most max_bytes bytes is there. Answers
// its length, 0 when the peer closed the connection first, -1 on a socket
// error, kRanOut when the deadline passed first, kTooLong for a longer line.
// Between polls the thread sleeps a little rather than spin.
int receive_line(PlatStr& line, int max_bytes, Clock::time_point deadline) {
    line = "";
    PlatStr piece;
    for (;;) {
        if (take_line(line)) return line.length <= max_bytes ? line.length : kTooLong;
        if (unread.length >= max_bytes) return kTooLong;
        // No more than the line may still take: the rest stays in the connection.
        const int got = plat_tcp_receive(pop3_socket, piece, max_bytes - unread.length);
        if (got > 0) {
            unread += piece;
            continue;
        }
        if (got >= -1) {
            // A closed or broken connection leaves no reply, whole or not.
            forget_unread();
            return got;
        }
        if (Clock::now() >= deadline) return kRanOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Reads one reply whole, however the network split it, within the reply
// wait: its status line, and for a positive answer to a command of many lines
// every line up to the one holding a single dot. At most max_bytes bytes in
// all. Answers the reply's length or what receive_line answered instead.
int receive_reply(PlatStr& reply, int max_bytes, bool many_lines) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(pop3_reply_timeout_ms);
    reply = "";
    PlatStr line;
    int got = receive_line(line, max_bytes, deadline);
    if (got <= 0) return got;
    reply = line;
    if (!many_lines || !positive(reply)) return reply.length;
    for (;;) {
        got = receive_line(line, max_bytes - reply.length, deadline);
        if (got <= 0) {
            reply = "";
            return got;
        }
        reply += line;
        if (line.equals_cstr(".\r\n") || line.equals_cstr(".\n")) return reply.length;
    }
}

// Logs and sends one command line; false when it was not sent.
bool send_line(const PlatStr& line) {
    // A refused line is not logged either: what follows its break may be a
    // password.
    const bool refused = holds_line_break(line);
    if (!refused) log_line(PlatStr("Send: ") + (is_password_line(line) ? plat_substring(line, 0, 4) : line));
    if (refused || plat_tcp_send(pop3_socket, line + "\r\n") <= 0) {
        log_line(PlatStr("Send failed"));
        return false;
    }
    return true;
}

void close_connection() {
    plat_tcp_close(pop3_socket);
    pop3_socket = -1;
    forget_unread();
    plat_net_shutdown();
}

// After a wait that ran out, whatever arrives next may be the late answer to
// an earlier line, and after a line too long for the buffer its rest would
// be: so nothing more is read from the connection. The server is told QUIT
// and the connection goes.
void give_up_connection() {
    send_line(PlatStr("QUIT"));
    close_connection();
}

// Sends the line and takes the reply; *out_of_step tells whether the
// connection can no longer be trusted to answer in order (it is then still
// open).
PlatStr exchange(const PlatStr& line, bool* out_of_step) {
    *out_of_step = false;
    PlatStr reply;
    if (!send_line(line)) return PlatStr();
    const int got = receive_reply(reply, kReplyBytes, answers_many_lines(line));
    if (got == kRanOut || got == kTooLong) *out_of_step = true;
    if (got == -1 || got == kRanOut || got == kTooLong) return PlatStr("-FAIL ?");
    log_line(PlatStr("Recv: ") + reply);
    return reply;
}

}  // namespace

PlatStr pop3_command(const PlatStr& line) {
    bool out_of_step = false;
    const PlatStr reply = exchange(line, &out_of_step);
    if (out_of_step) give_up_connection();
    return reply;
}

float pop3_login(const PlatStr& host, int32_t port, const PlatStr& user, const PlatStr& password) {
    plat_net_init();
    pop3_socket = plat_tcp_connect(host, port, kConnectTimeoutMs);
    if (pop3_socket == -1) {
        plat_net_shutdown();
        return 0.0f;
    }
    forget_unread();
    PlatStr greeting;
    const int got = receive_reply(greeting, kGreetingBytes, false);
    if (got == kRanOut || got == kTooLong) {
        give_up_connection();
        return 0.0f;
    }
    log_line(PlatStr("Recv: ") + greeting);
    // A command whose wait ran out has given the connection up already, and
    // pop3_quit then has nothing left to do.
    if (!positive(pop3_command(PlatStr("USER ") + user))) {
        pop3_quit();
        return 0.0f;
    }
    if (!positive(pop3_command(PlatStr("PASS ") + password))) {
        pop3_quit();
        return 0.0f;
    }
    return 1.0f;
}

int32_t pop3_message_count() {
    if (pop3_socket == -1) return 0;
    const PlatStr reply = pop3_command(PlatStr("STAT"));
    if (!positive(reply)) return 0;
    return plat_substring(reply, 4, -1).to_int();
}

PlatStr pop3_message_subject(int32_t n) {
    if (pop3_socket == -1) return PlatStr(0);
    const PlatStr reply = pop3_command(PlatStr("TOP ") + PlatStr(static_cast<int>(n)) + " 10");
    if (!positive(reply)) return PlatStr();
    PlatArr<PlatStr> lines;
    const int count = plat_split_text(reply, lines, PlatStr("\r\n"), 1);
    for (int i = 0; i < count; ++i) {
        if (plat_lower_case(plat_substring(lines.at(i), 0, 9)).equals_cstr("subject: ")) {
            return plat_substring(lines.at(i), 9, -1);
        }
    }
    return PlatStr();
}

float pop3_quit() {
    if (pop3_socket == -1) return 0.0f;
    // QUIT's reply is not examined, so a wait for it that runs out changes
    // nothing: the connection goes either way.
    bool out_of_step = false;
    exchange(PlatStr("QUIT"), &out_of_step);
    close_connection();
    return 0.0f;
}
