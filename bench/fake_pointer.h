// A pointer of the benchmark's own on an X server, through the XTEST
// extension, as a user's mouse would press: once a click returns, the server
// has handled it and sent it to the window's client, so its time is known to
// a fraction of a millisecond (a command such as xdotool would add its own
// start and end, tens of milliseconds on a loaded machine).
#pragma once

#include <string>

struct _XDisplay;

class FakePointer {
  public:
    explicit FakePointer(const std::string& display);
    ~FakePointer();
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    bool ok() const { return display_ != nullptr; }
    // Moves the pointer to the window's pixel x, y and clicks the first
    // button there; false when the server refuses.
    bool click(unsigned long window, int x, int y);

  private:
    _XDisplay* display_ = nullptr;
};
