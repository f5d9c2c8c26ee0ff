// A DNS name server on 127.0.0.1 (UDP, a port of the system's choice) for
// tests of host name lookups that must not leave the machine. It answers the
// A queries of the names it knows with their IPv4 address, the other queries
// of those names with no records, and every other name as not existing; or,
// when silent, it takes the queries in and never answers. It serves on its
// own thread until it is destroyed.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>

class LoopbackNameServer {
  public:
    enum class Mode { answering, silent };
    // Lower-case host name -> IPv4 address in dotted form.
    using Names = std::map<std::string, std::string>;
    explicit LoopbackNameServer(Names names, Mode mode = Mode::answering);
    ~LoopbackNameServer();
    LoopbackNameServer(const LoopbackNameServer&) = delete;
    LoopbackNameServer& operator=(const LoopbackNameServer&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:port", as the platform's name-server setting takes it.
    std::string address() const;
    // Queries received so far (answered or not).
    int queries() const { return queries_; }

  private:
    void serve();

    Names names_;
    Mode mode_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> queries_{0};
    std::thread thread_;
};
