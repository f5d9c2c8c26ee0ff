// A sound server of its own for tests and benchmarks that need a real one:
// PulseAudio as a user daemon with its own runtime folder, a null sink named
// "board" (it plays to nowhere, in real time) and a socket that clients reach
// through PULSE_SERVER. Ended when the object goes, and killed with the
// process that started it, should that end first.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/binary_run.h"

class PulseServer {
  public:
    // Starts the daemon and waits until it answers; running() says whether
    // that worked (problem() tells why not).
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& problem() const { return problem_; }
    pid_t pid() const { return pid_; }
    // The value for PULSE_SERVER.
    const std::string& address() const { return address_; }
    // The playback streams the server has now (an open sound device of a
    // client is one); -1 when the server cannot be asked.
    int playback_streams() const;

  private:
    ScratchFolder folder_;
    pid_t pid_ = -1;
    std::string address_;
    std::string problem_;
};

// What the server's null sink plays, recorded from its monitor as it plays
// (parec, asking for the smallest latency, so that each block arrives as the
// sink plays it), with the time at which each sample was played.
class SinkRecording {
  public:
    using Clock = std::chrono::steady_clock;

    explicit SinkRecording(const PulseServer& server);
    ~SinkRecording();
    SinkRecording(const SinkRecording&) = delete;
    SinkRecording& operator=(const SinkRecording&) = delete;

    bool running() const { return pid_ > 0; }
    // Waits until the recording has begun to receive blocks; false when it
    // has not within the time.
    bool wait_until_recording(double seconds) const;
    // The times at which a sound began: a sample that reaches `level` after
    // at least 50 ms below it (or as the first sound of the recording).
    std::vector<Clock::time_point> onsets(int level) const;
    // The loudest sample played from the time on.
    int peak_since(Clock::time_point from) const;

  private:
    struct Block {
        size_t end;               // index one past the block's last sample
        Clock::time_point heard;  // when it arrived
    };
    void read_blocks(int fd);
    Clock::time_point time_of(size_t index) const;  // with the lock held

    pid_t pid_ = -1;
    std::thread reader_;
    mutable std::mutex lock_;
    std::vector<int16_t> samples_;
    std::vector<Block> blocks_;
};
