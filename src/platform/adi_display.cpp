#include "platform/adi_display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/interrupts.h"
#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/little_endian.h"

namespace virda::adi_driver {
namespace {

constexpr size_t LOG_LIMIT = 100000;  // a long run keeps its first requests only
constexpr int PACKET_WORDS_MAX = 64;

struct DriverState {
    Settings settings;
    std::vector<LoggedRequest> log;
    int opens = 0;
    bool pointer_on = false;
    int pointer_x = 0, pointer_y = 0;
    kit::Port port;
};

DriverState& driver() {
    static DriverState s;
    return s;
}

uint16_t word(const uint8_t* block, uint16_t length, int index) {
    const size_t at = static_cast<size_t>(index) * 2;
    return at + 2 <= length ? le_u16(block + at) : 0;
}
int16_t signed_word(const uint8_t* block, uint16_t length, int index) {
    return static_cast<int16_t>(word(block, length, index));
}

int screen_height() {
    return kit::screen().height;
}
// The driver's y (upwards from the bottom row) as the kit's row.
int16_t kit_y(int y) {
    return static_cast<int16_t>(screen_height() - 1 - y);
}

// Draws on a port of the driver's own, leaving the program's port as it was.
template <class F>
void on_driver_port(F draw) {
    DriverState& d = driver();
    kit::Port* previous = kit::current_port();
    kit::init_port(&d.port);
    d.port.font = kit::builtin_font();
    kit::set_port(&d.port);
    draw();
    kit::set_port(previous);
}

void line(int x1, int y1, int x2, int y2, int colour) {
    on_driver_port([&] {
        // Colour -1 is drawn by exclusive-or, so that the same line drawn again takes it
        // away (the program's cross-hair, pointer and rubber band).
        if (colour == -1) kit::raster_op(2);
        kit::pen_color(palette_index(colour));
        kit::move_to(static_cast<int16_t>(x1), kit_y(y1));
        kit::line_to(static_cast<int16_t>(x2), kit_y(y2));
    });
}

// The kit's rectangle of a driver rectangle given by two corners in any order.
kit::Rect kit_rect(int x1, int y1, int x2, int y2) {
    kit::Rect r;
    r.left = static_cast<int16_t>(std::min(x1, x2));
    r.right = static_cast<int16_t>(std::max(x1, x2));
    r.top = kit_y(std::max(y1, y2));
    r.bottom = kit_y(std::min(y1, y2));
    return r;
}

void fill(int x1, int y1, int x2, int y2, int colour) {
    const kit::Rect r = kit_rect(x1, y1, x2, y2);
    on_driver_port([&] {
        kit::pen_color(palette_index(colour));
        kit::paint_rect(&r);
    });
}

// A small cross, drawn in exclusive-or so that drawing it again takes it away.
void cross(int x, int y) {
    on_driver_port([&] {
        kit::raster_op(2);
        kit::pen_color(15);
        kit::move_to(static_cast<int16_t>(x - 6), kit_y(y));
        kit::line_to(static_cast<int16_t>(x + 6), kit_y(y));
        kit::move_to(static_cast<int16_t>(x), kit_y(y - 6));
        kit::line_to(static_cast<int16_t>(x), kit_y(y - 1));
        kit::move_to(static_cast<int16_t>(x), kit_y(y + 1));
        kit::line_to(static_cast<int16_t>(x), kit_y(y + 6));
    });
}

void remove_pointer() {
    DriverState& d = driver();
    if (!d.pointer_on) return;
    cross(d.pointer_x, d.pointer_y);
    d.pointer_on = false;
}

// Text in the driver's cells: columns from the left, rows from the top of the screen.
void text(const uint8_t* block, uint16_t length) {
    const Settings& s = driver().settings;
    const int column = word(block, length, 1), row = word(block, length, 2);
    const bool highlight = word(block, length, 3) != 0;
    const char* chars = static_cast<const char*>(
        irq::far_pointer(irq::FarAddress{word(block, length, 5), word(block, length, 6)}));
    if (!chars) return;
    int background = signed_word(block, length, 7), foreground = signed_word(block, length, 8);
    if (highlight) std::swap(background, foreground);
    const size_t n = strnlen(chars, 127);
    const int left = column * s.cell_width, top = row * s.cell_height;
    on_driver_port([&] {
        kit::Rect r{static_cast<int16_t>(left), static_cast<int16_t>(top),
                    static_cast<int16_t>(left + static_cast<int>(n) * s.cell_width - 1),
                    static_cast<int16_t>(top + s.cell_height - 1)};
        kit::pen_color(palette_index(background));
        kit::paint_rect(&r);
        kit::pen_color(palette_index(foreground));
        kit::back_color(palette_index(background));
        const int baseline = top + (s.cell_height - kit::font_height()) / 2 + 6;
        for (size_t i = 0; i < n; ++i) {
            kit::move_to(static_cast<int16_t>(left + static_cast<int>(i) * s.cell_width),
                         static_cast<int16_t>(baseline));
            kit::draw_char(static_cast<unsigned char>(chars[i]));
        }
    });
}

// Requests 28 to 30: screen areas in the kit's own image format.
void area(uint16_t code, uint8_t* block, uint16_t length) {
    const kit::Rect r = kit_rect(signed_word(block, length, 1), signed_word(block, length, 2),
                                 signed_word(block, length, 3), signed_word(block, length, 4));
    on_driver_port([&] {
        if (code == 28) {
            if (length < 14) return;
            const long size = kit::image_size(&r);
            put_le_u16(block + 10, static_cast<uint16_t>(size & 0xFFFF));
            put_le_u16(block + 12, static_cast<uint16_t>((size >> 16) & 0xFFFF));
            return;
        }
        void* buffer =
            irq::far_pointer(irq::FarAddress{word(block, length, 5), word(block, length, 6)});
        const long size =
            word(block, length, 7) | (static_cast<long>(word(block, length, 8)) << 16);
        if (!buffer || size < kit::image_size(&r)) return;  // a buffer too small is not used
        if (code == 29)
            kit::save_image(&r, buffer);
        else
            kit::restore_image(&r, buffer);
    });
}

void fill_description(uint8_t* block, uint16_t length) {
    const Settings& s = driver().settings;
    const kit::Screen& screen = kit::screen();
    int xres = 1, yres = 1;
    kit::device_resolution(&xres, &yres);
    auto put = [&](size_t at, uint16_t v) {
        if (at + 2 <= length) put_le_u16(block + at, v);
    };
    // The graphics area lies below one text row of the driver's cells (its status line),
    // which the requests 31 write into: row 0 is the top of the screen.
    put(8, static_cast<uint16_t>(screen.width - 1));
    put(10, static_cast<uint16_t>(screen.height - 1 - s.cell_height));
    put(20, s.flags);
    // Its pixel aspect figures say how wide a pixel is for its height: the inverse of the
    // kit's height over width (its figures plus the viewer's bias), in thousandths.
    const double height_over_width =
        (yres != 0 ? static_cast<double>(xres) / yres : 1.0) + 0.135135;
    put(24, 1000);
    put(26, static_cast<uint16_t>(std::lround(1000 * height_over_width)));
    put(30, s.caps);
    put(44, s.cell_width);
    put(46, s.cell_height);
    put(56, s.status);
}

void packet(void* memory, uint16_t length) {
    if (!memory || length < 2) return;
    uint8_t* block = static_cast<uint8_t*>(memory);
    DriverState& d = driver();
    LoggedRequest logged;
    logged.code = le_u16(block);
    logged.length = length;
    for (int i = 0; i * 2 + 2 <= length && i < PACKET_WORDS_MAX; ++i)
        logged.words.push_back(le_u16(block + i * 2));
    const uint16_t code = logged.code;
    if (d.log.size() < LOG_LIMIT) d.log.push_back(std::move(logged));
    switch (code) {
        case 1:  // initialised: its graphics screen is up
            if (d.settings.mode != 0) kit::init_graphics(-d.settings.mode);
            fill_description(block, length);
            kit::set_display(0x100);
            break;
        case 2:
            remove_pointer();
            break;
        case 3:
            remove_pointer();
            fill(0, 0, kit::screen().width - 1, screen_height() - 1, 0);
            break;
        case 5:
        case 32:
            line(signed_word(block, length, 1), signed_word(block, length, 2),
                 signed_word(block, length, 3), signed_word(block, length, 4),
                 signed_word(block, length, 5));
            break;
        case 18:
            d.pointer_on = false;
            kit::set_display(0);
            break;
        case 19:
            kit::set_display(0x100);
            break;
        case 27:
            fill(signed_word(block, length, 1), signed_word(block, length, 2),
                 signed_word(block, length, 3), signed_word(block, length, 4),
                 signed_word(block, length, 5));
            break;
        case 28:
        case 29:
        case 30:
            area(code, block, length);
            break;
        case 31:
            text(block, length);
            break;
        case 33:
            remove_pointer();
            if (!(d.settings.caps & 0x80)) break;  // only a driver that draws the pointer
            d.pointer_x = signed_word(block, length, 1);
            d.pointer_y = signed_word(block, length, 2);
            cross(d.pointer_x, d.pointer_y);
            d.pointer_on = true;
            break;
        case 34:
            remove_pointer();
            break;
        default:
            break;  // 23 and others: nothing to do on this screen
    }
}

// The opening call: AX = 1 asks the driver to get ready; it answers its level in AX, 0 in
// BX when it has the packet interface, and that interface's entry in CX (offset):DX.
void open_call(irq::Registers& regs) {
    DriverState& d = driver();
    if (regs.ax != 1) return;
    ++d.opens;
    regs.ax = d.settings.level;
    if (d.settings.level == 0) return;
    if (!d.settings.packet) {
        regs.bx = 1;
        return;
    }
    const irq::FarAddress entry = irq::far_entry_address(packet);
    regs.bx = 0;
    regs.cx = entry.offset;
    regs.dx = entry.segment;
}

bool parse_number(const std::string& text, int base, long low, long high, long* out) {
    if (text.empty()) return false;
    std::string digits = text;
    if (base == 16 && digits.size() > 2 && digits[0] == '0' &&
        (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits[0] == '-' || digits[0] == '+' || digits[0] == ' ') return false;
    char* end = nullptr;
    const long v = std::strtol(digits.c_str(), &end, base);
    if (*end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

// Reads the settings into `out`; "" or the fault.
std::string read_settings(const std::string& text, Settings* out) {
    Settings s = *out;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != ':') return "settings follow the interrupt as :key=value";
        size_t next = text.find(':', at + 1);
        const std::string item =
            text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next == std::string::npos ? text.size() : next;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return "\"" + item + "\" is not key=value";
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        long v = 0;
        if (key == "caps" || key == "flags") {
            if (!parse_number(value, 16, 0, 0xFFFF, &v))
                return key + " takes a hexadecimal word (as in caps=0x00B5)";
            (key == "caps" ? s.caps : s.flags) = static_cast<uint16_t>(v);
        } else if (key == "cell") {
            const size_t x = value.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !parse_number(value.substr(0, x), 10, 1, 64, &w) ||
                !parse_number(value.substr(x + 1), 10, 1, 64, &h))
                return "cell takes WIDTHxHEIGHT in pixels, 1 to 64 (as in cell=8x14)";
            s.cell_width = static_cast<uint16_t>(w);
            s.cell_height = static_cast<uint16_t>(h);
        } else if (key == "status") {
            if (!parse_number(value, 10, 0, 4095, &v)) return "status takes a y from 0 to 4095";
            s.status = static_cast<uint16_t>(v);
        } else if (key == "packet") {
            if (value != "0" && value != "1") return "packet takes 0 or 1";
            s.packet = value == "1";
        } else if (key == "level") {
            if (!parse_number(value, 10, 0, 2, &v)) return "level takes 0, 1 or 2";
            s.level = static_cast<uint16_t>(v);
        } else if (key == "mode") {
            if (!parse_number(value, 10, 1, 8, &v)) return "mode takes a display id from 1 to 8";
            s.mode = static_cast<uint16_t>(v);
        } else {
            return "unknown setting " + key +
                   " (known: caps, flags, cell, status, packet, level, mode)";
        }
    }
    *out = s;
    return "";
}

void interrupt_handler(irq::Registers& regs) {
    open_call(regs);
}

}  // namespace

std::string settings_fault(const std::string& text) {
    Settings scratch;
    return read_settings(text, &scratch);
}

void apply_settings(const std::string& text) {
    Settings s;
    if (read_settings(text, &s).empty()) driver().settings = s;
}

Settings& settings() {
    return driver().settings;
}

const std::vector<LoggedRequest>& request_log() {
    return driver().log;
}

void clear_request_log() {
    driver().log.clear();
}

int open_count() {
    return driver().opens;
}

bool pointer_shown(int* x, int* y) {
    const DriverState& d = driver();
    if (x) *x = d.pointer_x;
    if (y) *y = d.pointer_y;
    return d.pointer_on;
}

uint8_t palette_index(int colour) {
    // AutoCAD's seven standard colours in the bright half of the PC palette; other numbers
    // cycle through the sixteen. The user-interface colours count down from -3: its menu
    // row (-12, texts -13) blue with yellow texts and its boxes (-15, texts -16, frames
    // -18) yellow with blue, as virda's menus look, and framed in white (-18); -1 is white by
    // exclusive-or.
    static const uint8_t standard[8] = {0, 12, 14, 10, 11, 9, 13, 15};
    static const uint8_t interface[16] = {15, 0, 7, 8, 9, 12, 10, 11, 13, 1, 14, 3, 14, 1, 2, 15};
    if (colour >= 0 && colour < 8) return standard[colour];
    if (colour > 0) return static_cast<uint8_t>(colour % 16);
    if (colour >= -18 && colour <= -3) return interface[-colour - 3];
    return 15;
}

void register_driver() {
    irq::register_resident("adi-display", interrupt_handler);
}

void reset() {
    DriverState& d = driver();
    d.settings = Settings{};
    d.log.clear();
    d.opens = 0;
    d.pointer_on = false;
}

}  // namespace virda::adi_driver
