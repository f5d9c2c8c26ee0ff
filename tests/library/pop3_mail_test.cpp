// The mail check against a real POP3 server on loopback: what the client
// sends, what it makes of the answers, what it logs, and how it copes with
// servers that refuse, close, fall silent or send too much.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/globals.h"
#include "library/pop3_mail.h"
#include "support/device_fixture.h"
#include "support/loopback_server.h"

namespace {

using Lines = std::vector<std::string>;

bool starts_with(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// A mailbox as a POP3 server keeps it: each message is its header lines, a
// blank line and its body lines, all ended by CR LF.
struct Mailbox {
    std::string greeting = "+OK POP3 ready\r\n";
    std::string user = "alice";
    std::string password = "s3cret";
    Lines messages;
};

// Speaks the server side of the dialogue for the mailbox until QUIT (then
// waits for the client to close) or until the client goes. *closed tells
// whether the client closed the connection after QUIT.
void speak_pop3(LoopbackPeer& peer, const Mailbox& box, bool* closed) {
    peer.send_text(box.greeting);
    bool user_known = false;
    bool logged_in = false;
    std::string line;
    while (peer.read_line(line)) {
        if (starts_with(line, "USER ")) {
            user_known = line.substr(5) == box.user;
            peer.send_text(user_known ? "+OK\r\n" : "-ERR unknown user\r\n");
        } else if (starts_with(line, "PASS ")) {
            logged_in = user_known && line.substr(5) == box.password;
            peer.send_text(logged_in ? "+OK maildrop locked and ready\r\n" : "-ERR invalid password\r\n");
        } else if (line == "STAT" && logged_in) {
            size_t octets = 0;
            for (const std::string& m : box.messages) octets += m.size();
            peer.send_text("+OK " + std::to_string(box.messages.size()) + " " + std::to_string(octets) + "\r\n");
        } else if (starts_with(line, "TOP ") && logged_in) {
            char* end = nullptr;
            const long n = std::strtol(line.c_str() + 4, &end, 10);
            const long body_lines = std::strtol(end, nullptr, 10);
            if (n < 1 || n > static_cast<long>(box.messages.size())) {
                peer.send_text("-ERR no such message\r\n");
                continue;
            }
            const std::string& m = box.messages[static_cast<size_t>(n - 1)];
            const size_t blank = m.find("\r\n\r\n");
            std::string reply = "+OK\r\n" + m.substr(0, blank + 4);
            size_t at = blank + 4;
            for (long k = 0; k < body_lines && at < m.size(); ++k) {
                const size_t next = m.find("\r\n", at) + 2;
                const std::string body_line = m.substr(at, next - at);
                reply += (body_line[0] == '.' ? "." : "") + body_line;
                at = next;
            }
            peer.send_text(reply + ".\r\n");  // the whole reply in one piece
        } else if (line == "QUIT") {
            peer.send_text("+OK bye\r\n");
            *closed = peer.wait_for_close();
            return;
        } else {
            peer.send_text("-ERR\r\n");
        }
    }
}

// Answers nothing but QUIT and reads until the client closes.
void answer_only_quit(LoopbackPeer& peer) {
    std::string line;
    while (peer.read_line(line)) {
        if (line == "QUIT") peer.send_text("+OK bye\r\n");
    }
}

// Sends the greeting, then answers each line read with the next reply; once
// the replies are used up only QUIT is answered.
LoopbackServer::Handler scripted(std::string greeting, Lines replies) {
    return [greeting, replies](LoopbackPeer& peer) {
        if (!greeting.empty()) peer.send_text(greeting);
        std::string line;
        for (const std::string& reply : replies) {
            if (!peer.read_line(line)) return;
            peer.send_text(reply);
        }
        answer_only_quit(peer);
    };
}

const Lines kLoginReplies = {"+OK\r\n", "+OK\r\n"};

Lines with_login(Lines more) {
    Lines all = kLoginReplies;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

class Pop3Test : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        pop3_socket = -1;
        pop3_reply_timeout_ms = 10000;
        app_state.at(0).platform_name = "IPHONE";  // so that log lines reach standard output
        plat_test_set_local_time(&kNoon);
        testing::internal::CaptureStdout();
        capturing_ = true;
    }
    void TearDown() override {
        if (pop3_socket != -1) pop3_quit();
        while (plat_net_shutdown() == 1) {
        }
        if (capturing_) testing::internal::GetCapturedStdout();
        pop3_reply_timeout_ms = 10000;
        DeviceTest::TearDown();
    }

    // The texts of the log lines written so far (what stands inside the braces).
    Lines logged() {
        const std::string out = testing::internal::GetCapturedStdout();
        capturing_ = false;
        const std::string prefix = "[APP] 12:00:00: {";
        Lines texts;
        size_t at = 0;
        while ((at = out.find(prefix, at)) != std::string::npos) {
            const size_t start = at + prefix.size();
            const size_t next = out.find(prefix, start);
            const size_t end = (next == std::string::npos ? out.size() : next) - 2;  // before "}\n"
            texts.push_back(out.substr(start, end - start));
            at = start;
        }
        return texts;
    }

    float login(int port, const char* user = "alice", const char* password = "s3cret") {
        return pop3_login(PlatStr("127.0.0.1"), port, PlatStr(user), PlatStr(password));
    }

    static constexpr os_calendar_time kNoon{126, 5, 1, 12, 0, 0};
    bool capturing_ = false;
};

Mailbox three_messages() {
    Mailbox box;
    box.messages = {
        "From: bob@example.org\r\nSubject: Hello\r\n\r\nHi Alice.\r\n",
        "From: carol@example.org\r\nDate: Mon, 1 Jun 2026 09:00:00 +0000\r\nSubject: Lunch on Friday\r\n"
        "To: alice@example.org\r\n\r\nShall we?\r\n.hidden dot\r\n",
        "From: dave@example.org\r\n\r\nNo subject here.\r\n",
    };
    return box;
}

TEST_F(Pop3Test, LogsInCountsReadsASubjectAndLogsOut) {
    const Mailbox box = three_messages();
    bool closed = false;
    LoopbackServer server([&](LoopbackPeer& peer) { speak_pop3(peer, box, &closed); });

    EXPECT_EQ(login(server.port()), 1.0f);
    EXPECT_GE(pop3_socket, 1);
    EXPECT_EQ(pop3_message_count(), 3);
    EXPECT_STREQ(pop3_message_subject(2).c_str(), "Lunch on Friday");
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "Hello");
    EXPECT_STREQ(pop3_message_subject(3).c_str(), "") << "no subject line";
    EXPECT_STREQ(pop3_message_subject(4).c_str(), "") << "no such message";
    EXPECT_EQ(pop3_quit(), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0) << "logging out stopped the socket layer";

    server.finish();
    EXPECT_TRUE(closed) << "the client closed after QUIT";
    EXPECT_EQ(server.transcript(),
              (Lines{"USER alice", "PASS s3cret", "STAT", "TOP 2 10", "TOP 1 10", "TOP 3 10", "TOP 4 10", "QUIT"}));
    const Lines log = logged();
    ASSERT_GE(log.size(), 8u);
    EXPECT_EQ(log[0], "Recv: +OK POP3 ready\r\n");
    EXPECT_EQ(log[1], "Send: USER alice");
    EXPECT_EQ(log[2], "Recv: +OK\r\n");
    EXPECT_EQ(log[3], "Send: PASS") << "the command word alone";
    EXPECT_EQ(log[4], "Recv: +OK maildrop locked and ready\r\n");
    EXPECT_EQ(log[5], "Send: STAT");
    size_t octets = 0;
    for (const std::string& m : box.messages) octets += m.size();
    EXPECT_EQ(log[6], "Recv: +OK 3 " + std::to_string(octets) + "\r\n");
    EXPECT_EQ(log[7], "Send: TOP 2 10");
    EXPECT_EQ(log.back(), "Recv: +OK bye\r\n");
    for (const std::string& text : log) EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
}

TEST_F(Pop3Test, ARefusedPasswordOrUserLogsOutAndLeavesNoConnection) {
    struct Case {
        const char* user;
        const char* password;
        Lines sent;
    };
    const Case cases[] = {
        {"alice", "wrong", {"USER alice", "PASS wrong", "QUIT"}},
        {"bob", "s3cret", {"USER bob", "QUIT"}},
    };
    for (const Case& c : cases) {
        const Mailbox box = three_messages();
        bool closed = false;
        LoopbackServer server([&](LoopbackPeer& peer) { speak_pop3(peer, box, &closed); });
        EXPECT_EQ(login(server.port(), c.user, c.password), 0.0f) << c.user;
        EXPECT_EQ(pop3_socket, -1);
        EXPECT_EQ(plat_net_shutdown(), 0) << "the socket layer is stopped again";
        server.finish();
        EXPECT_TRUE(closed) << c.user;
        EXPECT_EQ(server.transcript(), c.sent) << c.user;
    }
    for (const std::string& text : logged()) EXPECT_EQ(text.find("wrong"), std::string::npos) << text;
}

TEST_F(Pop3Test, ANegativeGreetingStillLeadsToTheLogin) {
    LoopbackServer server(scripted("-ERR busy, try later\r\n", kLoginReplies));
    EXPECT_EQ(login(server.port()), 1.0f);
    pop3_quit();
    server.finish();
    EXPECT_EQ(server.transcript(), (Lines{"USER alice", "PASS s3cret", "QUIT"}));
}

TEST_F(Pop3Test, TheMessageCountIsTheNumberAfterThePositiveStatus) {
    struct Case {
        const char* reply;
        int count;
    };
    const Case cases[] = {
        {"+OK 2 320\r\n", 2}, {"+OK 0 0\r\n", 0},       {"+OK\r\n", 0},        {"+OK", 0},
        {"+OK   7 99\r\n", 7}, {"+OK 12abc\r\n", 12},   {"-ERR locked\r\n", 0}, {"+ok 5 50\r\n", 0},
        {"+OK -3 0\r\n", -3},  {"+OKAY 5 50\r\n", 0},
        {"+OK1 4 9\r\n", 4},  // read from the fifth character on
    };
    Lines replies;
    for (const Case& c : cases) replies.push_back(c.reply);
    LoopbackServer server(scripted("+OK\r\n", with_login(replies)));
    ASSERT_EQ(login(server.port()), 1.0f);
    for (const Case& c : cases) EXPECT_EQ(pop3_message_count(), c.count) << c.reply;
    pop3_quit();
    server.finish();
    const Lines sent = server.transcript();
    ASSERT_EQ(sent.size(), 2 + std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sent[2 + i], "STAT");
}

TEST_F(Pop3Test, TheSubjectIsTheFirstLineStartingWithTheHeaderNameAndABlank) {
    struct Case {
        const char* reply;
        const char* subject;
    };
    const Case cases[] = {
        {"+OK\r\nFrom: a\r\nSubject: Plain\r\n\r\nbody\r\n.\r\n", "Plain"},
        {"+OK\r\nsubject: small letters\r\n\r\n.\r\n", "small letters"},
        {"+OK\r\nSUBJECT: CAPITALS\r\n\r\n.\r\n", "CAPITALS"},
        {"+OK\r\nSubject: \r\n\r\n.\r\n", ""},
        {"+OK\r\nSubject:NoBlank\r\nX: y\r\n\r\n.\r\n", ""},
        {"+OK\r\nSubject:\r\n\r\n.\r\n", ""},
        {"+OK\r\nFrom: a\r\n\r\nfirst body line\r\nSubject: in the body\r\n.\r\n", "in the body"},
        {"+OK\r\nSubject: first line\r\n of a folded subject\r\n\r\n.\r\n", "first line"},
        {"+OK\r\nSubject: one\r\nSubject: two\r\n\r\n.\r\n", "one"},
        {"+OK\nSubject: bare line feeds\n\n.\n", "bare line feeds"},
        {"+OK\r\nX-Subject: not this\r\n\r\n.\r\n", ""},
        {"-ERR no such message\r\n", ""},
        {"+OK", ""},
    };
    Lines replies;
    for (const Case& c : cases) replies.push_back(c.reply);
    LoopbackServer server(scripted("+OK\r\n", with_login(replies)));
    ASSERT_EQ(login(server.port()), 1.0f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_STREQ(pop3_message_subject(static_cast<int32_t>(i + 1)).c_str(), cases[i].subject) << cases[i].reply;
    }
    pop3_quit();
    server.finish();
    const Lines sent = server.transcript();
    ASSERT_EQ(sent.size(), 2 + std::size(cases) + 1);
    EXPECT_EQ(sent[2], "TOP 1 10");
    EXPECT_EQ(sent[2 + 12], "TOP 13 10");
}

TEST_F(Pop3Test, AReplyInTwoPiecesIsReadAsTwoReplies) {
    LoopbackServer server([](LoopbackPeer& peer) {
        peer.send_text("+OK\r\n");
        std::string line;
        for (int i = 0; i < 2 && peer.read_line(line); ++i) peer.send_text("+OK\r\n");
        if (!peer.read_line(line)) return;  // TOP
        peer.send_text("+OK\r\nFrom: a\r\n");
        if (!peer.read_line(line)) return;  // STAT: only now the rest of the TOP reply comes
        peer.send_text("Subject: late\r\n\r\n.\r\n");
        answer_only_quit(peer);
    });
    ASSERT_EQ(login(server.port()), 1.0f);
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "") << "the subject had not arrived";
    EXPECT_EQ(pop3_message_count(), 0) << "the rest of the TOP reply is taken as the STAT reply";
    pop3_quit();
    server.finish();
    const Lines log = logged();
    bool late_piece_logged = false;
    for (const std::string& text : log) late_piece_logged = late_piece_logged || starts_with(text, "Recv: Subject: late");
    EXPECT_TRUE(late_piece_logged);
}

TEST_F(Pop3Test, NothingIsSentOrLoggedWithoutAConnection) {
    EXPECT_EQ(pop3_message_count(), 0);
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "0");
    EXPECT_EQ(pop3_quit(), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_TRUE(logged().empty());
}

TEST_F(Pop3Test, QuitTwiceSendsQuitOnce) {
    LoopbackServer server(scripted("+OK\r\n", kLoginReplies));
    ASSERT_EQ(login(server.port()), 1.0f);
    EXPECT_EQ(pop3_quit(), 0.0f);
    EXPECT_EQ(pop3_quit(), 0.0f);
    server.finish();
    EXPECT_EQ(server.transcript(), (Lines{"USER alice", "PASS s3cret", "QUIT"}));
}

TEST_F(Pop3Test, NoServerAtAllIsAFailedLoginWithNothingLogged) {
    RefusingPort refusing;
    EXPECT_EQ(login(refusing.port()), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0) << "the socket layer is stopped again";
    EXPECT_EQ(pop3_login(PlatStr("no-such-host.invalid"), 110, PlatStr("alice"), PlatStr("s3cret")), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_TRUE(logged().empty());
}

TEST_F(Pop3Test, AServerThatClosesEarlyGivesAFailedLogin) {
    // Closing before the greeting, and closing instead of answering USER.
    const LoopbackServer::Handler handlers[] = {
        [](LoopbackPeer& peer) { peer.close(); },
        [](LoopbackPeer& peer) {
            peer.send_text("+OK\r\n");
            std::string line;
            peer.read_line(line);
            peer.close();
        },
    };
    for (const auto& handler : handlers) {
        LoopbackServer server(handler);
        EXPECT_EQ(login(server.port()), 0.0f);
        EXPECT_EQ(pop3_socket, -1);
        EXPECT_EQ(plat_net_shutdown(), 0);
    }
    const Lines log = logged();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "Recv: ") << "the missing greeting is logged empty";
    EXPECT_EQ(log[1], "Send: USER alice");
}

TEST_F(Pop3Test, AServerThatClosesAfterTheLoginGivesNegativeAnswers) {
    LoopbackServer server([](LoopbackPeer& peer) {
        peer.send_text("+OK\r\n");
        std::string line;
        for (int i = 0; i < 2 && peer.read_line(line); ++i) peer.send_text("+OK\r\n");
        peer.close();
    });
    ASSERT_EQ(login(server.port()), 1.0f);
    server.finish();
    const int32_t open = pop3_socket;
    EXPECT_EQ(pop3_message_count(), 0);
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "");
    EXPECT_STREQ(pop3_command(PlatStr("NOOP")).c_str(), "") << "a closed connection or a failed send: no reply";
    EXPECT_EQ(pop3_socket, open) << "only pop3_quit lets the connection go";
    EXPECT_EQ(pop3_quit(), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
}

TEST_F(Pop3Test, AServerThatNeverAnswersRunsOutOfTime) {
    pop3_reply_timeout_ms = 200;
    bool closed = false;
    {
        // No greeting and no reply: USER fails, QUIT is tried, the connection goes.
        LoopbackServer server([&](LoopbackPeer& peer) { closed = peer.wait_for_close(); });
        EXPECT_EQ(login(server.port()), 0.0f);
        EXPECT_EQ(pop3_socket, -1);
        server.finish();
        EXPECT_TRUE(closed);
        EXPECT_EQ(server.transcript(), (Lines{"USER alice", "QUIT"}));
    }
    {
        // Silent after the login: the commands answer as a failed receive.
        LoopbackServer server(scripted("+OK\r\n", kLoginReplies));
        ASSERT_EQ(login(server.port()), 1.0f);
        EXPECT_STREQ(pop3_command(PlatStr("NOOP")).c_str(), "-FAIL ?");
        EXPECT_EQ(pop3_message_count(), 0);
        EXPECT_STREQ(pop3_message_subject(1).c_str(), "");
        EXPECT_GE(pop3_socket, 1) << "still connected";
        pop3_quit();
        server.finish();
        EXPECT_EQ(server.transcript(), (Lines{"USER alice", "PASS s3cret", "NOOP", "STAT", "TOP 1 10", "QUIT"}));
    }
}

TEST_F(Pop3Test, AnOverLongReplyIsCutAtOneReceive) {
    const std::string long_subject(50000, 'A');
    const std::string long_number(40000, '9');
    LoopbackServer server(scripted("+OK\r\n", with_login({"+OK\r\nSubject: " + long_subject,  // no line end at all
                                                          "+OK " + long_number + " 1\r\n"})));
    ASSERT_EQ(login(server.port()), 1.0f);
    const PlatStr subject = pop3_message_subject(1);
    EXPECT_GT(subject.length, 0);
    EXPECT_LE(subject.length, 32767 - 14) << "one receive takes at most 32767 bytes";
    EXPECT_EQ(std::string(subject.c_str(), static_cast<size_t>(subject.length)),
              std::string(static_cast<size_t>(subject.length), 'A'));
    // The rest of the subject is still in the connection: it is what the next
    // command reads first, and it is no positive answer.
    EXPECT_EQ(pop3_message_count(), 0);
    EXPECT_EQ(pop3_quit(), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
}

TEST_F(Pop3Test, AnOverLongCountSaturates) {
    LoopbackServer server(scripted("+OK\r\n", with_login({"+OK " + std::string(40000, '9') + " 1\r\n"})));
    ASSERT_EQ(login(server.port()), 1.0f);
    EXPECT_EQ(pop3_message_count(), INT_MAX);
    pop3_quit();
}

TEST_F(Pop3Test, ALineBreakInAnArgumentSendsNothingOfIt) {
    // A user name or password carrying CR LF would smuggle in a command of its own.
    {
        LoopbackServer server(scripted("+OK\r\n", {}));
        EXPECT_EQ(login(server.port(), "alice\r\nDELE 1"), 0.0f);
        EXPECT_EQ(pop3_socket, -1);
        server.finish();
        EXPECT_EQ(server.transcript(), Lines{"QUIT"});
    }
    {
        LoopbackServer server(scripted("+OK\r\n", {"+OK\r\n"}));
        EXPECT_EQ(login(server.port(), "alice", "hidden\nDELE 1"), 0.0f);
        server.finish();
        EXPECT_EQ(server.transcript(), (Lines{"USER alice", "QUIT"}));
    }
    const Lines log = logged();
    int failed_sends = 0;
    for (const std::string& text : log) {
        EXPECT_EQ(text.find("DELE"), std::string::npos) << text;
        EXPECT_EQ(text.find("hidden"), std::string::npos) << text;
        failed_sends += text == "Send failed" ? 1 : 0;
    }
    EXPECT_EQ(failed_sends, 2);
}

TEST_F(Pop3Test, APasswordLineInAnyCaseNeverReachesTheLog) {
    LoopbackServer server(scripted("+OK\r\n", with_login({"+OK\r\n", "+OK\r\n"})));
    ASSERT_EQ(login(server.port()), 1.0f);
    pop3_command(PlatStr("pass s3cret"));
    pop3_command(PlatStr("Pass s3cret"));
    pop3_quit();
    server.finish();
    EXPECT_EQ(server.transcript(), (Lines{"USER alice", "PASS s3cret", "pass s3cret", "Pass s3cret", "QUIT"}));
    const Lines log = logged();
    for (const std::string& text : log) EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_NE(std::find(log.begin(), log.end(), "Send: pass"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Send: Pass"), log.end());
}

}  // namespace
