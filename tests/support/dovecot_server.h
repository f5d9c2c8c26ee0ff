// A real Dovecot POP3 server for the mail check's tests: its own dovecot
// binary in the foreground on 127.0.0.1 and a free port, with a throwaway
// configuration, passwd-file, maildirs and log in a temporary folder. It never
// touches a system Dovecot (its own base, state and log folders, its own
// instance name). Runs as root (the mail then belongs to Debian's dovecot user)
// and as a normal user (everything runs as that user). The server and every
// process it started are stopped when the object goes, or by stop(); should the
// test process die first, the server is sent SIGTERM by the kernel.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class DovecotServer {
  public:
    struct Mailbox {
        std::string user;
        std::string password;
        // Whole messages, header lines and body lines ended by "\n".
        std::vector<std::string> messages;
    };

    DovecotServer() = default;
    ~DovecotServer();
    DovecotServer(const DovecotServer&) = delete;
    DovecotServer& operator=(const DovecotServer&) = delete;

    // Writes the configuration and the mailboxes and starts the server; true
    // once it greets on its port. On false, problem() tells why (the binary
    // missing, the server's own words, its log).
    bool start(const std::vector<Mailbox>& mailboxes);
    const std::string& problem() const { return problem_; }
    int port() const { return port_; }
    // Stops the server and all its processes; the port refuses afterwards.
    void stop();
    // The server's log so far.
    std::string log() const;

    static constexpr const char* kBinary = "/usr/sbin/dovecot";

  private:
    bool start_on_free_port();
    bool wait_until_greeting();

    std::string folder_;
    std::string problem_;
    pid_t pid_ = -1;
    int port_ = 0;
};
