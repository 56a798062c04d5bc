#pragma once
// A private X server (Xvfb) for tests of the real window: started on a free display number,
// killed at the end of its scope. Finds the program's window, reads its title and pixels,
// and drives the pointer and keyboard with xdotool as a user's desktop would.
#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace virda::test {

struct WindowImage {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;  // on the root window
};

class XSession {
  public:
    XSession(int width, int height);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return display_ != nullptr; }
    const std::string& failure() const { return failure_; }  // why it did not start
    const std::string& name() const { return name_; }        // ":N", for DISPLAY

    // The largest mapped top-level window, or 0 while there is none.
    unsigned long main_window();
    bool geometry(unsigned long window, WindowGeometry* out);
    std::string title(unsigned long window);
    bool capture(unsigned long window, WindowImage* out);

    // Runs xdotool with these arguments on this display; its exit status, 127 when absent.
    int xdotool(const std::string& args) const;
    static bool have_xdotool();

  private:
    int server_pid_ = -1;
    _XDisplay* display_ = nullptr;
    std::string name_, failure_;
};

}  // namespace virda::test
