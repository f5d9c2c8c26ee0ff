#include "library/pop3_mail.h"

#include <chrono>
#include <thread>

#include "app/globals.h"
#include "app/log_line.h"

int32_t pop3_reply_timeout_ms = 10000;

namespace {

constexpr int kGreetingBytes = 1024;
constexpr int kReplyBytes = 32767;
constexpr int kConnectTimeoutMs = 5000;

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

// Polls the connection while it answers "nothing yet" (-2, the only answer
// below -1). A reply that has not started arriving within
// pop3_reply_timeout_ms is a failed receive (-1). Between polls the thread
// sleeps a little rather than spin.
int receive_in_time(PlatStr& text, int max_bytes) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(pop3_reply_timeout_ms);
    for (;;) {
        const int got = plat_tcp_receive(pop3_socket, text, max_bytes);
        if (got >= -1) return got;
        if (Clock::now() >= deadline) {
            text = "";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

PlatStr pop3_command(const PlatStr& line) {
    PlatStr reply;
    // A refused line is not logged either: what follows its break may be a
    // password.
    const bool refused = holds_line_break(line);
    if (!refused) log_line(PlatStr("Send: ") + (is_password_line(line) ? plat_substring(line, 0, 4) : line));
    if (refused || plat_tcp_send(pop3_socket, line + "\r\n") <= 0) {
        log_line(PlatStr("Send failed"));
        return PlatStr();
    }
    if (receive_in_time(reply, kReplyBytes) == -1) return PlatStr("-FAIL ?");
    log_line(PlatStr("Recv: ") + reply);
    return reply;
}

float pop3_login(const PlatStr& host, int32_t port, const PlatStr& user, const PlatStr& password) {
    plat_net_init();
    pop3_socket = plat_tcp_connect(host, port, kConnectTimeoutMs);
    if (pop3_socket == -1) {
        plat_net_shutdown();
        return 0.0f;
    }
    PlatStr greeting;
    receive_in_time(greeting, kGreetingBytes);
    log_line(PlatStr("Recv: ") + greeting);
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
    pop3_command(PlatStr("QUIT"));
    plat_tcp_close(pop3_socket);
    pop3_socket = -1;
    plat_net_shutdown();
    return 0.0f;
}
