/*
 * Plays the part of a digitizer tablet behind a software interrupt, so a program can open, close
 * and poll it through registers. One shared state holds the script position, the last mouse
 * reading and the call counts. A poll takes its answer either from a list of reports or from the
 * mouse, and the list wins once one has been set, even an empty one. Settings text is parsed into
 * a separate structure first and reaches the shared state only when the whole text is accepted.
 */
#include "platform/adi_digitizer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/interrupts.h"
#include "platform/kit.h"
#include "platform/setting_items.h"

namespace virda::adi_digitizer {
namespace {

constexpr long UNITS_PER_PIXEL = 10;
constexpr long ORIGIN = 30000;  // the puck starts in the middle of the 16-bit range

struct DriverState {
    bool scripted = false;
    std::vector<Report> reports;
    size_t next = 0;
    uint16_t open_answer = 1;
    int opens = 0, closes = 0, polls = 0;
    // Following the mouse: what was last reported.
    long last_x = -1, last_y = -1;
    int last_buttons = 0;
};

DriverState& driver() {
    static DriverState d;
    return d;
}

// One line of a script: "STATUS [BX CX DX]".
bool read_report(const char* line, Report* out) {
    // Words left out of a line stay 0, so "1" alone gives status 1 with BX, CX and DX all 0.
    long values[4] = {0, 0, 0, 0};
    int n = 0;
    const char* p = line;
    while (n < 4) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p || *p == '#' || *p == '\n' || *p == '\r') break;
        char* end = nullptr;
        // Base 0 lets the prefix choose the notation: 16 and 0x10 are the same value, while 010 is
        // octal and reads as 8.
        values[n] = std::strtol(p, &end, 0);
        // The range check keeps the later casts to 16 bits lossless.
        if (end == p || values[n] < 0 || values[n] > 0xFFFF) return false;
        p = end;
        ++n;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    // After four values only a comment may follow, so "2 100 200 0 7" is refused at the 7.
    if (*p && *p != '#') return false;
    if (n == 0) return false;
    *out =
        Report{uint16_t(values[0]), uint16_t(values[1]), uint16_t(values[2]), uint16_t(values[3])};
    return true;
}

// "" and the reports, or what is wrong with the file.
std::string read_script(const std::string& path, std::vector<Report>* reports) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return "cannot read the script " + path;
    char line[256];
    int number = 0;
    std::string fault;
    while (std::fgets(line, sizeof line, f)) {
        ++number;
        const char* p = line;
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p || *p == '#' || *p == '\n' || *p == '\r') continue;
        Report r;
        if (!read_report(p, &r)) {
            fault = path + " line " + std::to_string(number) + " is not STATUS [BX CX DX]";
            // Leaves the loop instead of returning, so that the file is still closed below.
            break;
        }
        reports->push_back(r);
    }
    std::fclose(f);
    return fault;
}

struct Settings {
    uint16_t open_answer = 1;
    bool scripted = false;
    std::vector<Report> reports;
};

std::string read_settings(const std::string& text, Settings* s) {
    if (text.empty()) return "";
    if (text[0] != ':') return "settings begin with ':'";
    for (const std::string& item : platform::setting_items(text.substr(1), ':', false)) {
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (key == "open" && (value == "0" || value == "1")) {
            s->open_answer = value == "1" ? 1 : 0;
        } else if (key == "script" && !value.empty()) {
            // A later script item replaces an earlier one rather than adding to it.
            s->reports.clear();
            std::string fault = read_script(value, &s->reports);
            if (!fault.empty()) return fault;
            s->scripted = true;
        } else {
            return "\"" + item + "\" is not open=0|1 or script=PATH";
        }
    }
    return "";
}

// The puck moves with the user's motion of the mouse, not with the kit's pointer, which the
// program itself moves to where it shows the cursor.
Report follow_mouse(DriverState& d) {
    long x = 0, y = 0;
    kit::host_mouse_motion(&x, &y);
    int16_t buttons = 0;
    kit::read_mouse(nullptr, nullptr, &buttons);
    // Keeps only buttons that went down since the last poll: with 1 held before and 3 now, 3 & ~1
    // leaves 2. A held button is therefore not reported again.
    const int pressed = buttons & ~d.last_buttons;
    d.last_buttons = buttons;
    // A motion of x = 5, y = 3 gives BX = 30050 and CX = 29970; y is subtracted because the tablet
    // counts upwards.
    const uint16_t bx = static_cast<uint16_t>(ORIGIN + x * UNITS_PER_PIXEL);
    const uint16_t cx = static_cast<uint16_t>(ORIGIN - y * UNITS_PER_PIXEL);
    if (pressed & kit::MOUSE_PICK) return Report{3, bx, cx, 0};
    if (pressed & kit::MOUSE_SECOND) return Report{4, 0, 0, 0};
    if (x == d.last_x && y == d.last_y) return Report{0, 0, 0, 0};
    // Button reports return before this, so a move made together with a press is still reported as
    // a position by the next poll.
    d.last_x = x, d.last_y = y;
    return Report{2, bx, cx, 0};
}

void interrupt(irq::Registers& regs) {
    DriverState& d = driver();
    switch (regs.ax) {
        case 1:
            ++d.opens;
            regs.ax = d.open_answer;
            return;
        case 2:
            ++d.closes;
            regs.ax = 1;
            return;
        case 3: {
            ++d.polls;
            // Stays all zero when the script is used up, which is the "nothing new" answer.
            Report r;
            if (!d.scripted)
                r = follow_mouse(d);
            else if (d.next < d.reports.size())
                r = d.reports[d.next++];
            regs.ax = r.status;
            regs.bx = r.bx;
            regs.cx = r.cx;
            regs.dx = r.dx;
            return;
        }
        default:
            regs.ax = 0;
            return;
    }
}

}  // namespace

// Parses into a scratch copy, so the driver is untouched, but a named script file is really opened
// and read.
std::string settings_fault(const std::string& text) {
    Settings scratch;
    return read_settings(text, &scratch);
}

void apply_settings(const std::string& text) {
    Settings s;
    if (!read_settings(text, &s).empty()) return;
    DriverState& d = driver();
    // Text without an open item sets this back to 1, whereas text without a script item leaves the
    // present source of reports as it is.
    d.open_answer = s.open_answer;
    if (s.scripted) {
        d.scripted = true;
        d.reports = std::move(s.reports);
        d.next = 0;
    }
}

void set_reports(const std::vector<Report>& reports) {
    DriverState& d = driver();
    d.scripted = true;
    d.reports = reports;
    d.next = 0;
}

void set_open_answer(uint16_t ax) {
    driver().open_answer = ax;
}

int open_count() {
    return driver().opens;
}
int close_count() {
    return driver().closes;
}
int poll_count() {
    return driver().polls;
}

void register_driver() {
    irq::register_resident("adi-digitizer", interrupt);
}

void reset() {
    driver() = DriverState{};
}

}  // namespace virda::adi_digitizer
