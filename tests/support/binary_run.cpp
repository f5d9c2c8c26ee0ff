/*
 * Starts host processes for the tests and gathers what they leave behind. The binary is forked
 * directly, with one pipe per output stream and a deadline on reading them, while shell commands
 * go through popen, which captures standard output alone. Both turn a wait status into a plain
 * exit code, with -1 for a process that a signal ended. Scratch folders tie a temporary directory
 * to an object's lifetime, and files read back from them come as raw bytes.
 */
#include "support/binary_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

BinaryRun run_tembrel(const std::vector<std::string>& args, double timeout_seconds, int as_user) {
    BinaryRun run;
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        if (as_user >= 0) {
            const gid_t group = static_cast<gid_t>(as_user);
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups. Any failure ends the child before the binary can run as the wrong user.
            if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(static_cast<uid_t>(as_user)) != 0) {
                ::_exit(126);
            }
        }
        std::vector<char*> argv;
        std::string binary = TEMBREL_BINARY;
        argv.push_back(binary.data());
        // execv wants writable char pointers, so argv points into these copies; they must stay
        // alive and unchanged until the call.
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(as_user >= 0 ? 126 : 127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    // A stream counts as open until read reports its end, which comes only when every write end is
    // closed, hence the parent closing its own above.
    int open_streams = 2;
    while (open_streams > 0) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > timeout_seconds) {
            run.timed_out = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // Waking at least every 100 ms lets the deadline be checked even while the child is
        // silent.
        if (::poll(fds, 2, 100) <= 0) continue;
        for (pollfd& f : fds) {
            if (f.fd < 0 || (f.revents & (POLLIN | POLLHUP)) == 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(f.fd, chunk, sizeof chunk);
            if (n <= 0) {
                ::close(f.fd);
                // poll skips negative descriptors, so a finished stream stays in the array without
                // being reported again.
                f.fd = -1;
                --open_streams;
            } else {
                (f.fd == out_pipe[0] ? run.out : run.err).append(chunk, static_cast<size_t>(n));
            }
        }
    }
    for (pollfd& f : fds) {
        if (f.fd >= 0) ::close(f.fd);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child killed at the deadline did not exit normally and gives -1; an exit with 3 gives 3.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return run;
}

void end_child_process(int pid, int grace_seconds) {
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(grace_seconds);
    // WNOHANG answers 0 while the child still runs, so this checks about every 10 ms and reaps it
    // as soon as it ends.
    while (::waitpid(pid, nullptr, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        ::usleep(10000);
    }
}

std::string run_command(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr) *status = -1;
        return out;
    }
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    const int rc = ::pclose(pipe);
    if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that did not open adds nothing here, so it reads the same as an empty one.
    bytes << in.rdbuf();
    return bytes.str();
}

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/tembrel-run-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) throw std::runtime_error("no scratch folder");
    path_ = made;
}

ScratchFolder::~ScratchFolder() {
    // With an error code, remove_all reports file system errors here instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
