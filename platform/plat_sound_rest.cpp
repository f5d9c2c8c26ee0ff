// The watch that lets the sound device rest (see plat_sound_rest.h).
#include "plat_sound_rest.h"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Three seconds of quiet while the program runs: a burst of clicks keeps the
// device open, and reopening it for the first click after a pause takes
// about a millisecond and a half (a fresh stream starts with no queue of
// silence ahead of it, so that click is heard no later). While the program
// is held the device rests as soon as what was playing has ended; the short
// wait lets SDL hand its last blocks to the sound server.
constexpr int kQuietWhileRunningMs = 3000;
constexpr int kQuietWhileHeldMs = 200;

// The watch's state lives until the process ends and is never destroyed: a
// program that exits without the platform's shut-down (or a test harness
// that never shuts the sound down) would otherwise destroy a running thread
// and the lock it waits on, which aborts the process.
struct Watch {
    std::mutex service;
    std::condition_variable changed;
    std::thread watcher;
    SoundRestCalls calls{};
    bool stopping = false;
    bool awake = false;  // the device is open
    bool held = false;
    int quiet_while_running_ms = kQuietWhileRunningMs;
    Clock::time_point last_heard;
};
Watch& w = *new Watch;

void watch() {
    std::unique_lock<std::mutex> lock(w.service);
    while (!w.stopping) {
        if (!w.awake) {
            w.changed.wait(lock);
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (w.calls.playing()) w.last_heard = now;
        const Clock::time_point due =
            w.last_heard + std::chrono::milliseconds(w.held ? kQuietWhileHeldMs : w.quiet_while_running_ms);
        if (now >= due) {
            w.awake = false;
            w.calls.rest();
            continue;
        }
        w.changed.wait_until(lock, due);
    }
}

}  // namespace

std::mutex& sound_service_lock() { return w.service; }

void sound_rest_watch_start(SoundRestCalls calls) {
    if (w.watcher.joinable()) return;
    w.calls = calls;
    w.stopping = false;
    w.watcher = std::thread(watch);
}

void sound_rest_watch_heard() {
    w.awake = true;
    w.last_heard = Clock::now();
    w.changed.notify_one();
}

void sound_rest_watch_hold(bool on) {
    w.held = on;
    w.changed.notify_one();
}

void sound_rest_watch_stop() {
    {
        std::lock_guard<std::mutex> lock(w.service);
        w.held = false;
        if (!w.watcher.joinable()) return;
        w.stopping = true;
        w.awake = false;
        w.changed.notify_one();
    }
    w.watcher.join();
}

void sound_rest_set_quiet_ms(int milliseconds) {
    std::lock_guard<std::mutex> lock(w.service);
    w.quiet_while_running_ms = milliseconds > 0 ? milliseconds : kQuietWhileRunningMs;
    w.changed.notify_one();
}
