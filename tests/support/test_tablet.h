#pragma once
// A serial tablet for the tests, on a pty: a thread that answers the program's 0x77 with its
// answer byte and each 0x50 with a five-byte report of its position and buttons, as a tablet
// does. It can be told to hold buttons, to go silent, to answer 0x77 wrongly or not at all,
// and to send a byte of the next report with a line error (the 0xFF 0x00 mark the UART
// stand-in reads on a pty).
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace virda::test {

class TestTablet {
  public:
    TestTablet();
    ~TestTablet();
    TestTablet(const TestTablet&) = delete;
    TestTablet& operator=(const TestTablet&) = delete;

    // The pty's device path (for VIRDA_COM1 / VIRDA_COM2); "" when no pty could be made.
    const std::string& device() const { return device_; }

    // Position in tablet units (reports carry multiples of 4) and the button bits of the
    // report's first byte (0 none, 1 pick, 2 the second button).
    void place(int x, int y);
    void hold(int buttons);
    void set_silent(bool silent) { silent_ = silent; }
    void set_answer(int byte) { answer_ = byte; }  // to 0x77; -1: no answer
    // The next report sends its byte `index` (0-4) marked as received with a line error.
    void damage_next(int index) { damage_ = index; }

    int reports_asked() const { return asked_; }
    int opened() const { return opened_; }  // 0x77 seen

  private:
    void run();
    void answer(unsigned char command);
    std::string device_;
    int master_ = -1, slave_ = -1;
    std::mutex mutex_;
    int x_ = 0, y_ = 0, buttons_ = 0;
    std::atomic<bool> silent_{false}, stop_{false};
    std::atomic<int> answer_{0x07}, damage_{-1}, asked_{0}, opened_{0};
    std::thread thread_;
};

}  // namespace virda::test
