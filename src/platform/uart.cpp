#include "platform/uart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <optional>
#include <thread>

#include "platform/dos.h"

namespace virda::uart {
namespace {

struct Port {
    int fd = -1;
    bool opened = false;  // the device was looked for (whether or not there is one)
    bool pty = false;
    std::optional<std::string> device;  // a test's choice over the environment
    std::deque<uint8_t> raw;            // read from the device, not yet taken apart
    int received = -1;                  // the receive buffer register, -1 empty
    uint8_t received_errors = 0;
    uint8_t interrupt_enable = 0, line_control = 0x03, modem_control = 0, scratch = 0;
    uint16_t divisor = 12;  // 9600 baud
};

Port ports[2];

Port* port_of(uint16_t address, uint16_t* offset) {
    if (address >= COM1_BASE && address < COM1_BASE + 8) {
        *offset = static_cast<uint16_t>(address - COM1_BASE);
        return &ports[0];
    }
    if (address >= COM2_BASE && address < COM2_BASE + 8) {
        *offset = static_cast<uint16_t>(address - COM2_BASE);
        return &ports[1];
    }
    return nullptr;
}

speed_t speed_of(long baud) {
    struct Entry {
        long baud;
        speed_t speed;
    };
    static constexpr Entry table[] = {{110, B110},     {150, B150},    {300, B300},   {600, B600},
                                      {1200, B1200},   {2400, B2400},  {4800, B4800}, {9600, B9600},
                                      {19200, B19200}, {38400, B38400}};
    for (const Entry& e : table)
        if (e.baud >= baud) return e.speed;
    return B38400;
}

// The line parameters of the register settings, on a real terminal line. A pty takes them
// too, but it has no line, so nothing marks errors there but the other end.
void apply_line(Port& p) {
    if (p.fd < 0) return;
    termios t;
    if (tcgetattr(p.fd, &t) != 0) return;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[p.line_control & 0x03];
    if (p.line_control & 0x04) t.c_cflag |= CSTOPB;
    if (p.line_control & 0x08) {
        t.c_cflag |= PARENB;
        if (!(p.line_control & 0x10)) t.c_cflag |= PARODD;
    }
    t.c_iflag &= ~(IGNPAR | IGNBRK | BRKINT | ISTRIP | IXON | IXOFF);
    if (!p.pty) t.c_iflag |= PARMRK | INPCK;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    const speed_t speed = speed_of(p.divisor ? 115200L / p.divisor : 115200L);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(p.fd, TCSANOW, &t);
}

void apply_modem(Port& p) {
    if (p.fd < 0 || p.pty) return;
    int bits = TIOCM_DTR | TIOCM_RTS;
    ioctl(p.fd, TIOCMBIC, &bits);
    bits = ((p.modem_control & 0x01) ? TIOCM_DTR : 0) | ((p.modem_control & 0x02) ? TIOCM_RTS : 0);
    if (bits) ioctl(p.fd, TIOCMBIS, &bits);
}

void open_device(Port& p, int com) {
    if (p.opened) return;
    p.opened = true;
    std::string path;
    if (p.device) {
        path = *p.device;
    } else {
        const char* env = dos::getenv(com == 1 ? "VIRDA_COM1" : "VIRDA_COM2");
        if (env) path = env;
    }
    if (path.empty()) return;
    p.fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (p.fd < 0) return;
    struct stat st;
    // Unix98 pty slaves have majors 136 to 143.
    p.pty = fstat(p.fd, &st) == 0 && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
    apply_line(p);
    apply_modem(p);
}

Port& attached(Port* p) {
    open_device(*p, p == &ports[0] ? 1 : 2);
    return *p;
}

// Everything the device has for us now, without waiting.
void read_available(Port& p) {
    if (p.fd < 0) return;
    uint8_t buffer[256];
    for (;;) {
        const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
        if (n <= 0) return;
        p.raw.insert(p.raw.end(), buffer, buffer + n);
    }
}

// Moves the next whole received byte into the receive register. The marks: 0xFF 0xFF is a
// 0xFF; 0xFF 0x00 X is X received with a line error (a break when X is 0).
void take_byte(Port& p) {
    if (p.received >= 0) return;
    read_available(p);
    if (p.raw.empty()) return;
    if (p.raw[0] != 0xFF) {
        p.received = p.raw.front();
        p.received_errors = 0;
        p.raw.pop_front();
        return;
    }
    if (p.raw.size() < 2) return;
    if (p.raw[1] == 0x00) {
        if (p.raw.size() < 3) return;
        p.received = p.raw[2];
        p.received_errors = p.raw[2] == 0 ? LSR_BREAK : static_cast<uint8_t>(LSR_PARITY);
        p.raw.erase(p.raw.begin(), p.raw.begin() + 3);
        return;
    }
    // 0xFF 0xFF is one 0xFF; a lone 0xFF (an unmarked line) stands for itself.
    p.received = 0xFF;
    p.received_errors = 0;
    p.raw.erase(p.raw.begin(), p.raw.begin() + (p.raw[1] == 0xFF ? 2 : 1));
}

void send(Port& p, uint8_t value) {
    if (p.fd < 0) return;
    // A line nobody reads drops what it cannot take, as a UART does without a listener.
    while (::write(p.fd, &value, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace

uint8_t in(uint16_t address) {
    uint16_t offset = 0;
    Port* found = port_of(address, &offset);
    if (!found) return 0xFF;
    Port& p = attached(found);
    const bool latch = p.line_control & 0x80;
    switch (offset) {
        case DATA: {
            if (latch) return static_cast<uint8_t>(p.divisor & 0xFF);
            take_byte(p);
            const int value = p.received;
            p.received = -1;
            p.received_errors = 0;
            return static_cast<uint8_t>(value < 0 ? 0 : value);
        }
        case INTERRUPT_ENABLE:
            return latch ? static_cast<uint8_t>(p.divisor >> 8) : p.interrupt_enable;
        case 2:
            return 0x01;  // no interrupt pending
        case LINE_CONTROL:
            return p.line_control;
        case MODEM_CONTROL:
            return p.modem_control;
        case LINE_STATUS:
            take_byte(p);
            return static_cast<uint8_t>(LSR_TRANSMIT_EMPTY |
                                        (p.received >= 0 ? LSR_DATA_READY | p.received_errors : 0));
        case 6:
            return 0xB0;  // clear to send, data set ready, carrier
        default:
            return p.scratch;
    }
}

void out(uint16_t address, uint8_t value) {
    uint16_t offset = 0;
    Port* found = port_of(address, &offset);
    if (!found) return;
    Port& p = attached(found);
    const bool latch = p.line_control & 0x80;
    switch (offset) {
        case DATA:
            if (latch)
                p.divisor = static_cast<uint16_t>((p.divisor & 0xFF00) | value);
            else
                send(p, value);
            return;
        case INTERRUPT_ENABLE:
            if (latch)
                p.divisor = static_cast<uint16_t>((p.divisor & 0x00FF) | (value << 8));
            else
                p.interrupt_enable = value & 0x0F;
            return;
        case LINE_CONTROL:
            p.line_control = value;
            // The divisor takes effect when the latch closes again.
            if (!(value & 0x80)) apply_line(p);
            return;
        case MODEM_CONTROL:
            p.modem_control = value & 0x1F;
            apply_modem(p);
            return;
        case 7:
            p.scratch = value;
            return;
        default:
            return;
    }
}

uint16_t serial_init(int dx, uint8_t al) {
    if (dx < 0 || dx > 1) return 0x8000;  // time-out: no such port
    Port& p = attached(&ports[dx]);
    static constexpr uint16_t divisors[] = {1047, 768, 384, 192, 96, 48, 24, 12};
    p.divisor = divisors[al >> 5];
    uint8_t line = al & 0x03;
    if (al & 0x04) line |= 0x04;
    if ((al & 0x18) == 0x08) line |= 0x08;         // odd
    if ((al & 0x18) == 0x18) line |= 0x08 | 0x10;  // even
    p.line_control = line;
    apply_line(p);
    return static_cast<uint16_t>(in(dx == 0 ? COM1_BASE + LINE_STATUS : COM2_BASE + LINE_STATUS)
                                 << 8);
}

bool wait_receive(uint16_t base, int timeout_ms) {
    uint16_t offset = 0;
    Port* found = port_of(base, &offset);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    if (!found || attached(found).fd < 0) {
        // A port with nothing on it: the wait is the whole time-out, as a silent line's is.
        if (timeout_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        return false;
    }
    Port& p = *found;
    for (;;) {
        take_byte(p);
        if (p.received >= 0) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd pfd{p.fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, static_cast<int>(left));
        if (r < 0 && errno != EINTR) return false;
        // A device that has gone away reports a hang-up at once: wait out the time, quietly.
        if (r > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(pfd.revents & POLLIN)) {
            std::this_thread::sleep_until(deadline);
            return false;
        }
    }
}

void set_device(int com, const std::string& path) {
    if (com < 1 || com > 2) return;
    Port& p = ports[com - 1];
    if (p.fd >= 0) ::close(p.fd);
    std::optional<std::string> device = path;
    p = Port{};
    p.device = device;
}

void reset() {
    for (Port& p : ports) {
        if (p.fd >= 0) ::close(p.fd);
        p = Port{};
    }
}

}  // namespace virda::uart
