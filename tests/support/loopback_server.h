// A real TCP server on 127.0.0.1 for tests of the program's network clients:
// it listens on a port of the system's choice and serves the connections one
// after another on its own thread with a handler the test gives. Every wait of
// the server is bounded and ends early when the server is destroyed, so a
// client that misbehaves fails its test instead of hanging it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer;

// One accepted connection, as the handler sees it.
class LoopbackPeer {
  public:
    // The whole text in one send; false when the client is gone.
    bool send_text(const std::string& text);
    // The text in pieces that end at the given offsets (the last one runs to
    // the end), each sent by itself after a pause, so that the client's
    // receives meet them one at a time as a slow network delivers them.
    bool send_in_pieces(const std::string& text, const std::vector<size_t>& cuts, int pause_ms = 2);
    // The next line the client sent, without its CR LF (a lone LF also ends a
    // line); false when the client closed the connection or no line came in
    // time. Every line read is kept in the server's transcript.
    bool read_line(std::string& line);
    // Reads (and keeps) lines until the client closes; true when it did.
    bool wait_for_close();
    // Closes the connection at once.
    void close();

  private:
    friend class LoopbackServer;
    LoopbackPeer(LoopbackServer& server, int fd) : server_(server), fd_(fd) {}
    LoopbackServer& server_;
    int fd_;
    std::string pending_;
};

class LoopbackServer {
  public:
    using Handler = std::function<void(LoopbackPeer&)>;
    // Starts listening and serves up to `connections` connections in turn.
    explicit LoopbackServer(Handler handler, int connections = 1);
    // Stops the waits, closes everything and joins the thread.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // Waits until the handler has finished with every connection it will get
    // (or the server's waits ran out); the results below are then settled.
    void finish();
    // Every line received, in order, over all connections.
    std::vector<std::string> transcript();
    int connections_accepted() const { return accepted_; }

    // How long a single wait of the server may last, in milliseconds.
    static constexpr int kWaitMs = 10000;

  private:
    friend class LoopbackPeer;
    void serve(Handler handler, int connections);
    // Waits for the descriptor to become readable (or writable); false when
    // the wait ran out or the server is stopping.
    bool wait_ready(int fd, bool for_write);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::mutex lines_mutex_;
    std::vector<std::string> lines_;
    std::thread thread_;
};

// A socket of the type (SOCK_STREAM, SOCK_DGRAM) bound to 127.0.0.1 on a port
// of the system's choice, which goes to port; throws when that fails.
int bind_loopback_socket(int type, int& port);

// A port on 127.0.0.1 that is bound but not listening: a connect to it is
// refused for as long as this object lives.
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};
