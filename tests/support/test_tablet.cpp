/*
 * Acts as a serial tablet at the master end of a pty whose slave path the program opens. The
 * constructor starts a thread that reads command bytes and writes the answers, while the test
 * steers it through setters. Position and buttons are guarded by a mutex, so a report never
 * combines coordinates from two place() calls; the other settings and counters are atomics.
 */
#include "support/test_tablet.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace virda::test {

TestTablet::TestTablet() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // On any early return device_ stays empty and no thread runs; the destructor's checks allow
    // for that.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* name = ptsname(master_);
    if (!name) return;
    // Our own end of the slave keeps the pty up while the program opens and closes it; raw,
    // so the line discipline neither echoes nor changes the bytes.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return;
    termios t;
    if (tcgetattr(slave_, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    device_ = name;
    thread_ = std::thread([this] { run(); });
}

TestTablet::~TestTablet() {
    // The thread uses master_, so it has to be joined before the descriptors close.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

void TestTablet::place(int x, int y) {
    std::lock_guard<std::mutex> lock(mutex_);
    x_ = x, y_ = y;
}

void TestTablet::hold(int buttons) {
    std::lock_guard<std::mutex> lock(mutex_);
    buttons_ = buttons;
}

void TestTablet::answer(unsigned char command) {
    std::vector<unsigned char> out;
    if (command == 0x77) {
        ++opened_;
        if (answer_ >= 0) out.push_back(static_cast<unsigned char>(answer_));
    } else if (command == 0x50) {
        // Counted before the silence test, so a test can see requests that went unanswered.
        ++asked_;
        if (silent_) return;
        int x, y, b;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            x = x_ / 4, y = y_ / 4, b = buttons_;
        }
        // Coordinates go as two groups of seven bits, low first, and only the first byte has its
        // top bit set: x = 1000 is halved twice to 250 and sent as 7A 01.
        const unsigned char report[5] = {
            static_cast<unsigned char>(0x80 | (b & 0x07)), static_cast<unsigned char>(x & 0x7F),
            static_cast<unsigned char>((x >> 7) & 0x7F), static_cast<unsigned char>(y & 0x7F),
            static_cast<unsigned char>((y >> 7) & 0x7F)};
        // The exchange clears the request, so one report is damaged; -1 matches no index. Index 2
        // puts FF 00 before the third byte, making seven bytes.
        const int damaged = damage_.exchange(-1);
        for (int i = 0; i < 5; ++i) {
            if (i == damaged) out.insert(out.end(), {0xFF, 0x00});
            out.push_back(report[i]);
        }
    }
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(master_, out.data() + done, out.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void TestTablet::run() {
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        // The 20 ms limit lets the loop notice stop_ when no command arrives.
        if (::poll(&p, 1, 20) <= 0) continue;
        unsigned char buffer[64];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            // The pause keeps a failing read from turning the loop into a busy spin.
            usleep(5000);
            continue;
        }
        for (ssize_t i = 0; i < n; ++i) answer(buffer[i]);
    }
}

}  // namespace virda::test
