#include "support/dovecot_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/binary_run.h"
#include "support/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Who the server's processes run as: as root, Debian's dovecot user for the
// server's own work and the mail, and dovenull for the login processes (the
// server refuses to run those as root); as anyone else, that user for all.
struct Identity {
    std::string internal_user, internal_group, login_user;
    uid_t mail_uid = 0;
    gid_t mail_gid = 0;
};

bool identity(Identity& id, std::string& problem) {
    const passwd* internal = geteuid() == 0 ? getpwnam("dovecot") : getpwuid(geteuid());
    const passwd* login = geteuid() == 0 ? getpwnam("dovenull") : internal;
    if (internal == nullptr || login == nullptr) {
        problem = "the users dovecot and dovenull are missing (Debian's dovecot-core makes them)";
        return false;
    }
    id.internal_user = internal->pw_name;
    id.mail_uid = internal->pw_uid;
    id.mail_gid = internal->pw_gid;
    id.login_user = login->pw_name;
    const group* g = getgrgid(id.mail_gid);
    if (g == nullptr) {
        problem = "no group " + std::to_string(id.mail_gid);
        return false;
    }
    id.internal_group = g->gr_name;
    return true;
}

bool write_file(const std::string& path, const std::string& text, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return false;
    }
    return ::chmod(path.c_str(), mode) == 0;
}

// A port on 127.0.0.1 that nothing listens on just now.
int free_port() {
    int port = 0;
    ::close(bind_loopback_socket(SOCK_STREAM, port));
    return port;
}

// The first bytes the server sends on a fresh connection to the port, "" when
// none can be had within about two seconds.
std::string greeting_on(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    const timeval wait{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    std::string text;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) text.assign(buffer, static_cast<size_t>(n));
        if (!text.empty()) ::send(fd, "QUIT\r\n", 6, MSG_NOSIGNAL);
    }
    ::close(fd);
    return text;
}

std::string configuration(const std::string& folder, int port, const Identity& id) {
    std::ostringstream c;
    c << "protocols = pop3\n"
      << "listen = 127.0.0.1\n"
      << "instance_name = tembrel-test\n"
      << "base_dir = " << folder << "/run\n"
      << "state_dir = " << folder << "/state\n"
      << "log_path = " << folder << "/dovecot.log\n"
      << "ssl = no\n"
      << "disable_plaintext_auth = no\n"
      << "auth_mechanisms = plain\n"
      << "default_internal_user = " << id.internal_user << "\n"
      << "default_internal_group = " << id.internal_group << "\n"
      << "default_login_user = " << id.login_user << "\n"
      << "first_valid_uid = " << id.mail_uid << "\n"
      << "first_valid_gid = " << id.mail_gid << "\n"
      << "mail_location = maildir:" << folder << "/mail/%u\n"
      << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " << folder << "/users\n}\n"
      << "userdb {\n  driver = static\n  args = uid=" << id.mail_uid << " gid=" << id.mail_gid << " home=" << folder
      << "/mail/%u\n}\n"
      // Only root may change its root folder; the server needs none here.
      << "service pop3-login {\n  chroot =\n"
      << "  inet_listener pop3 {\n    port = " << port << "\n  }\n"
      << "  inet_listener pop3s {\n    port = 0\n  }\n}\n"
      << "service anvil {\n  chroot =\n}\n";
    return c.str();
}

}  // namespace

DovecotServer::~DovecotServer() {
    stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool DovecotServer::start(const std::vector<Mailbox>& mailboxes) {
    if (::access(kBinary, X_OK) != 0) {
        problem_ = std::string(kBinary) + " is missing: scripts/install-deps test installs dovecot-pop3d";
        return false;
    }
    Identity id;
    if (!identity(id, problem_)) return false;
    std::string pattern = (std::filesystem::temp_directory_path() / "tembrel-dovecot-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        problem_ = "no temporary folder";
        return false;
    }
    folder_ = pattern;
    // The server's processes run as other users when it is started as root.
    ::chmod(folder_.c_str(), 0755);

    std::string users;
    for (const Mailbox& box : mailboxes) {
        users += box.user + ":{PLAIN}" + box.password + "\n";
        const std::string maildir = folder_ + "/mail/" + box.user;
        for (const char* sub : {"/cur", "/new", "/tmp"}) std::filesystem::create_directories(maildir + sub);
        for (size_t i = 0; i < box.messages.size(); ++i) {
            // Maildir names that sort in the order of the messages.
            const std::string name = std::to_string(1700000000 + i) + ".M" + std::to_string(i) + "P1.tembrel";
            if (!write_file(maildir + "/new/" + name, box.messages[i], 0644)) {
                problem_ = "cannot write " + name;
                return false;
            }
        }
    }
    if (!write_file(folder_ + "/users", users, 0600)) {
        problem_ = "cannot write the passwd-file";
        return false;
    }
    if (geteuid() == 0) {
        bool owned = ::chown((folder_ + "/users").c_str(), id.mail_uid, id.mail_gid) == 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ + "/mail")) {
            owned = owned && ::chown(entry.path().c_str(), id.mail_uid, id.mail_gid) == 0;
        }
        owned = owned && ::chown((folder_ + "/mail").c_str(), id.mail_uid, id.mail_gid) == 0;
        if (!owned) {
            problem_ = "cannot hand the mail to " + id.internal_user;
            return false;
        }
    }
    std::filesystem::create_directories(folder_ + "/state");

    // The port is free when chosen, but something else may take it before the
    // server binds it: then the server stops at once, and another port is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = free_port();
        if (!write_file(folder_ + "/dovecot.conf", configuration(folder_, port_, id), 0644)) {
            problem_ = "cannot write the configuration";
            return false;
        }
        if (start_on_free_port()) return true;
        stop();
    }
    return false;
}

bool DovecotServer::start_on_free_port() {
    const std::string conf = folder_ + "/dovecot.conf";
    const std::string output = folder_ + "/output.txt";
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        problem_ = "fork failed";
        return false;
    }
    if (pid == 0) {
        // A process group of its own, so that stop() reaches every process
        // the server starts; and the server goes when the test process does.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::close_range(3, ~0U, 0);
        ::execl(kBinary, "dovecot", "-F", "-c", conf.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    pid_ = pid;
    return wait_until_greeting();
}

bool DovecotServer::wait_until_greeting() {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            problem_ = "dovecot stopped at its start: " + file_bytes(folder_ + "/output.txt") + log();
            return false;
        }
        if (greeting_on(port_).compare(0, 3, "+OK") == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    problem_ = "dovecot did not greet within 30 s: " + file_bytes(folder_ + "/output.txt") + log();
    return false;
}

void DovecotServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(15);
    bool reaped = false;
    while (!reaped && Clock::now() < deadline) {
        reaped = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Whatever of the server still runs ends now: the master on its way out
    // has only asked its processes to go. The group is the server's own,
    // never the test's.
    if (pid_ != ::getpgrp()) ::kill(-pid_, SIGKILL);
    if (!reaped) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string DovecotServer::log() const { return folder_.empty() ? "" : file_bytes(folder_ + "/dovecot.log"); }
