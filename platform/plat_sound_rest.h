// When the sound device rests. An open device costs the machine even while
// nothing plays: SDL's audio thread and the sound server pass a block of
// silence every few milliseconds (SDL goes on doing so for a paused device
// too). So the sound service closes the device once nothing has been heard
// for a while, and at once when the program is held; the next play or load
// opens it again. The watch is the thread that keeps the time: while the
// device is open it sleeps until the quiet time is up, and while the device
// rests it sleeps until woken, costing nothing. Only the sound service uses it.
#pragma once

#include <mutex>

// Everything the sound service does with the mixer and its sounds happens
// under this lock, since the watch closes the device from its own thread.
std::mutex& sound_service_lock();

// What the watch asks of the sound service, under the lock: whether a
// channel still plays, and to close the device.
struct SoundRestCalls {
    bool (*playing)();
    void (*rest)();
};

// Under the lock: starts the watch (when the device first opens); a second
// call does nothing. The watch's first look waits for the lock.
void sound_rest_watch_start(SoundRestCalls calls);
// Under the lock: the device is open (again), or a sound started on it; the
// quiet time counts from now.
void sound_rest_watch_heard();
// Under the lock: the program is held (or goes on). While held the device
// rests as soon as nothing plays.
void sound_rest_watch_hold(bool held);
// Ends the watch (before the device closes for good) and forgets the hold.
// Without the lock.
void sound_rest_watch_stop();
// The quiet time after which an open device rests while the program runs, in
// milliseconds; tests shorten it. A value of 0 or less restores the standard.
void sound_rest_set_quiet_ms(int milliseconds);
