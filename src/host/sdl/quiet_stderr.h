#pragma once
// The libraries behind SDL (the sound system, the display protocols) report a missing device
// on stderr in their own words; the window host says what matters itself.

namespace virda::host {

// While it lives, the process's stderr goes to /dev/null.
class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace virda::host
