// The platform's TCP connections against a real server on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/plat.h"
#include "support/device_fixture.h"
#include "support/loopback_name_server.h"
#include "support/loopback_server.h"

namespace {

// Polls until something other than "nothing yet" comes back, for at most the
// server's own wait.
int receive_when_ready(int socket, PlatStr& data, int max_bytes) {
    // The wait is bounded, so a reply that fails to come ends in a failed comparison with -2 and
    // not in a hanging test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LoopbackServer::kWaitMs);
    int got;
    // The receive stands first in the condition, so at least one attempt is made whatever the
    // clock says. Every result but -2 ends the loop at once, including 0 for a closed peer and -1
    // for a failure.
    while ((got = plat_tcp_receive(socket, data, max_bytes)) == -2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

// Sends until the connection refuses; a peer that has gone is noticed on the
// first or a later send. Answers the last result.
int send_until_refused(int socket) {
    // Starts above zero so that the loop condition lets the first attempt through.
    int sent = 1;
    // Two hundred attempts with 5 ms between them give the peer's refusal about a second to
    // arrive. If it does not, the caller gets the last count, 6 for this text, which fails its
    // comparison with -1.
    for (int attempt = 0; attempt < 200 && sent > 0; ++attempt) {
        sent = plat_tcp_send(socket, PlatStr("more\r\n"));
        if (sent > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return sent;
}

// Fixture that brings the network layer to a full stop before and after each test, so that no
// start, connection or name server setting passes from one test to the next.
class NetTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Starts are counted and each stop takes back one, answering 1. A single call could leave
        // the layer running, so this repeats until there is nothing left to stop.
        while (plat_net_shutdown() == 1) {
        }
    }
    void TearDown() override {
        while (plat_net_shutdown() == 1) {
        }
        // A test's name server is a local of the test body and is already destroyed here, so its
        // address must not stay in force for the next test.
        plat_test_set_name_server(nullptr);
        DeviceTest::TearDown();
    }
};

// Milliseconds since the start.
long long since(std::chrono::steady_clock::time_point start) {
    // The cast cuts off fractions, so 1499.9 ms counts as 1499.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(NetTest, ConnectsSendsAndReceivesOverLoopback) {
    bool closed_by_client = false;
    // The script shares closed_by_client with the test by reference, so the flag is read further
    // down only after server.finish().
    LoopbackServer server([&](LoopbackPeer& peer) {
        peer.send_text("hello\r\n");
        std::string line;
        // The line comes without its line end, so "ping\r\n" is answered with "got ping\r\n",
        // which is 4 + 4 + 2 = 10 bytes.
        if (peer.read_line(line)) peer.send_text("got " + line + "\r\n");
        closed_by_client = peer.wait_for_close();
    });
    ASSERT_EQ(plat_net_init(), 1);
    const int s = plat_tcp_connect(PlatStr("127.0.0.1"), server.port(), 2000);
    ASSERT_GE(s, 1);
    ASSERT_LE(s, 32);

    // The old content shows that a receive replaces the text and does not append to it.
    PlatStr data("stale");
    EXPECT_EQ(receive_when_ready(s, data, 1024), 7);
    EXPECT_STREQ(data.c_str(), "hello\r\n");
    EXPECT_EQ(plat_tcp_send(s, PlatStr("ping\r\n")), 6);
    EXPECT_EQ(receive_when_ready(s, data, 1024), 10);
    EXPECT_STREQ(data.c_str(), "got ping\r\n");

    EXPECT_EQ(plat_tcp_close(s), 1);
    EXPECT_EQ(plat_tcp_close(s), 0) << "a closed number is no connection";
    server.finish();
    EXPECT_TRUE(closed_by_client);
    EXPECT_EQ(server.transcript(), std::vector<std::string>{"ping"});
}

TEST_F(NetTest, AHostNameIsResolved) {
    LoopbackServer server([](LoopbackPeer& peer) { peer.send_text("+"); });
    // Should the hosts file not know the name, the query stays on loopback.
    LoopbackNameServer names(LoopbackNameServer::Names{{"localhost", "127.0.0.1"}});
    plat_test_set_name_server(names.address().c_str());
    plat_net_init();
    const int s = plat_tcp_connect(PlatStr("localhost"), server.port(), 2000);
    // A failed connect answers -1, so going on would only test an invalid number; ASSERT stops
    // here.
    ASSERT_GE(s, 1) << "localhost answers on 127.0.0.1 as well";
    PlatStr data;
    EXPECT_EQ(receive_when_ready(s, data, 10), 1);
    EXPECT_STREQ(data.c_str(), "+");
    plat_tcp_close(s);
}

TEST_F(NetTest, ANameIsLookedUpThroughTheNameServer) {
    LoopbackServer server([](LoopbackPeer& peer) { peer.send_text("mail\r\n"); });
    LoopbackNameServer names(LoopbackNameServer::Names{{"mail.tembrel.test", "127.0.0.1"}});
    // Must come before the connect, which does the lookup.
    plat_test_set_name_server(names.address().c_str());
    plat_net_init();
    // The name is spelled with capitals while the server's entry is in lower case, so the lookup
    // has to ignore case.
    const int s = plat_tcp_connect(PlatStr("Mail.Tembrel.Test"), server.port(), 2000);
    ASSERT_GE(s, 1);
    // Shows that the answer came from this server and not from a local table. The count is a lower
    // bound because a resolver may ask more than once for one name.
    EXPECT_GE(names.queries(), 1);
    PlatStr data;
    EXPECT_EQ(receive_when_ready(s, data, 100), 6);
    EXPECT_STREQ(data.c_str(), "mail\r\n");
    plat_tcp_close(s);
    EXPECT_EQ(plat_tcp_connect(PlatStr("other.tembrel.test"), server.port(), 2000), -1) << "a name that does not exist";
}

TEST_F(NetTest, ALookupThatIsNeverAnsweredEndsAtTheConnectsTimeLimit) {
    LoopbackServer server([](LoopbackPeer& peer) { peer.wait_for_close(); });
    LoopbackNameServer names(LoopbackNameServer::Names{}, LoopbackNameServer::Mode::silent);
    plat_test_set_name_server(names.address().c_str());
    plat_net_init();
    const auto start = std::chrono::steady_clock::now();
    // The server is there and listening, so the lookup alone can use up the 1500 ms. The limit has
    // to cover resolving as well as connecting.
    EXPECT_EQ(plat_tcp_connect(PlatStr("mail.tembrel.test"), server.port(), 1500), -1);
    const long long ms = since(start);
    EXPECT_GE(names.queries(), 1);
    // The lower bound shows that the call waited and did not fail early; the upper one shows that
    // no longer time limit of the resolver took over.
    EXPECT_GE(ms, 1450);
    EXPECT_LE(ms, 2500);
    // A numeric address asks no resolver: with a silent one it would not connect.
    const auto numeric = std::chrono::steady_clock::now();
    const int s = plat_tcp_connect(PlatStr("127.0.0.1"), server.port(), 1500);
    EXPECT_GE(s, 1);
    EXPECT_LT(since(numeric), 1000);
    plat_tcp_close(s);
}

TEST_F(NetTest, ReceiveAnswersMinusTwoAndAnEmptyTextWhileNothingHasArrived) {
    LoopbackServer server([](LoopbackPeer& peer) {
        std::string line;
        // The server stays quiet until it has read a line, so the first receive below cannot find
        // data by chance.
        if (peer.read_line(line)) peer.send_text("0123456789");
        peer.wait_for_close();
    });
    plat_net_init();
    const int s = plat_tcp_connect(PlatStr("127.0.0.1"), server.port(), 2000);
    ASSERT_GE(s, 1);
    PlatStr data("stale");
    // Called directly, since receive_when_ready would keep polling on -2 until its deadline.
    EXPECT_EQ(plat_tcp_receive(s, data, 1024), -2);
    EXPECT_STREQ(data.c_str(), "");

    // At most the asked count is taken; the rest waits for the next receive.
    plat_tcp_send(s, PlatStr("go\r\n"));
    EXPECT_EQ(receive_when_ready(s, data, 4), 4);
    EXPECT_STREQ(data.c_str(), "0123");
    EXPECT_EQ(receive_when_ready(s, data, 100), 6);
    EXPECT_STREQ(data.c_str(), "456789");
    plat_tcp_close(s);
}

TEST_F(NetTest, APeerThatClosesGivesZeroThenFailedSendsWithoutASignal) {
    LoopbackServer server([](LoopbackPeer& peer) {
        peer.send_text("bye\r\n");
        peer.close();
    });
    plat_net_init();
    const int s = plat_tcp_connect(PlatStr("127.0.0.1"), server.port(), 2000);
    ASSERT_GE(s, 1);
    // The script has sent its text and closed before the first receive, so the five bytes and the
    // end of the stream are both waiting.
    server.finish();
    PlatStr data;
    EXPECT_EQ(receive_when_ready(s, data, 1024), 5) << "what came before the close is still delivered";
    // Zero means that the peer has closed, as distinct from -2 for an open connection with nothing
    // to read.
    EXPECT_EQ(receive_when_ready(s, data, 1024), 0);
    EXPECT_STREQ(data.c_str(), "");
    // Writing to a connection whose peer is gone raises SIGPIPE by default, which would end the
    // whole test process. Reaching the -1 shows that the signal is held off.
    EXPECT_EQ(send_until_refused(s), -1);
    EXPECT_EQ(plat_tcp_close(s), 1) << "the connection stays ours to close";
}

TEST_F(NetTest, ConnectsThatCannotSucceedAnswerMinusOne) {
    plat_net_init();
    RefusingPort refusing;
    EXPECT_EQ(plat_tcp_connect(PlatStr("127.0.0.1"), refusing.port(), 2000), -1) << "refused";
    EXPECT_EQ(plat_tcp_connect(PlatStr(""), 110, 2000), -1);
    EXPECT_EQ(plat_tcp_connect(PlatStr("127.0.0.1"), 0, 2000), -1);
    // Cut to 16 bits, 65536 would become port 0 and the -110 below would become 65426, so the
    // range has to be checked before any conversion.
    EXPECT_EQ(plat_tcp_connect(PlatStr("127.0.0.1"), 65536, 2000), -1);
    EXPECT_EQ(plat_tcp_connect(PlatStr("127.0.0.1"), -110, 2000), -1);
}

TEST_F(NetTest, AConnectThatGetsNoAnswerEndsAtItsTimeLimit) {
    // A listener whose queue is full drops further connection requests, so
    // the connect below never completes on its own.
    int port = 0;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port lets bind choose a free one, which getsockname then reads back into the same
    // structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    ASSERT_EQ(::listen(listener, 0), 0);
    int fillers[2];
    for (int& f : fillers) {
        // The fillers are non-blocking because a connect to the full queue may not finish, and a
        // blocking one would hang the test here.
        f = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(f, F_SETFL, O_NONBLOCK);
        ::connect(f, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the fillers' handshakes finish

    plat_net_init();
    EXPECT_EQ(plat_tcp_connect(PlatStr("127.0.0.1"), port, 300), -1);
    // The fillers and the listener stay open until the connect has been judged; closing them
    // sooner could change the state of the queue.
    for (int f : fillers) ::close(f);
    ::close(listener);
}

TEST_F(NetTest, NumbersThatAreNoConnectionAreRefused) {
    PlatStr data("stale");
    // Covers both sides of the range 1 to 32, its two ends and an unused number within it. The
    // layer has not been started at this point, and the calls must still answer plainly.
    for (int s : {-1, 0, 1, 5, 32, 33, 1000}) {
        EXPECT_EQ(plat_tcp_send(s, PlatStr("x")), -1) << s;
        EXPECT_EQ(plat_tcp_receive(s, data, 10), -1) << s;
        // A failed receive empties the text too, so old data cannot be taken for new.
        EXPECT_STREQ(data.c_str(), "") << s;
        EXPECT_EQ(plat_tcp_close(s), 0) << s;
    }
    LoopbackServer server([](LoopbackPeer& peer) { peer.wait_for_close(); });
    plat_net_init();
    const int s = plat_tcp_connect(PlatStr("127.0.0.1"), server.port(), 2000);
    ASSERT_GE(s, 1);
    // The connection is open here, so the -1 comes from the size alone. An answer of 0 would read
    // as a closed peer.
    EXPECT_EQ(plat_tcp_receive(s, data, 0), -1) << "no room to receive into";
    EXPECT_EQ(plat_tcp_send(s, PlatStr("")), 0) << "nothing to send";
    plat_tcp_close(s);
}

TEST_F(NetTest, ConnectNeedsTheLayerStartedAndTheLastStopClosesConnections) {
    bool closed = false;
    LoopbackServer server([&](LoopbackPeer& peer) { closed = peer.wait_for_close(); });
    EXPECT_EQ(plat_tcp_connect(PlatStr("127.0.0.1"), server.port(), 2000), -1) << "not started";
    EXPECT_EQ(plat_net_shutdown(), 0) << "nothing to stop";

    // Two starts need two stops: the first stop below leaves the connection usable, the second
    // closes it.
    plat_net_init();
    plat_net_init();
    const int s = plat_tcp_connect(PlatStr("127.0.0.1"), server.port(), 2000);
    ASSERT_GE(s, 1);
    EXPECT_EQ(plat_net_shutdown(), 1);
    EXPECT_EQ(plat_tcp_send(s, PlatStr("still open\r\n")), 12) << "one start is still in force";
    EXPECT_EQ(plat_net_shutdown(), 1);
    EXPECT_EQ(plat_tcp_send(s, PlatStr("x\r\n")), -1) << "the last stop closed it";
    server.finish();
    EXPECT_TRUE(closed);
    // The "x" sent after the last stop must not have reached the server.
    EXPECT_EQ(server.transcript(), std::vector<std::string>{"still open"});
}

TEST_F(NetTest, TheEndOfTheProgramClosesOpenConnections) {
    bool closed = false;
    LoopbackServer server([&](LoopbackPeer& peer) { closed = peer.wait_for_close(); });
    plat_net_init();
    const int s = plat_tcp_connect(PlatStr("127.0.0.1"), server.port(), 2000);
    ASSERT_GE(s, 1);
    // Under test plat_end leaves by throwing, so the lines below can look at the state it left
    // behind.
    EXPECT_THROW(plat_end(), ProgramEnded);
    server.finish();
    EXPECT_TRUE(closed);
    EXPECT_EQ(plat_tcp_close(s), 0) << "already closed by the end";
    EXPECT_EQ(plat_net_shutdown(), 0) << "the end stopped the layer as well";
}

}  // namespace
