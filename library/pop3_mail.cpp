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
// What receive_in_time answers when no reply began within the wait.
constexpr int kRanOut = -3;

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
// below -1). Answers kRanOut when nothing has begun to arrive within
// pop3_reply_timeout_ms. Between polls the thread sleeps a little rather
// than spin.
int receive_in_time(PlatStr& text, int max_bytes) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(pop3_reply_timeout_ms);
    for (;;) {
        const int got = plat_tcp_receive(pop3_socket, text, max_bytes);
        if (got >= -1) return got;
        if (Clock::now() >= deadline) {
            text = "";
            return kRanOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    plat_net_shutdown();
}

// After a wait that ran out, whatever arrives next may be the late answer to
// an earlier line, so nothing more is read from the connection: the server is
// told QUIT and the connection goes.
void give_up_connection() {
    send_line(PlatStr("QUIT"));
    close_connection();
}

// Sends the line and takes the reply; *ran_out tells whether the wait for it
// ran out (the connection is then still open).
PlatStr exchange(const PlatStr& line, bool* ran_out) {
    *ran_out = false;
    PlatStr reply;
    if (!send_line(line)) return PlatStr();
    const int got = receive_in_time(reply, kReplyBytes);
    if (got == kRanOut) *ran_out = true;
    if (got == -1 || got == kRanOut) return PlatStr("-FAIL ?");
    log_line(PlatStr("Recv: ") + reply);
    return reply;
}

}  // namespace

PlatStr pop3_command(const PlatStr& line) {
    bool ran_out = false;
    const PlatStr reply = exchange(line, &ran_out);
    if (ran_out) give_up_connection();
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
    if (receive_in_time(greeting, kGreetingBytes) == kRanOut) {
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
    bool ran_out = false;
    exchange(PlatStr("QUIT"), &ran_out);
    close_connection();
    return 0.0f;
}
