#include "config/pointer.h"

#include <chrono>

#include "config/device_config.h"
#include "platform/bios.h"
#include "platform/interrupts.h"
#include "platform/key_codes.h"
#include "platform/program.h"
#include "platform/uart.h"
#include "services/messages.h"

namespace virda {

PointerState pointer_state;

void reset_pointer_state() {
    pointer_state = PointerState{};
}

namespace {

constexpr const char* TABLET_FAILED = "Error initializing tablet.  Check connections.";
// A line that does nothing but send damaged bytes would restart the wait for a report's
// first byte forever; after this many time-outs' worth the poll gives up.
constexpr int TABLET_FIRST_BYTE_LIMIT = 8;

int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int16_t narrow(long v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// virdaadi's pointer frame counts y upwards, unless the viewer keeps it in screen rows.
bool upward_rows() {
    return platform::variant() == platform::Variant::virdaadi && !pointer_state.rows_downward;
}

// New device coordinates (already divided) moved the caller's position by their difference
// from the remembered ones. Device y grows upwards: the screen's y falls in virda, while
// virdaadi's screen counts y upwards too. True when the coordinates changed.
bool apply_motion(int32_t nx, int32_t ny, int32_t& lx, int32_t& ly, int16_t& x, int16_t& y) {
    const bool changed = nx != lx || ny != ly;
    x = narrow(static_cast<long>(x) + (nx - lx));
    if (upward_rows())
        y = narrow(static_cast<long>(y) + (ny - ly));
    else
        y = narrow(static_cast<long>(y) - (ny - ly));
    lx = nx;
    ly = ny;
    return changed;
}

int32_t divided(uint32_t value, uint16_t divisor) {
    return static_cast<int32_t>(divisor ? value / divisor : value);
}

// One byte from the tablet's port, awaited at most timeout_ms; its line-status error bits.
bool tablet_receive(uint16_t base, uint32_t timeout_ms, uint8_t* byte, uint8_t* errors) {
    const uint16_t line_status = static_cast<uint16_t>(base + uart::LINE_STATUS);
    uint8_t status = uart::in(line_status);
    if (!(status & uart::LSR_DATA_READY)) {
        if (!uart::wait_receive(base, static_cast<int>(timeout_ms))) return false;
        status = uart::in(line_status);
        if (!(status & uart::LSR_DATA_READY)) return false;
    }
    *errors = status & uart::LSR_ERRORS;
    *byte = uart::in(static_cast<uint16_t>(base + uart::DATA));
    return true;
}

void send(uint16_t base, uint8_t value) {
    uart::out(static_cast<uint16_t>(base + uart::DATA), value);
}

void mouse_poll(int16_t& x, int16_t& y, int16_t& event) {
    int16_t mx = x, my = y, buttons = 0;
    display_ops.read_mouse(&mx, &my, &buttons);
    // The kit keeps the mouse within its own limits; clamping it here as well would put
    // (x, y) where the pointer is not, and every later poll would count that as motion.
    const bool moved = mx != x || my != y;
    x = mx;
    y = my;
    if (buttons != 0)
        event = buttons;
    else if (moved)
        event = EVENT_MOVED;
}

}  // namespace

void pointer_set_divisors(uint16_t dx, uint16_t dy) {
    pointer_state.divisor_x = dx;
    pointer_state.divisor_y = dy;
}

void pointer_poll(int16_t& x, int16_t& y, int16_t& event, bool clamp) {
    event = EVENT_NONE;
    switch (config_state.device.pointer_kind) {
        case POINTER_DIGITIZER:
            digitizer_poll(x, y, event, clamp);
            break;
        case POINTER_TABLET_COM1:
        case POINTER_TABLET_COM2:
            tablet_poll(x, y, event, clamp);
            break;
        default:
            mouse_poll(x, y, event);
            return;
    }
    if (event != EVENT_NONE) pointer_state.device_active_ms = now_ms();
}

void pointer_clamp(int16_t& x, int16_t& y) {
    const PointerState& p = pointer_state;
    const Rect& a = p.screen_area;
    if (x < a.left && !p.tree_screen_up) x = a.left;
    if (x > a.right) x = a.right;
    if (upward_rows()) {
        if (y < a.top) y = a.top;
        if (y > a.bottom) y = narrow(a.bottom + 2);
    } else {
        if (y < a.top) y = narrow(a.top - 2);
        if (y > a.bottom) y = a.bottom;
    }
}

bool pointer_is_mouse() {
    const uint8_t kind = config_state.device.pointer_kind;
    return kind != POINTER_DIGITIZER && kind != POINTER_TABLET_COM1 && kind != POINTER_TABLET_COM2;
}

void pointer_idle() {
    if (!pointer_is_mouse() && now_ms() - pointer_state.device_active_ms < POINTER_DEVICE_BUSY_MS)
        bios::idle_for(POINTER_DEVICE_IDLE_MS);
    else
        bios::idle();
}

void wait_pointer_released() {
    if (!pointer_is_mouse()) return;
    for (;;) {
        int16_t buttons = 0;
        display_ops.read_mouse(nullptr, nullptr, &buttons);
        if (buttons == 0) return;
        bios::idle();
    }
}

// ---- ADI digitizer --------------------------------------------------------------------------

void digitizer_open() {
    if (!irq::get_vector(DIGITIZER_INTERRUPT))
        fatal_error("ADI digitizer driver not found at interrupt 0x79");
    irq::Registers regs;
    regs.ax = 1;
    regs.bx = 1;
    irq::call(DIGITIZER_INTERRUPT, regs);
    if (regs.ax == 0) fatal_error("Unsuccessful ADI digitizer initialization");
    config_state.device.pointer_kind = POINTER_DIGITIZER;
}

void digitizer_poll(int16_t& x, int16_t& y, int16_t& event, bool clamp) {
    PointerState& p = pointer_state;
    irq::Registers regs;
    regs.ax = 3;
    // A driver that has gone from its vector answers nothing.
    if (!irq::call(DIGITIZER_INTERRUPT, regs)) {
        event = EVENT_NONE;
        return;
    }
    uint16_t px = 0, py = 0;
    int16_t found = EVENT_NONE;
    switch (regs.ax) {
        case 0:
            event = EVENT_NONE;
            return;
        case 2:
            px = regs.bx, py = regs.cx;
            found = EVENT_MOVED;
            break;
        case 3:
            px = regs.bx, py = regs.cx;
            found = EVENT_PICK;
            break;
        case 4:
            event = EVENT_SECOND;
            return;
        case 5:
            px = regs.cx, py = regs.dx;
            found = EVENT_PICK;
            break;
        default:  // 1 (busy) and anything unknown change nothing, not even the event
            return;
    }
    const bool changed = apply_motion(divided(px, p.divisor_x), divided(py, p.divisor_y),
                                      p.digitizer_last_x, p.digitizer_last_y, x, y);
    event = found == EVENT_MOVED && !changed ? EVENT_NONE : found;
    if (clamp) pointer_clamp(x, y);
}

void digitizer_close() {
    irq::Registers regs;
    regs.ax = 2;
    irq::call(DIGITIZER_INTERRUPT, regs);
}

// ---- Serial tablet ----------------------------------------------------------------------------

void tablet_open(int port) {
    PointerState& p = pointer_state;
    const uint16_t base = port == 2 ? uart::COM2_BASE : uart::COM1_BASE;
    p.tablet_port = base;
    // A time, not a count of loop passes: half a clock tick whatever the machine's speed.
    p.tablet_timeout = TABLET_TIMEOUT_MS;
    p.tablet_buttons = TABLET_NONE_HELD;
    uart::out(static_cast<uint16_t>(base + uart::INTERRUPT_ENABLE), 0);
    uart::serial_init(port == 2 ? 1 : 0, 0xEB);  // 9600 baud, odd parity, 1 stop bit, 8 bits
    uart::out(static_cast<uint16_t>(base + uart::LINE_CONTROL), 0x0B);
    uart::out(static_cast<uint16_t>(base + uart::MODEM_CONTROL), 0x0C);
    (void)uart::in(static_cast<uint16_t>(base + uart::DATA));
    send(base, 0x00);
    bios::delay_ms(200);
    send(base, 0x77);
    bios::delay_ms(200);
    uint8_t answer = 0, errors = 0;
    if (!tablet_receive(base, p.tablet_timeout, &answer, &errors) || errors ||
        (answer & 0x07) != 0x07)
        fatal_error(TABLET_FAILED);
    send(base, 0x44);
}

void tablet_poll(int16_t& x, int16_t& y, int16_t& event, bool clamp) {
    PointerState& p = pointer_state;
    event = EVENT_NONE;
    if (!p.tablet_port) return;
    const uint16_t base = p.tablet_port;
    send(base, 0x50);  // one report, please
    uint8_t report[5] = {};
    uint8_t errors = 0;
    // The first byte has bit 7 set; a damaged byte starts the wait again.
    for (int restarts = 0;;) {
        if (!tablet_receive(base, p.tablet_timeout, &report[0], &errors)) return;
        if (errors) {
            if (++restarts >= TABLET_FIRST_BYTE_LIMIT) return;
            continue;
        }
        if (report[0] & 0x80) break;
    }
    for (int i = 1; i < 5; ++i)
        if (!tablet_receive(base, p.tablet_timeout, &report[i], &errors) || errors) return;
    const uint32_t tx = (report[2] * 128u + report[1]) * 4u;
    const uint32_t ty = (report[4] * 128u + report[3]) * 4u;
    switch (report[0] & 0x07) {
        case 0:
            if (p.tablet_buttons == TABLET_NONE_HELD) {
                event = EVENT_MOVED;
            } else {
                p.tablet_buttons = TABLET_NONE_HELD;
                event = EVENT_NONE;
            }
            break;
        case 1:
            if (p.tablet_buttons == TABLET_PICK_HELD) {
                event = EVENT_NONE;
            } else {
                p.tablet_buttons = TABLET_PICK_HELD;
                event = EVENT_PICK;
            }
            break;
        default:
            if (p.tablet_buttons == TABLET_SECOND_HELD) {
                event = EVENT_NONE;
            } else {
                p.tablet_buttons = TABLET_SECOND_HELD;
                event = EVENT_SECOND;
            }
            break;
    }
    const bool changed = apply_motion(divided(tx, p.divisor_x), divided(ty, p.divisor_y),
                                      p.tablet_last_x, p.tablet_last_y, x, y);
    if (clamp) pointer_clamp(x, y);
    if (event == EVENT_MOVED && !changed) event = EVENT_NONE;
}

// ---- The file manager's wait ----------------------------------------------------------------

void wait_key_or_pointer(uint16_t& key, bool at_file_level) {
    using namespace bios::key_codes;
    const bool mouse = pointer_is_mouse();
    key = 0;
    int16_t x = 0, y = 0, event = 0;
    const bool rows_downward = pointer_state.rows_downward;
    pointer_state.rows_downward = false;
    if (mouse) {
        display_ops.limit_mouse(-32767, -32767, 32767, 32767);
        display_ops.move_pointer(0, 0);
        display_ops.scale_mouse(1, 1);
    } else {
        pointer_set_divisors(100, 100);
        // The devices remember coordinates divided by the old divisors: this poll takes
        // their position in the new ones, and its motion is not the user's.
        pointer_poll(x, y, event, false);
        x = y = 0;
    }
    bool previewed = false;
    while (key == 0) {
        if (bios::key_waiting()) {
            key = bios::read_key();
            bios::flush_keyboard();
            break;
        }
        event = EVENT_NONE;
        if (mouse) {
            display_ops.read_mouse(&x, &y, &event);
            if (event > 0) {
                if (bios::key_waiting())
                    bios::flush_keyboard();
                else if (event == EVENT_SECOND || event == EVENT_PICK)
                    wait_pointer_released();
            }
        } else {
            pointer_poll(x, y, event, false);
        }
        switch (event) {
            case EVENT_SECOND:
                if (at_file_level) key = KEY_ENTER;
                break;
            case EVENT_PICK:
                key = at_file_level ? KEY_SMALL_V : KEY_ENTER;
                break;
            case EVENT_MOVED:
                if (y > 0) key = KEY_DOWN;
                if (y < 0) key = KEY_UP;
                break;
            default:
                break;
        }
        if (key != 0) break;
        // The files of the directory under the cursor, once the user pauses.
        if (!previewed && !at_file_level && pointer_state.idle_preview) {
            previewed = true;
            pointer_state.idle_preview();
        }
        pointer_idle();
    }
    if (mouse)
        display_ops.scale_mouse(24, 16);
    else
        pointer_set_divisors(10, 10);
    pointer_state.rows_downward = rows_downward;
}

}  // namespace virda
