/*
 * Runs pulseaudio and parec as child processes and turns parec's raw byte stream into samples with
 * times that a test can query. A recording needs a server that is already running, because it
 * connects to that server's address. A reader thread appends samples and block arrival times under
 * a mutex, and the queries take the same mutex. When a start fails, pid_ stays at -1, which
 * running() and the destructors go by.
 */
#include "support/pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The null sink's rate, the rate parec is asked for and the division in time_of() have to agree,
// or sample indexes would turn into wrong times.
constexpr int kRate = 44100;


// The child's output goes to a file (or nowhere), and the child goes with
// the process that started it.
void prepare_child(const std::string& log) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out =
        log.empty() ? ::open("/dev/null", O_WRONLY) : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
}

}  // namespace

PulseServer::PulseServer() {
    address_ = "unix:" + folder_.file("native");
    const std::string runtime = folder_.file("run");
    ::mkdir(runtime.c_str(), 0700);
    const pid_t pid = ::fork();
    if (pid == 0) {
        prepare_child(folder_.file("log.txt"));
        // Its own home and runtime folder: no user's configuration, cookie or
        // running server is read or disturbed.
        ::setenv("HOME", folder_.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", folder_.file("config").c_str(), 1);
        const std::string sink = "module-null-sink sink_name=board rate=" + std::to_string(kRate);
        const std::string socket = "module-native-protocol-unix auth-anonymous=1 socket=" + folder_.file("native");
        ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                 "--log-target=stderr", "-L", sink.c_str(), "-L", socket.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) {
        problem_ = "cannot fork";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto answers = [&] {
        int status = -1;
        run_command("pactl --server='" + address_ + "' info >/dev/null 2>&1", &status);
        return status == 0;
    };
    // Asks again after each 20 ms pause, for about 20 seconds. A daemon that has already exited,
    // with 127 if it could not be executed, ends the wait early.
    while (!answers()) {
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid, nullptr, WNOHANG) == pid) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            problem_ = "PulseAudio did not start (are the pulseaudio and pulseaudio-utils packages installed?): " +
                       file_bytes(folder_.file("log.txt"));
            return;
        }
        ::usleep(20000);
    }
    // Set only after the daemon has answered a client, so running() also means that it can be
    // reached.
    pid_ = pid;
}

PulseServer::~PulseServer() {
    if (pid_ > 0) end_child_process(pid_, 5);
}

int PulseServer::playback_streams() const {
    if (!running()) return -1;
    int status = -1;
    const std::string out =
        run_command("pactl --server='" + address_ + "' list short sink-inputs 2>/dev/null", &status);
    // pactl prints one line per stream, so the newlines are the count. A server without streams
    // gives 0, which stays distinct from the -1 of a failed query.
    return status == 0 ? static_cast<int>(std::count(out.begin(), out.end(), '\n')) : -1;
}

SinkRecording::SinkRecording(const PulseServer& server) {
    int pipe_fds[2];
    // Without a server or a pipe the object stays idle: no child, no thread and no samples, so
    // onsets() is empty and peak_since() gives 0.
    if (!server.running() || ::pipe(pipe_fds) != 0) return;
    const std::string address = "--server=" + server.address();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // This points standard output at /dev/null, so the pipe must take its place afterwards; in
        // the other order the samples would be lost.
        prepare_child("");
        ::dup2(pipe_fds[1], 1);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        ::execlp("parec", "parec", address.c_str(), "--device=board.monitor", "--raw", "--format=s16le",
                 "--channels=1", "--rate=44100", "--latency-msec=1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    if (pid < 0) {
        ::close(pipe_fds[0]);
        return;
    }
    pid_ = pid;
    const int fd = pipe_fds[0];
    reader_ = std::thread([this, fd] { read_blocks(fd); });
}

SinkRecording::~SinkRecording() {
    // The child goes first: its end of the pipe then closes, the parent having closed its own
    // copy, and read() returns 0, which ends the thread. Joining first would wait on a stream that
    // goes on.
    if (pid_ > 0) end_child_process(pid_, 5);
    if (reader_.joinable()) reader_.join();
}

void SinkRecording::read_blocks(int fd) {
    unsigned char chunk[8192];
    int carry = -1;  // the low byte of a sample split between two reads
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        // Taken before the lock, so that a query holding it does not make the block look later
        // than it was.
        const Clock::time_point heard = Clock::now();
        const std::lock_guard<std::mutex> hold(lock_);
        for (ssize_t i = 0; i < n; ++i) {
            if (carry < 0) {
                carry = chunk[i];
            } else {
                // Low byte first: 0x18 and then 0xFC make 0xFC18, which is -1000 as a signed
                // sample.
                samples_.push_back(static_cast<int16_t>(static_cast<uint16_t>(carry | (chunk[i] << 8))));
                carry = -1;
            }
        }
        // A read of a single byte may complete no sample and repeat the previous end; the search
        // in time_of() never picks such an empty block.
        blocks_.push_back({samples_.size(), heard});
    }
    ::close(fd);
}

bool SinkRecording::wait_until_recording(double seconds) const {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        {
            // The lock is held for the check alone, not during the sleep, so the reader thread can
            // append meanwhile.
            const std::lock_guard<std::mutex> hold(lock_);
            if (!samples_.empty()) return true;
        }
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SinkRecording::Clock::time_point SinkRecording::time_of(size_t index) const {
    // The ends never decrease, so a binary search finds the first block that ends beyond the
    // index, which is the one holding it.
    const auto block = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                        [](size_t i, const Block& b) { return i < b.end; });
    if (block == blocks_.end()) return Clock::time_point::max();
    // The block's last sample was played as it arrived; the others before it.
    const double earlier = static_cast<double>(block->end - 1 - index) / kRate;
    // In a block ending at 4410, sample 2204 lies 4410 - 1 - 2204 = 2205 samples before the last,
    // so it was played 0.05 s before the block was heard.
    return block->heard - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(earlier));
}

std::vector<SinkRecording::Clock::time_point> SinkRecording::onsets(int level) const {
    // 44100 / 20 = 2205 samples, or 50 ms. A wave's own passes through zero are far shorter (a
    // whole cycle at 441 Hz is 100 samples), so they do not count as new sounds.
    constexpr size_t kQuiet = kRate / 20;
    const std::lock_guard<std::mutex> hold(lock_);
    std::vector<Clock::time_point> found;
    // Starts as if enough quiet had passed, so a sound at the very first sample is found too.
    size_t quiet = kQuiet;
    for (size_t i = 0; i < samples_.size(); ++i) {
        if (std::abs(static_cast<int>(samples_[i])) < level) {
            ++quiet;
            continue;
        }
        if (quiet >= kQuiet) found.push_back(time_of(i));
        quiet = 0;
    }
    return found;
}

int SinkRecording::peak_since(Clock::time_point from) const {
    const std::lock_guard<std::mutex> hold(lock_);
    int peak = 0;
    size_t start = 0;
    for (const Block& b : blocks_) {
        // Whole blocks are chosen by their arrival, so the first one counted may hold samples
        // played a little before `from`.
        if (b.heard >= from) {
            for (size_t i = start; i < b.end; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples_[i])));
        }
        start = b.end;
    }
    return peak;
}
