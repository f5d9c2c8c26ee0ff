// The recording of the mixer's output (--record-audio): a 16-bit PCM WAV file
// that the audio thread appends to. Only the sound service uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class WavRecorder {
  public:
    // Creates (or replaces) the file and writes a header that announces no
    // samples yet. On failure answers false with the reason in `problem`.
    bool open(const std::string& host_path, int rate, int channels, std::string& problem);
    // Called on the audio thread with each mixed block. Makes no allocation and
    // takes no lock: it writes straight to the file and then patches the two
    // size fields, so the file on disk is a complete WAV file after every
    // block and a crash loses at most the block being written.
    void append(const unsigned char* bytes, size_t count);
    // Main thread, while the audio thread is stopped (the device rests): adds
    // `frames` sample frames of silence, as the time the device was closed,
    // without writing them (the file grows by a hole that reads as zeros).
    void skip(uint64_t frames);
    // Main thread, only once the audio thread can no longer call append:
    // writes the final sizes and closes the file. Answers false (with the
    // reason) when a write failed at any point of the recording.
    bool close(std::string& problem);
    bool is_open() const { return fd_ >= 0; }

  private:
    void patch_sizes();

    int fd_ = -1;
    uint32_t data_bytes_ = 0;
    uint32_t block_align_ = 2;
    int write_error_ = 0;  // errno of the first failed write; 0 while all went well
    bool full_ = false;    // the 32-bit sizes of the format cannot count further
};
