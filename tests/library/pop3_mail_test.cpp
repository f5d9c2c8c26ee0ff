// The mail check against a real POP3 server on loopback: what the client
// sends, what it makes of the answers, what it logs, and how it copes with
// servers that refuse, close, fall silent, answer late or send too much.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/loopback_name_server.h"
#include "support/loopback_server.h"
#include "tests/library/pop3_fixture.h"

namespace {

// A mailbox as a POP3 server keeps it: each message is its header lines, a
// blank line and its body lines, all ended by CR LF.
struct Mailbox {
    std::string greeting = "+OK POP3 ready\r\n";
    // The user and password equal the defaults of the fixture's login, so a test that names
    // neither is let in.
    std::string user = "alice";
    std::string password = "s3cret";
    Lines messages;
};

// Where a reply is cut into the pieces that the network delivers; no cuts
// for a reply sent whole.
using Cutter = std::function<std::vector<size_t>(const std::string& reply)>;

std::vector<size_t> whole(const std::string&) { return {}; }

// Speaks the server side of the dialogue for the mailbox until QUIT (then
// waits for the client to close) or until the client goes, each reply cut
// into pieces by the cutter. *closed tells whether the client closed the
// connection after QUIT.
void speak_pop3(LoopbackPeer& peer, const Mailbox& box, bool* closed, const Cutter& cut = whole) {
    const auto send = [&](const std::string& reply) { peer.send_in_pieces(reply, cut(reply), 1); };
    send(box.greeting);
    bool user_known = false;
    bool logged_in = false;
    std::string line;
    while (peer.read_line(line)) {
        if (starts_with(line, "USER ")) {
            user_known = line.substr(5) == box.user;
            send(user_known ? "+OK\r\n" : "-ERR unknown user\r\n");
        } else if (starts_with(line, "PASS ")) {
            logged_in = user_known && line.substr(5) == box.password;
            send(logged_in ? "+OK maildrop locked and ready\r\n" : "-ERR invalid password\r\n");
        } else if (line == "STAT" && logged_in) {
            size_t octets = 0;
            for (const std::string& m : box.messages) octets += m.size();
            send("+OK " + std::to_string(box.messages.size()) + " " + std::to_string(octets) + "\r\n");
        } else if (starts_with(line, "TOP ") && logged_in) {
            char* end = nullptr;
            const long n = std::strtol(line.c_str() + 4, &end, 10);
            const long body_lines = std::strtol(end, nullptr, 10);
            if (n < 1 || n > static_cast<long>(box.messages.size())) {
                send("-ERR no such message\r\n");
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
            send(reply + ".\r\n");  // the whole reply in one piece
        } else if (line == "QUIT") {
            send("+OK bye\r\n");
            *closed = peer.wait_for_close();
            return;
        } else {
            send("-ERR\r\n");
        }
    }
}

// Answers nothing but QUIT and reads until the client closes.
void answer_only_quit(LoopbackPeer& peer) {
    std::string line;
    while (peer.read_line(line)) {
        // Other lines get no answer, which leaves the client waiting until its reply wait runs
        // out.
        if (line == "QUIT") peer.send_text("+OK bye\r\n");
    }
}

// Sends the greeting, then answers each line read with the next reply; once
// the replies are used up only QUIT is answered.
LoopbackServer::Handler scripted(std::string greeting, Lines replies) {
    // The greeting and replies are captured by value, because the handler is used after this
    // function has returned and its parameters are gone.
    return [greeting, replies](LoopbackPeer& peer) {
        if (!greeting.empty()) peer.send_text(greeting);
        std::string line;
        // Replies go out by position, whatever the client sent; the tests compare the transcript
        // to see that the lines were the right ones.
        for (const std::string& reply : replies) {
            if (!peer.read_line(line)) return;
            peer.send_text(reply);
        }
        answer_only_quit(peer);
    };
}

// One reply for USER and one for PASS; the greeting is passed to scripted separately.
const Lines kLoginReplies = {"+OK\r\n", "+OK\r\n"};

Lines with_login(Lines more) {
    // The login replies come first, so the first entry of more answers the third line the client
    // sends.
    Lines all = kLoginReplies;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

Mailbox three_messages() {
    Mailbox box;
    // The three messages differ in where the subject stands: last header line, between other
    // headers, and absent. The second also has a body line that starts with a dot.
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
    // closed and box are declared before the server, so they outlive the handler that refers to
    // them.
    bool closed = false;
    LoopbackServer server([&](LoopbackPeer& peer) { speak_pop3(peer, box, &closed); });

    EXPECT_EQ(login(server.port()), 1.0f);
    EXPECT_GE(pop3_socket, 1);
    EXPECT_EQ(pop3_message_count(), 3);
    // The messages are asked for out of order, which shows that the number in TOP decides and not
    // the order of the calls.
    EXPECT_STREQ(pop3_message_subject(2).c_str(), "Lunch on Friday");
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "Hello");
    EXPECT_STREQ(pop3_message_subject(3).c_str(), "") << "no subject line";
    EXPECT_STREQ(pop3_message_subject(4).c_str(), "") << "no such message";
    EXPECT_EQ(pop3_quit(), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0) << "logging out stopped the socket layer";

    // The handler writes closed during the dialogue, so the server is finished before closed and
    // the transcript are read.
    server.finish();
    EXPECT_TRUE(closed) << "the client closed after QUIT";
    EXPECT_EQ(server.transcript(),
              (Lines{"USER alice", "PASS s3cret", "STAT", "TOP 2 10", "TOP 1 10", "TOP 3 10", "TOP 4 10", "QUIT"}));
    const Lines log = logged();
    // An assertion that stops the test, because log[7] below needs at least eight entries.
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
    // The reply to QUIT is read and logged before the connection is closed.
    EXPECT_EQ(log.back(), "Recv: +OK bye\r\n");
    for (const std::string& text : log) EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
}

// Cuts inside the first number of two digits or more (the message count of
// a STAT reply: "+OK 1" and "2 3456"), else after the first digit, else in
// the middle.
std::vector<size_t> inside_a_number(const std::string& reply) {
    size_t first_digit = std::string::npos;
    for (size_t i = 0; i + 1 < reply.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(reply[i])) == 0) continue;
        if (first_digit == std::string::npos) first_digit = i;
        if (std::isdigit(static_cast<unsigned char>(reply[i + 1])) != 0) return {i + 1};
    }
    if (first_digit != std::string::npos) return {first_digit + 1};
    return {reply.size() / 2};
}

std::vector<size_t> byte_by_byte(const std::string& reply) {
    std::vector<size_t> cuts;
    for (size_t i = 1; i < reply.size(); ++i) cuts.push_back(i);
    return cuts;
}

// Between each CR and its LF, and after each LF.
std::vector<size_t> at_line_ends(const std::string& reply) {
    std::vector<size_t> cuts;
    for (size_t i = 0; i < reply.size(); ++i) {
        if (reply[i] == '\r' || reply[i] == '\n') cuts.push_back(i + 1);
    }
    return cuts;
}

// What a whole session makes of a mailbox: the login, the count, the four
// subjects asked for, and every log line.
struct Session {
    float login = 0;
    int32_t count = -1;
    Lines subjects;
    Lines log;
    bool operator==(const Session&) const = default;
};

TEST_F(Pop3Test, RepliesSentInPiecesGiveTheSameAnswersAsWholeOnes) {
    // Twelve messages, so that the count has two digits to be cut between.
    Mailbox box = three_messages();
    for (int i = 4; i <= 12; ++i) {
        box.messages.push_back("From: list@example.org\r\nSubject: Note " + std::to_string(i) + "\r\n\r\nText.\r\n");
    }
    struct Way {
        const char* what;
        Cutter cut;
    };
    const Way ways[] = {
        {"whole", whole},
        {"cut inside a number", inside_a_number},
        {"byte by byte", byte_by_byte},
        {"cut at each CR and LF", at_line_ends},
    };
    std::vector<Session> sessions;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        bool closed = false;
        LoopbackServer server([&](LoopbackPeer& peer) { speak_pop3(peer, box, &closed, way.cut); });
        Session session;
        session.login = login(server.port());
        session.count = pop3_message_count();
        for (int n : {2, 1, 3, 12}) session.subjects.push_back(pop3_message_subject(n).c_str());
        pop3_quit();
        server.finish();
        EXPECT_TRUE(closed);
        session.log = logged_so_far();
        sessions.push_back(session);
    }
    const Session& sent_whole = sessions[0];
    EXPECT_EQ(sent_whole.login, 1.0f);
    EXPECT_EQ(sent_whole.count, 12);
    EXPECT_EQ(sent_whole.subjects, (Lines{"Lunch on Friday", "Hello", "", "Note 12"}));
    for (size_t i = 1; i < sessions.size(); ++i) EXPECT_EQ(sessions[i], sent_whole) << ways[i].what;
}

TEST_F(Pop3Test, ARefusedPasswordOrUserLogsOutAndLeavesNoConnection) {
    struct Case {
        const char* user;
        const char* password;
        Lines sent;
    };
    // With an unknown user the client never sends the password. In both cases it still says QUIT
    // instead of just closing.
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
    // The server's own refusals do not contain the word "wrong", so a match could come only from
    // the password.
    for (const std::string& text : logged()) EXPECT_EQ(text.find("wrong"), std::string::npos) << text;
}

TEST_F(Pop3Test, ANegativeGreetingStillLeadsToTheLogin) {
    // The client does not judge the greeting's status; only the replies to USER and PASS decide
    // the login.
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
        {"+OK 2 320\r\n", 2}, {"+OK 0 0\r\n", 0},       {"+OK\r\n", 0},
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
    EXPECT_EQ(sent[2 + 11], "TOP 12 10");
}

TEST_F(Pop3Test, AReplyInTwoPiecesIsReadAsOne) {
    LoopbackServer server([](LoopbackPeer& peer) {
        peer.send_text("+OK\r\n");
        std::string line;
        for (int i = 0; i < 2 && peer.read_line(line); ++i) peer.send_text("+OK\r\n");
        if (!peer.read_line(line)) return;  // TOP
        peer.send_in_pieces("+OK\r\nFrom: a\r\nSubject: late\r\n\r\n.\r\n", {13}, 200);
        if (!peer.read_line(line)) return;  // STAT
        peer.send_text("+OK 2 200\r\n");
        answer_only_quit(peer);
    });
    ASSERT_EQ(login(server.port()), 1.0f);
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "late") << "the subject came in the second piece";
    EXPECT_EQ(pop3_message_count(), 2) << "nothing of the TOP reply is left for the STAT reply";
    pop3_quit();
    server.finish();
    EXPECT_TRUE(holds(logged(), "Recv: +OK\r\nFrom: a\r\nSubject: late\r\n\r\n.\r\n")) << "logged whole";
}

TEST_F(Pop3Test, NothingIsSentOrLoggedWithoutAConnection) {
    EXPECT_EQ(pop3_message_count(), 0);
    // Without a connection the subject is "0", while an open connection that yields no subject
    // gives an empty string. Callers can tell the two apart.
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "0");
    EXPECT_EQ(pop3_quit(), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_TRUE(logged().empty());
}

TEST_F(Pop3Test, QuitTwiceSendsQuitOnce) {
    LoopbackServer server(scripted("+OK\r\n", kLoginReplies));
    ASSERT_EQ(login(server.port()), 1.0f);
    EXPECT_EQ(pop3_quit(), 0.0f);
    // The first call set pop3_socket to -1, so the second finds no connection, sends nothing and
    // still returns 0.
    EXPECT_EQ(pop3_quit(), 0.0f);
    server.finish();
    EXPECT_EQ(server.transcript(), (Lines{"USER alice", "PASS s3cret", "QUIT"}));
}

TEST_F(Pop3Test, NoServerAtAllIsAFailedLoginWithNothingLogged) {
    RefusingPort refusing;
    EXPECT_EQ(login(refusing.port()), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0) << "the socket layer is stopped again";
    // A name that the name server says does not exist.
    LoopbackNameServer names(LoopbackNameServer::Names{});
    plat_test_set_name_server(names.address().c_str());
    EXPECT_EQ(pop3_login(PlatStr("nowhere.tembrel.test"), 110, PlatStr("alice"), PlatStr("s3cret")), 0.0f);
    // Shows that the failure came by way of this name server. A resolver may ask more than once,
    // hence a lower bound.
    EXPECT_GE(names.queries(), 1);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0);
    EXPECT_TRUE(logged().empty());
}

TEST_F(Pop3Test, ALookupThatIsNeverAnsweredEndsTheLoginWithinTheConnectsFiveSeconds) {
    LoopbackNameServer names(LoopbackNameServer::Names{}, LoopbackNameServer::Mode::silent);
    plat_test_set_name_server(names.address().c_str());
    // Starts at 1 so that the 0 expected below must come from the call.
    float answer = 1;
    const long long ms = milliseconds_of(
        [&] { answer = pop3_login(PlatStr("mail.tembrel.test"), 110, PlatStr("alice"), PlatStr("s3cret")); });
    EXPECT_EQ(answer, 0.0f);
    EXPECT_GE(names.queries(), 1) << "the lookup went to the silent name server";
    // The lower bound allows for 100 ms of timer inaccuracy. The upper one would be missed if the
    // lookup had a long wait of its own on top of the connect's.
    EXPECT_GE(ms, 4900);
    EXPECT_LE(ms, 6000) << "the lookup is part of the connect's 5000 ms";
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0);
    EXPECT_TRUE(logged().empty());
    RecordProperty("milliseconds", static_cast<int>(ms));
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
    // A closed connection counts as an empty reply: it is logged and USER is still tried. A
    // greeting whose wait runs out differs, since then nothing is logged as received and no USER
    // follows.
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
    // Lets the server side end first, so that the commands below meet a connection that is already
    // closed.
    server.finish();
    const int32_t open = pop3_socket;
    EXPECT_EQ(pop3_message_count(), 0);
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "");
    // An empty reply stands for a closed connection; a reply wait that runs out gives "-FAIL ?"
    // instead and also drops the connection.
    EXPECT_STREQ(pop3_command(PlatStr("NOOP")).c_str(), "") << "a closed connection or a failed send: no reply";
    EXPECT_EQ(pop3_socket, open) << "only pop3_quit lets the connection go";
    EXPECT_EQ(pop3_quit(), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
}

// The fixture saves the wait before each test and puts it back afterwards, so the tests that lower
// it do not affect this one.
TEST_F(Pop3Test, TheReplyWaitIsThirtySecondsUnlessLowered) { EXPECT_EQ(pop3_reply_timeout_ms, 30000); }

TEST_F(Pop3Test, AGreetingThatNeverComesEndsTheLoginAfterOneWait) {
    pop3_reply_timeout_ms = 2000;
    bool closed = false;
    // The peer accepts and then sends nothing at all, not even an answer to QUIT.
    LoopbackServer server([&](LoopbackPeer& peer) { closed = peer.wait_for_close(); });
    float answer = 1;
    const long long ms = milliseconds_of([&] { answer = login(server.port()); });
    EXPECT_EQ(answer, 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(plat_net_shutdown(), 0) << "the socket layer is stopped again";
    server.finish();
    EXPECT_TRUE(closed);
    EXPECT_EQ(server.transcript(), Lines{"QUIT"}) << "no USER after a greeting that never came";
    // One wait, not one for the greeting, one for USER and one for QUIT.
    EXPECT_GE(ms, 2000);
    // Three waits of 2000 ms would take 6000 ms, so the limit of 5000 ms rules them out and still
    // leaves a slow machine some room.
    EXPECT_LT(ms, 5000);
    EXPECT_EQ(logged(), Lines{"Send: QUIT"}) << "nothing was received";
}

// Sends the greeting only once the client has sent a line, so that it comes
// after any wait of the client's however slow the machine is, and then
// answers as a POP3 server does, the lines already read included: USER +OK,
// PASS +OK for "s3cret" and else -ERR, STAT three messages, QUIT +OK bye.
void greet_late(LoopbackPeer& peer) {
    std::string line;
    if (!peer.read_line(line)) return;
    peer.send_text("+OK POP3 ready\r\n");
    // The line that released the greeting is answered as well, which is why the body runs once
    // before the next read.
    do {
        if (starts_with(line, "USER ")) peer.send_text("+OK\r\n");
        if (starts_with(line, "PASS ")) {
            peer.send_text(line == "PASS s3cret" ? "+OK maildrop locked and ready\r\n" : "-ERR wrong password\r\n");
        }
        if (line == "STAT") peer.send_text("+OK 3 300\r\n");
        if (line == "QUIT") peer.send_text("+OK bye\r\n");
    } while (peer.read_line(line));
}

TEST_F(Pop3Test, ASlowGreetingIsAFailedLoginWhateverThePassword) {
    pop3_reply_timeout_ms = 1000;
    // The wrong password matters here. If the client went on after the wait, it would take the
    // late greeting as the reply to USER and the "+OK" for USER as the reply to PASS, and so count
    // as logged in.
    for (const char* password : {"wrong", "s3cret"}) {
        LoopbackServer server(greet_late);
        EXPECT_EQ(login(server.port(), "alice", password), 0.0f) << password;
        EXPECT_EQ(pop3_socket, -1) << password;
        EXPECT_EQ(plat_net_shutdown(), 0) << password;
        // Nothing is sent or read on the connection that was given up.
        EXPECT_EQ(pop3_message_count(), 0) << password;
        EXPECT_STREQ(pop3_message_subject(1).c_str(), "0") << password;
        server.finish();
        EXPECT_EQ(server.transcript(), Lines{"QUIT"}) << password;
    }
    for (const std::string& text : logged()) EXPECT_FALSE(starts_with(text, "Recv:")) << text;
}

// Greets and answers every line at once with the next reply, except the
// reply number `late` (0 the first), which it holds back until the client
// sends another line; after the replies only QUIT is answered.
LoopbackServer::Handler late_reply(Lines replies, size_t late) {
    return [replies, late](LoopbackPeer& peer) {
        peer.send_text("+OK POP3 ready\r\n");
        std::string line;
        for (size_t i = 0; i < replies.size(); ++i) {
            if (!peer.read_line(line)) return;
            // The extra line read here is the client's next one, so the held-back reply is sent
            // only after the client has stopped waiting for it. That extra line gets no answer of
            // its own.
            if (i == late && !peer.read_line(line)) return;
            peer.send_text(replies[i]);
        }
        answer_only_quit(peer);
    };
}

TEST_F(Pop3Test, AReplyAfterTheWaitGivesTheConnectionUpAndIsNeverReadAsAnotherReply) {
    struct Case {
        size_t late;      // which reply comes late
        float login;      // what the login answers
        Lines sent;       // all that reaches the server
    };
    // The three texts differ, so the search of the log below can tell which reply was received.
    const Lines replies = {"+OK\r\n", "+OK Logged in.\r\n", "+OK 3 300\r\n"};
    // With reply 0 or 1 late the login itself fails. With reply 2 late the login succeeds and the
    // STAT is the command that gives the connection up.
    const Case cases[] = {
        {0, 0, {"USER alice", "QUIT"}},
        {1, 0, {"USER alice", "PASS s3cret", "QUIT"}},
        {2, 1, {"USER alice", "PASS s3cret", "STAT", "QUIT"}},
    };
    pop3_reply_timeout_ms = 1000;
    for (const Case& c : cases) {
        LoopbackServer server(late_reply(replies, c.late));
        EXPECT_EQ(login(server.port()), c.login) << "late reply " << c.late;
        if (c.login == 1) {
            EXPECT_EQ(pop3_message_count(), 0) << "STAT answered late";
        }
        EXPECT_EQ(pop3_socket, -1) << "late reply " << c.late;
        EXPECT_EQ(plat_net_shutdown(), 0) << "late reply " << c.late;
        // Later commands answer as without a connection and send nothing.
        EXPECT_EQ(pop3_message_count(), 0);
        EXPECT_STREQ(pop3_message_subject(1).c_str(), "0");
        EXPECT_EQ(pop3_quit(), 0.0f);
        server.finish();
        EXPECT_EQ(server.transcript(), c.sent) << "late reply " << c.late;
        // Starts a fresh capture as well, so each case looks at its own lines only.
        const Lines log = logged_so_far();
        EXPECT_FALSE(holds(log, "Recv: " + replies[c.late])) << "late reply " << c.late;
        // Nothing is read after this QUIT, since the late reply would arrive in place of its
        // answer.
        EXPECT_EQ(log.back(), "Send: QUIT") << "late reply " << c.late;
        for (const std::string& text : log) EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    }
}

TEST_F(Pop3Test, AServerSilentAfterTheLoginIsGivenUpAtTheFirstCommand) {
    pop3_reply_timeout_ms = 1000;
    LoopbackServer server(scripted("+OK\r\n", kLoginReplies));
    ASSERT_EQ(login(server.port()), 1.0f);
    // A reply that does not start with "+OK" fails the callers' check like a refusal from the
    // server.
    EXPECT_STREQ(pop3_command(PlatStr("NOOP")).c_str(), "-FAIL ?");
    EXPECT_EQ(pop3_socket, -1);
    EXPECT_EQ(pop3_message_count(), 0);
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "0");
    EXPECT_EQ(pop3_quit(), 0.0f);
    server.finish();
    // The single QUIT was sent when the connection was given up; the later pop3_quit finds none
    // and adds nothing.
    EXPECT_EQ(server.transcript(), (Lines{"USER alice", "PASS s3cret", "NOOP", "QUIT"}));
}

TEST_F(Pop3Test, AReplyCutMidLineIsNoPositiveAnswer) {
    // The first piece of a reply arrives alone; its rest would come only with
    // the answer to the client's next line, so the reply is not whole within
    // the wait and the connection is given up.
    pop3_reply_timeout_ms = 1000;
    struct Case {
        const char* what;
        LoopbackServer::Handler handler;
        Lines sent;
    };
    const Case cases[] = {
        {"the greeting cut",
         [](LoopbackPeer& peer) {
             peer.send_text("+OK POP3 re");
             std::string line;
             if (!peer.read_line(line)) return;
             peer.send_text("ady\r\n+OK\r\n");
             answer_only_quit(peer);
         },
         {"QUIT"}},
        {"the reply to PASS cut",
         [](LoopbackPeer& peer) {
             peer.send_text("+OK POP3 ready\r\n");
             std::string line;
             if (!peer.read_line(line)) return;
             peer.send_text("+OK\r\n");
             if (!peer.read_line(line)) return;
             peer.send_text("+O");
             if (!peer.read_line(line)) return;
             peer.send_text("K Logged in.\r\n+OK bye\r\n");
             peer.wait_for_close();
         },
         {"USER alice", "PASS s3cret", "QUIT"}},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.handler);
        EXPECT_EQ(login(server.port()), 0.0f) << c.what;
        EXPECT_EQ(pop3_socket, -1) << c.what;
        server.finish();
        EXPECT_EQ(server.transcript(), c.sent) << c.what;
    }
    // A TOP reply cut after its headers, its end held back the same way.
    LoopbackServer server([](LoopbackPeer& peer) {
        peer.send_text("+OK\r\n");
        std::string line;
        for (int i = 0; i < 2 && peer.read_line(line); ++i) peer.send_text("+OK\r\n");
        if (!peer.read_line(line)) return;  // TOP
        peer.send_text("+OK\r\nFrom: a\r\n");
        if (!peer.read_line(line)) return;
        peer.send_text("Subject: late\r\n\r\n.\r\n+OK bye\r\n");
        peer.wait_for_close();
    });
    ASSERT_EQ(login(server.port()), 1.0f);
    EXPECT_STREQ(pop3_message_subject(1).c_str(), "");
    EXPECT_EQ(pop3_socket, -1) << "given up";
    EXPECT_EQ(pop3_message_count(), 0);
    server.finish();
    EXPECT_EQ(server.transcript(), (Lines{"USER alice", "PASS s3cret", "TOP 1 10", "QUIT"}));
    for (const std::string& text : logged()) {
        EXPECT_FALSE(text == "Recv: +OK POP3 re" || text == "Recv: +O" || starts_with(text, "Recv: +OK\r\nFrom"))
            << "a part of a reply is no answer: " << text;
    }
}

// A reply to STAT or TOP that the client cannot take whole.
struct BrokenReply {
    const char* what;
    std::string reply;
    bool top;  // the reply to TOP rather than STAT
};

// Logs in, asks the command the reply answers and expects a negative answer
// and the connection given up: whatever of the reply came is no answer, and
// the rest would be read as the next reply.
void expect_given_up(const BrokenReply& c, const std::function<float(int)>& login) {
    LoopbackServer server(scripted("+OK\r\n", with_login({c.reply})));
    ASSERT_EQ(login(server.port()), 1.0f) << c.what;
    if (c.top) {
        EXPECT_STREQ(pop3_message_subject(1).c_str(), "") << c.what;
    } else {
        EXPECT_EQ(pop3_message_count(), 0) << c.what;
    }
    EXPECT_EQ(pop3_socket, -1) << c.what << ": the connection is given up";
    server.finish();
    EXPECT_EQ(server.transcript().back(), "QUIT") << c.what;
}

TEST_F(Pop3Test, AReplyThatNeverEndsItsLineIsNoAnswer) {
    pop3_reply_timeout_ms = 1000;
    const BrokenReply cases[] = {
        {"a status without its line end", "+OK", false},
        {"a count without its line end", "+OK 2 320", false},
        {"a TOP reply without its closing dot", "+OK\r\nSubject: Plain\r\n\r\nbody\r\n", true},
        {"a TOP reply whose last line lacks its line end", "+OK\r\nSubject: Plain\r\n\r\n.", true},
    };
    for (const BrokenReply& c : cases) expect_given_up(c, [this](int port) { return login(port); });
    for (const std::string& text : logged()) EXPECT_FALSE(starts_with(text, "Recv: +OK ")) << text;
}

TEST_F(Pop3Test, AnOverLongReplyIsAnErrorNotAPartialAnswer) {
    std::string many_headers = "+OK\r\n";
    while (many_headers.size() < 40000) many_headers += "X-Filler: a header line of no interest\r\n";
    const BrokenReply cases[] = {
        {"a subject line of 50000 bytes", "+OK\r\nSubject: " + std::string(50000, 'A') + "\r\n\r\n.\r\n", true},
        {"a subject line without an end", "+OK\r\nSubject: " + std::string(50000, 'A'), true},
        {"short lines, 40000 bytes in all", many_headers + "Subject: deep\r\n\r\n.\r\n", true},
        {"a count of 40000 digits", "+OK " + std::string(40000, '9') + " 1\r\n", false},
    };
    for (const BrokenReply& c : cases) expect_given_up(c, [this](int port) { return login(port); });
    // A greeting longer than its 1024 bytes ends the login the same way.
    LoopbackServer server(scripted("+OK " + std::string(2000, 'x') + "\r\n", kLoginReplies));
    EXPECT_EQ(login(server.port()), 0.0f);
    EXPECT_EQ(pop3_socket, -1);
    server.finish();
    EXPECT_EQ(server.transcript(), Lines{"QUIT"});
    for (const std::string& text : logged()) {
        EXPECT_EQ(text.find("AAAA"), std::string::npos) << "no part of a reply is logged";
        EXPECT_EQ(text.find("9999"), std::string::npos) << "no part of a reply is logged";
        EXPECT_EQ(text.find("xxxx"), std::string::npos) << "no part of a reply is logged";
    }
}

TEST_F(Pop3Test, TheLongestReplyThatFitsIsReadAndItsCountSaturates) {
    // "+OK " and " 1\r\n" around the digits: 32767 bytes, the client's buffer.
    const std::string reply = "+OK " + std::string(32767 - 8, '9') + " 1\r\n";
    ASSERT_EQ(reply.size(), 32767u);
    LoopbackServer server(scripted("+OK\r\n", with_login({reply})));
    ASSERT_EQ(login(server.port()), 1.0f);
    EXPECT_EQ(pop3_message_count(), INT_MAX);
    EXPECT_NE(pop3_socket, -1) << "a reply that fits keeps the connection";
    pop3_quit();
}

TEST_F(Pop3Test, ALineBreakInAnArgumentSendsNothingOfIt) {
    // A user name or password carrying CR LF would smuggle in a command of its own.
    {
        // With no scripted replies the server answers QUIT alone. The user name is refused as a
        // whole: not even "USER alice" goes out.
        LoopbackServer server(scripted("+OK\r\n", {}));
        EXPECT_EQ(login(server.port(), "alice\r\nDELE 1"), 0.0f);
        EXPECT_EQ(pop3_socket, -1);
        server.finish();
        EXPECT_EQ(server.transcript(), Lines{"QUIT"});
    }
    {
        // One reply lets USER through, so the password is what fails here. A line feed without a
        // carriage return is enough to stop it.
        LoopbackServer server(scripted("+OK\r\n", {"+OK\r\n"}));
        EXPECT_EQ(login(server.port(), "alice", "hidden\nDELE 1"), 0.0f);
        server.finish();
        EXPECT_EQ(server.transcript(), (Lines{"USER alice", "QUIT"}));
    }
    const Lines log = logged();
    int failed_sends = 0;
    for (const std::string& text : log) {
        EXPECT_EQ(text.find("DELE"), std::string::npos) << text;
        // The log must not show the refused text either, so the failure is reported without its
        // argument.
        EXPECT_EQ(text.find("hidden"), std::string::npos) << text;
        failed_sends += text == "Send failed" ? 1 : 0;
    }
    // One from each block above: the user name in the first and the password in the second.
    EXPECT_EQ(failed_sends, 2);
}

TEST_F(Pop3Test, APasswordLineInAnyCaseNeverReachesTheLog) {
    // Two replies beyond the login answer the two hand-written password lines, so neither runs
    // into the reply wait.
    LoopbackServer server(scripted("+OK\r\n", with_login({"+OK\r\n", "+OK\r\n"})));
    ASSERT_EQ(login(server.port()), 1.0f);
    pop3_command(PlatStr("pass s3cret"));
    pop3_command(PlatStr("Pass s3cret"));
    pop3_quit();
    server.finish();
    // The server gets both lines in full; the password is left out of the log alone.
    EXPECT_EQ(server.transcript(), (Lines{"USER alice", "PASS s3cret", "pass s3cret", "Pass s3cret", "QUIT"}));
    const Lines log = logged();
    for (const std::string& text : log) EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    // The command word is logged as it was typed, so the check for a password line ignores case
    // without changing the text.
    EXPECT_NE(std::find(log.begin(), log.end(), "Send: pass"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Send: Pass"), log.end());
}

}  // namespace
