// Runs the real tembrel binary as a user would, headless, on a fresh device.
#pragma once

#include <string>
#include <vector>

struct BinaryRun {
    int status = -1;        // exit status, -1 when it did not exit normally
    bool timed_out = false;
    std::string out;        // standard output
    std::string err;        // standard error
    double seconds = 0;     // wall time
};

// Starts the binary with the arguments (the platform's options and others),
// waits at most timeout_seconds and gathers its output. With a user id the
// binary runs as that user (the test must be root for that); when it cannot be
// started so, the status is 126.
BinaryRun run_tembrel(const std::vector<std::string>& args, double timeout_seconds = 60, int as_user = -1);

// Runs a shell command and answers its standard output; the exit status goes
// to *status when given.
std::string run_command(const std::string& command, int* status = nullptr);

// Ends a child process the way a session's end would: a terminate, then a
// kill when it has not gone within grace_seconds; the child is reaped.
void end_child_process(int pid, int grace_seconds);

// The bytes of a host file, "" when it cannot be read.
std::string file_bytes(const std::string& path);

// A scratch folder on the host, removed when the object goes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};
