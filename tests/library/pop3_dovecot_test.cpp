// The mail check against a real Dovecot POP3 server on loopback, with the
// reply wait at its default: a mailbox of several messages, a wrong password,
// and the server stopped in the middle of a session. Dovecot must be installed
// (scripts/install-deps test installs it): without it these tests fail.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/dovecot_server.h"
#include "tests/library/pop3_fixture.h"

namespace {

DovecotServer::Mailbox alices_mailbox() {
    DovecotServer::Mailbox box;
    box.user = "alice";
    box.password = "Sesame-7rq";
    box.messages = {
        "From: bob@example.org\nTo: alice@example.org\nSubject: Hello\n\nHi Alice.\n",
        "From: carol@example.org\nDate: Mon, 1 Jun 2026 09:00:00 +0000\nSubject: Lunch on Friday\n"
        "To: alice@example.org\n\nShall we?\n",
        "From: dave@example.org\nTo: alice@example.org\n\nNo subject here.\n",
        "From: erin@example.org\nsubject: small letters\n\nbody\n",
    };
    return box;
}

class Pop3Dovecot : public Pop3Test {
  protected:
    // Every log the password could reach: the program's log lines, the
    // platform's error log and the server's own log.
    void expect_password_in_no_log(const Lines& log, const std::string& password) {
        for (const std::string& text : log) EXPECT_EQ(text.find(password), std::string::npos) << text;
        EXPECT_EQ(error_log().find(password), std::string::npos);
        EXPECT_EQ(server.log().find(password), std::string::npos);
    }

    // Waits (a while) for the server's log to hold the text: its log lines
    // are written by a process of their own, a little after the event.
    bool server_logs(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server.log().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    DovecotServer server;
};

TEST_F(Pop3Dovecot, ACorrectLoginCountsTheMessagesAndReadsTheirSubjects) {
    const DovecotServer::Mailbox box = alices_mailbox();
    ASSERT_TRUE(server.start({box})) << server.problem();
    ASSERT_EQ(login(server.port(), "alice", box.password.c_str()), 1.0f);
    EXPECT_EQ(pop3_message_count(), 4);
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "Hello");
    EXPECT_STREQ(pop3_message_subject(2).c_str(), "Lunch on Friday");
    EXPECT_STREQ(pop3_message_subject(3).c_str(), "") << "no subject line";
    EXPECT_STREQ(pop3_message_subject(4).c_str(), "small letters");
    EXPECT_STREQ(pop3_message_subject(5).c_str(), "") << "no such message";
    EXPECT_EQ(pop3_message_count(), 4) << "the replies stay in step";
    EXPECT_EQ(pop3_quit(), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0);

    const Lines log = logged();
    ASSERT_GE(log.size(), 7u);
    EXPECT_TRUE(starts_with(log[0], "Recv: +OK ")) << log[0];
    EXPECT_EQ(log[1], "Send: USER alice");
    EXPECT_EQ(log[3], "Send: PASS");
    EXPECT_TRUE(starts_with(log[4], "Recv: +OK ")) << log[4];
    EXPECT_EQ(log[5], "Send: STAT");
    EXPECT_TRUE(starts_with(log[6], "Recv: +OK 4 ")) << log[6];
    EXPECT_TRUE(server_logs("Disconnected: Logged out")) << "the server took the QUIT\n" << server.log();
    expect_password_in_no_log(log, box.password);
}

TEST_F(Pop3Dovecot, AWrongPasswordIsAFailedLoginThatNoLogHolds) {
    ASSERT_TRUE(server.start({alices_mailbox()})) << server.problem();
    const std::string wrong = "Wrong-Sesame-4kz";
    EXPECT_EQ(login(server.port(), "alice", wrong.c_str()), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0) << "the socket layer is stopped again";
    EXPECT_EQ(pop3_message_count(), 0);

    const Lines log = logged();
    EXPECT_TRUE(holds(log, "Send: PASS"));
    EXPECT_TRUE(holds(log, "Send: QUIT"));
    bool refused = false;
    for (const std::string& text : log) refused = refused || starts_with(text, "Recv: -ERR");
    EXPECT_TRUE(refused) << "the server's refusal is logged";
    EXPECT_TRUE(server_logs("auth failed")) << server.log();
    expect_password_in_no_log(log, wrong);
}

TEST_F(Pop3Dovecot, AServerStoppedInTheMiddleOfASessionGivesNegativeAnswers) {
    const DovecotServer::Mailbox box = alices_mailbox();
    ASSERT_TRUE(server.start({box})) << server.problem();
    ASSERT_EQ(login(server.port(), "alice", box.password.c_str()), 1.0f);
    ASSERT_EQ(pop3_message_count(), 4);
    server.stop();

    // The closed connection is noticed at once, not after the reply wait.
    const long long ms = milliseconds_of([] {
        EXPECT_EQ(pop3_message_count(), 0);
        EXPECT_STREQ(pop3_message_subject(1).c_str(), "");
        EXPECT_EQ(pop3_quit(), 0.0f);
    });
    EXPECT_LT(ms, 10000);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0);
    EXPECT_EQ(login(server.port(), "alice", box.password.c_str()), 0.0f) << "nobody listens any more";
    expect_password_in_no_log(logged(), box.password);
}

}  // namespace
