/*
 * Starts Xvfb as a child, learns its display number through a pipe, and connects to it as an
 * ordinary X client. The constructor reports trouble through failure_ and leaves display_ null,
 * which the window readers check first. A test takes a window from main_window() and passes it to
 * geometry(), title() or capture(); the window may vanish in between, so each of them can fail.
 * Input goes another way, through xdotool processes pointed at name_.
 */
#include "window/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace virda::test {

namespace {

// A window may go away between finding and reading it; that is a failed read, not a crash.
int ignore_x_errors(Display*, XErrorEvent*) {
    // Xlib's default handler ends the process; returning here lets the failed call report through
    // its result instead.
    return 0;
}

}  // namespace

XSession::XSession(int width, int height) {
    int ready[2];
    if (pipe(ready) != 0) {
        failure_ = "no pipe for Xvfb";
        return;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        failure_ = "fork failed";
        close(ready[0]);
        close(ready[1]);
        return;
    }
    if (pid == 0) {
        close(ready[0]);
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            dup2(null_fd, 0);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        // -displayfd: the server takes the first free display number and writes it here, so
        // tests running side by side never race for one.
        const std::string fd = std::to_string(ready[1]);
        // For 1600 by 1200 this gives "1600x1200x24"; capture() relies on the depth of 24.
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-br",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Exiting closes the child's write end, so when Xvfb is missing the parent reads end of
        // file and an empty number.
        _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see end of file if the
    // server dies.
    close(ready[1]);
    server_pid_ = pid;
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    // The number arrives as digits and a newline, such as "99\n", read byte by byte. The 15
    // seconds apply to each wait, not to the whole loop.
    while (poll(&p, 1, 15000) > 0) {
        char c;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        failure_ = "Xvfb could not start (scripts/install-deps installs it)";
        return;
    }
    name_ = ":" + number;
    // The handler is process-wide, not tied to this display.
    XSetErrorHandler(ignore_x_errors);
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) failure_ = "Xvfb started but " + name_ + " cannot be opened";
}

XSession::~XSession() {
    // Disconnect while the server is still there; waitpid then leaves no zombie behind.
    if (display_) XCloseDisplay(display_);
    if (server_pid_ > 0) {
        kill(server_pid_, SIGTERM);
        waitpid(server_pid_, nullptr, 0);
    }
}

unsigned long XSession::main_window() {
    if (!display_) return 0;
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return 0;
    Window best = 0;
    long best_area = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, children[i], &a)) continue;
        // Unmapped windows have no pixels to read, and InputOnly windows never have any.
        if (a.map_state != IsViewable || a.c_class != InputOutput) continue;
        const long area = static_cast<long>(a.width) * a.height;
        if (area > best_area) best = children[i], best_area = area;
    }
    if (children) XFree(children);
    return best;
}

bool XSession::geometry(unsigned long window, WindowGeometry* out) {
    XWindowAttributes a;
    // Positions are relative to the parent, so they are desktop positions for the top-level
    // windows main_window() returns.
    if (!display_ || !window || !XGetWindowAttributes(display_, window, &a)) return false;
    *out = {a.x, a.y, a.width, a.height};
    return true;
}

std::string XSession::title(unsigned long window) {
    char* name = nullptr;
    if (!display_ || !window || !XFetchName(display_, window, &name) || !name) return "";
    std::string t = name;
    XFree(name);
    return t;
}

bool XSession::capture(unsigned long window, WindowImage* out) {
    WindowGeometry g;
    if (!geometry(window, &g) || g.width <= 0 || g.height <= 0) return false;
    // The server refuses this if the window was unmapped or reaches off the screen; the result is
    // then null.
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(g.width),
                              static_cast<unsigned>(g.height), AllPlanes, ZPixmap);
    if (!image) return false;
    out->width = g.width;
    out->height = g.height;
    out->rgb.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            out->rgb[static_cast<size_t>(y) * g.width + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;  // depth 24: 8:8:8
    XDestroyImage(image);
    return true;
}

int XSession::xdotool(const std::string& args) const {
    // The shell splits args, so one string can chain several xdotool commands.
    const std::string command = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool XSession::have_xdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

}  // namespace virda::test
