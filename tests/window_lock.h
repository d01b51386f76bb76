#pragma once
// Tests that open a real game window share one display, and a game whose
// window loses the focus pauses: such tests hold this lock for as long as
// their window lives, so that one window at a time has the display.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace skipline::testing {

class WindowLock {
 public:
  WindowLock() {
    const char* display = std::getenv("DISPLAY");
    std::string name = "/tmp/skipline-window-tests";
    for (const char* c = display ? display : ""; *c; ++c) name += (*c == '/' ? '_' : *c);
    fd_ = ::open((name + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~WindowLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  WindowLock(const WindowLock&) = delete;
  WindowLock& operator=(const WindowLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace skipline::testing
