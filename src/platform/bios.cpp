/*
 * Models a PC's text screen, keyboard, timer and speaker in memory, with everything mutable held
 * in one static state object. Drawing calls edit character cells in place, then call changed() so
 * the host can redraw; cells written through text_screen() are not announced this way. Keys enter
 * a ring through push_key and leave through read_key, which polls key_waiting and idles between
 * polls. Cursor coordinates are clamped before they index a cell, because outside code can set
 * them freely.
 */
#include "platform/bios.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/host_link.h"
#include "platform/interrupts.h"
#include "platform/key_codes.h"

namespace virda::bios {
namespace {

constexpr uint16_t COLOUR_EQUIPMENT = 0x0020 | 0x0001 | 0x0400;  // 80x25 colour, diskette, 2 COM
constexpr uint8_t BLANK_ATTRIBUTE = 0x07;
// The BIOS's own beep (full key buffer, BEL on the teletype).
constexpr int BELL_HZ = 896, BELL_MS = 120;

struct BiosState {
    TextScreen screen;
    VideoMode mode = VideoMode::text;
    // Ring buffer: the oldest key is at key_head and the next free slot is (key_head + key_count)
    // % KEY_BUFFER_SIZE. Keeping a count tells full from empty, so all 15 slots can hold keys.
    uint16_t keys[KEY_BUFFER_SIZE] = {};
    int key_head = 0, key_count = 0;
    uint8_t shift = 0;
    uint16_t equipment = COLOUR_EQUIPMENT;
    int tones = 0;
};

uint16_t blank(uint8_t attribute) {
    return static_cast<uint16_t>(' ' | attribute << 8);
}

// TextScreen gives its cells no initial value, so they must be filled here before anything reads
// them.
BiosState fresh_state() {
    BiosState s;
    for (auto& row : s.screen.cells)
        for (uint16_t& cell : row) cell = blank(BLANK_ATTRIBUTE);
    return s;
}

BiosState state = fresh_state();

void changed() {
    platform::host().screen_changed();
}

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Clamps a window to the screen; false when nothing of it is left.
bool clip(int& top, int& left, int& bottom, int& right) {
    // Each edge is clamped separately, so a bottom of 99 becomes 24. Reversed edges, such as top
    // 10 with bottom 5, give false.
    top = clamp(top, 0, TEXT_ROWS - 1);
    bottom = clamp(bottom, 0, TEXT_ROWS - 1);
    left = clamp(left, 0, TEXT_COLUMNS - 1);
    right = clamp(right, 0, TEXT_COLUMNS - 1);
    return top <= bottom && left <= right;
}

void scroll(int lines, uint8_t attribute, int top, int left, int bottom, int right, bool up) {
    if (!clip(top, left, bottom, right)) return;
    int height = bottom - top + 1;
    // Zero, negative and oversized counts all become the full height. For rows 5 to 9 that is 5:
    // the copy loop then makes no pass and the fill loop blanks all five rows.
    if (lines <= 0 || lines >= height) lines = height;
    auto& c = state.screen.cells;
    if (up) {
        // Rows are copied top first because each source lies below its target; the other order
        // would overwrite rows not yet read. Scrolling down runs bottom first for the same reason.
        for (int r = top; r <= bottom - lines; ++r)
            for (int col = left; col <= right; ++col) c[r][col] = c[r + lines][col];
        for (int r = bottom - lines + 1; r <= bottom; ++r)
            for (int col = left; col <= right; ++col) c[r][col] = blank(attribute);
    } else {
        for (int r = bottom; r >= top + lines; --r)
            for (int col = left; col <= right; ++col) c[r][col] = c[r - lines][col];
        for (int r = top; r < top + lines; ++r)
            for (int col = left; col <= right; ++col) c[r][col] = blank(attribute);
    }
    changed();
}

// Hosts and tests may set the cursor fields directly: never index the cells outside them.
TextScreen& screen_with_cursor() {
    // The clamped position is stored back, so later reads of the cursor see the corrected values
    // too.
    TextScreen& s = state.screen;
    s.cursor_row = clamp(s.cursor_row, 0, TEXT_ROWS - 1);
    s.cursor_column = clamp(s.cursor_column, 0, TEXT_COLUMNS - 1);
    return s;
}

void line_feed() {
    TextScreen& s = state.screen;
    if (s.cursor_row < TEXT_ROWS - 1) {
        ++s.cursor_row;
        return;
    }
    // The attribute is read before the scroll moves the cell away. The cursor must already be in
    // range here; it stays on the bottom row while the text moves up.
    uint8_t attribute = static_cast<uint8_t>(s.cells[s.cursor_row][s.cursor_column] >> 8);
    scroll(1, attribute, 0, 0, TEXT_ROWS - 1, TEXT_COLUMNS - 1, true);
}

}  // namespace

TextScreen& text_screen() {
    return state.screen;
}

VideoMode video_mode() {
    return state.mode;
}

// Only the mode flag changes: cells and cursor survive a switch in either direction.
void set_video_mode(VideoMode mode) {
    state.mode = mode;
    changed();
}

void set_cursor_shape(uint16_t shape) {
    state.screen.cursor_shape = shape;
    changed();
}

uint16_t get_cursor_shape() {
    return state.screen.cursor_shape;
}

void set_cursor_position(int row, int column) {
    state.screen.cursor_row = clamp(row, 0, TEXT_ROWS - 1);
    state.screen.cursor_column = clamp(column, 0, TEXT_COLUMNS - 1);
    changed();
}

// Either pointer may be null when the caller wants just one coordinate.
void get_cursor_position(int* row, int* column) {
    screen_with_cursor();
    if (row) *row = state.screen.cursor_row;
    if (column) *column = state.screen.cursor_column;
}

void write_char_attribute(uint8_t ch, uint8_t attribute, int count) {
    TextScreen& s = screen_with_cursor();
    // Consecutive cells from the cursor, running on into the next rows, never past the end.
    int at = s.cursor_row * TEXT_COLUMNS + s.cursor_column;
    // Row 1, column 78 gives at = 158, so a count of 4 fills the last two cells of row 1 and the
    // first two of row 2. Cell 2000 would be past the screen and ends the loop.
    for (int i = 0; i < count && at < TEXT_ROWS * TEXT_COLUMNS; ++i, ++at)
        s.cells[at / TEXT_COLUMNS][at % TEXT_COLUMNS] = static_cast<uint16_t>(ch | attribute << 8);
    if (count > 0) changed();
}

void write_char(uint8_t ch, int count) {
    TextScreen& s = screen_with_cursor();
    int at = s.cursor_row * TEXT_COLUMNS + s.cursor_column;
    for (int i = 0; i < count && at < TEXT_ROWS * TEXT_COLUMNS; ++i, ++at) {
        uint16_t& cell = s.cells[at / TEXT_COLUMNS][at % TEXT_COLUMNS];
        // Keeps the high byte: writing 'B' over 0x1F41 gives 0x1F42.
        cell = static_cast<uint16_t>((cell & 0xFF00) | ch);
    }
    if (count > 0) changed();
}

uint16_t read_char_attribute() {
    TextScreen& s = screen_with_cursor();
    return s.cells[s.cursor_row][s.cursor_column];
}

void teletype(uint8_t ch) {
    TextScreen& s = screen_with_cursor();
    switch (ch) {
        case CHAR_BELL:
            speaker(BELL_HZ, BELL_MS);
            return;
        case CHAR_BACKSPACE:
            // Moves without erasing, and stops at column 0 instead of going back to the previous
            // row.
            if (s.cursor_column > 0) --s.cursor_column;
            break;
        case CHAR_ENTER:
            s.cursor_column = 0;
            break;
        case CHAR_LINE_FEED:
            line_feed();
            break;
        default: {
            uint16_t& cell = s.cells[s.cursor_row][s.cursor_column];
            cell = static_cast<uint16_t>((cell & 0xFF00) | ch);
            // Wraps as soon as column 79 is written, so the cursor never rests at column 80. A
            // character in the last cell of the bottom row therefore scrolls the screen at once.
            if (++s.cursor_column == TEXT_COLUMNS) {
                s.cursor_column = 0;
                line_feed();
            }
        }
    }
    changed();
}

void scroll_up(int lines, uint8_t attribute, int top, int left, int bottom, int right) {
    scroll(lines, attribute, top, left, bottom, right, true);
}

void scroll_down(int lines, uint8_t attribute, int top, int left, int bottom, int right) {
    scroll(lines, attribute, top, left, bottom, right, false);
}

// ---- Keyboard ----------------------------------------------------------------------------

bool push_key(uint16_t code) {
    // When full, the new key is dropped and the queued ones stay untouched.
    if (state.key_count == KEY_BUFFER_SIZE) {
        speaker(BELL_HZ, BELL_MS);
        return false;
    }
    // With key_head 13 and 4 keys queued, the new code goes to slot 17 % 15 = 2.
    state.keys[(state.key_head + state.key_count) % KEY_BUFFER_SIZE] = code;
    ++state.key_count;
    return true;
}

bool key_waiting(uint16_t* code) {
    // Runs before the buffer is examined, so a loop that polls only for keys still gives a pending
    // break its turn.
    irq::deliver_pending_break();
    platform::host().pump();
    if (state.key_count == 0) return false;
    if (code) *code = state.keys[state.key_head];
    return true;
}

// Blocks without a timeout. key_waiting returns true only with a key queued, so the count cannot
// drop below zero.
uint16_t read_key() {
    uint16_t code = 0;
    while (!key_waiting(&code)) idle();
    state.key_head = (state.key_head + 1) % KEY_BUFFER_SIZE;
    --state.key_count;
    return code;
}

void flush_keyboard() {
    state.key_head = 0;
    state.key_count = 0;
}

uint8_t shift_state() {
    return state.shift;
}

void set_shift_state(uint8_t shift) {
    state.shift = shift;
}

void idle() {
    // Done before handing over to the host, so a pending break does not have to sit out the host's
    // wait.
    irq::deliver_pending_break();
    platform::host().idle();
}

void idle_for(int max_ms) {
    irq::deliver_pending_break();
    platform::host().idle_for(max_ms);
}

// ---- Machine ------------------------------------------------------------------------------

uint16_t equipment_word() {
    return state.equipment;
}

void set_equipment_word(uint16_t word) {
    state.equipment = word;
}

// Follows the host's local wall clock, so the count falls back to 0 at midnight and can jump when
// the clock is changed. Callers that subtract two readings must allow for that.
uint32_t timer_ticks() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    long long since_midnight_ms =
        (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 1000LL +
        duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // The timer chip runs at 1193182 Hz and ticks every 65536 counts: 18.2065 a second.
    return static_cast<uint32_t>(since_midnight_ms * 1193182LL / 65536LL / 1000LL);
}

void delay_ms(int ms) {
    // Sleeps in short steps so a window host stays responsive; no script token is used.
    constexpr int STEP_MS = 20;
    // 50 ms runs as 20, 20 and 10, with a pump after each. Time spent in the pump is not
    // subtracted, so the whole wait can exceed ms; zero or less returns at once.
    while (ms > 0) {
        int step = ms < STEP_MS ? ms : STEP_MS;
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
        ms -= step;
        platform::host().pump();
    }
}

void speaker(int hz, int ms) {
    // Bells from teletype and from a full key buffer come through here too, so they are counted.
    ++state.tones;
    platform::host().sound(hz, ms);
}

int speaker_count() {
    return state.tones;
}

void reset() {
    // Also restores the equipment word, shift state and tone count. The state is assigned in
    // place, so references from text_screen() stay valid.
    state = fresh_state();
    changed();
}

}  // namespace virda::bios
