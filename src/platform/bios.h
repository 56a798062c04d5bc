#pragma once
// BIOS services: the 80x25 text screen, the keyboard buffer, the equipment word, the timer
// and the speaker. Hosts read the screen state to show it and push keys into the buffer.
#include <cstdint>

namespace virda::bios {

constexpr int TEXT_COLUMNS = 80, TEXT_ROWS = 25;
constexpr uint16_t CURSOR_HIDDEN = 0x2000;
constexpr uint16_t DEFAULT_CURSOR_SHAPE = 0x0607;

// ---- Video ----------------------------------------------------------------------------

enum class VideoMode { text, graphics };

struct TextScreen {
    // Cell = character (low byte, CP437) | attribute (high byte).
    uint16_t cells[TEXT_ROWS][TEXT_COLUMNS];
    int cursor_row = 0, cursor_column = 0;  // 0-based
    uint16_t cursor_shape = DEFAULT_CURSOR_SHAPE;
};
TextScreen& text_screen();  // the one screen; hosts read it, tests inspect it

VideoMode video_mode();
void set_video_mode(VideoMode mode);  // the kit's set_display; entering text mode keeps cells

// Service 1 / 3.
void set_cursor_shape(uint16_t shape);
uint16_t get_cursor_shape();
// Service 2 / 3 (page 0), 0-based row and column.
void set_cursor_position(int row, int column);
void get_cursor_position(int* row, int* column);
// Service 9: character and attribute at the cursor, count times; the cursor stays.
void write_char_attribute(uint8_t ch, uint8_t attribute, int count);
// Service 10: character only, attribute of the cell kept.
void write_char(uint8_t ch, int count);
// Service 8: the cell at the cursor.
uint16_t read_char_attribute();
// Service 14: teletype: BEL sounds, BS moves left, CR, LF (scrolls at the bottom row with
// the attribute of the cursor's cell), others written with the cell's attribute kept.
void teletype(uint8_t ch);
// Services 6 / 7: scroll the window up or down by lines (0 = blank the whole window),
// filling with blanks in attribute. Rows and columns 0-based, inclusive.
void scroll_up(int lines, uint8_t attribute, int top, int left, int bottom, int right);
void scroll_down(int lines, uint8_t attribute, int top, int left, int bottom, int right);

// ---- Keyboard ----------------------------------------------------------------------------

constexpr int KEY_BUFFER_SIZE = 15;

// Hosts: queue a key code (scan code << 8 | character). False (and a beep) when the buffer
// holds 15 keys already, as the BIOS does.
bool push_key(uint16_t code);
// Service 1: is a key waiting? Copies it without removing it. Lets the host deliver window
// events first (without blocking, never feeding a script).
bool key_waiting(uint16_t* code = nullptr);
// Service 0: removes and returns the next key, waiting for one (the host idles meanwhile).
uint16_t read_key();
// Discards every waiting key.
void flush_keyboard();
// Shift state bits (service 2): 0x01 right shift, 0x02 left shift, 0x04 ctrl, 0x08 alt.
uint8_t shift_state();
void set_shift_state(uint8_t state);  // hosts

// An input loop that found nothing: yield to the host (it waits or feeds the next script
// token). Every polling loop calls this when a pass found nothing new.
void idle();
// The same, waiting at most max_ms for the host's input: for loops that also poll a device
// the host does not see (the serial tablet, the digitizer).
void idle_for(int max_ms);

// ---- Machine ------------------------------------------------------------------------------

// Equipment word: a colour adapter (bits 4-5 = 10b, 80x25 colour), one diskette, 2 COM ports.
uint16_t equipment_word();
void set_equipment_word(uint16_t word);  // tests: a monochrome adapter

// Timer ticks since midnight, 18.2 a second, from the host clock (0040:006C).
uint32_t timer_ticks();
// Waits this many milliseconds, yielding to the host (never spinning).
void delay_ms(int ms);

// The speaker sounds hz for ms milliseconds (a short tone in the window host; counted, and
// traced with VIRDA_TRACE=1, in the headless host).
void speaker(int hz, int ms);
int speaker_count();  // tones sounded so far

// ---- Character set -------------------------------------------------------------------------

// The Unicode character a CP437 code shows as (0x01-0x1F and 0x7F as their glyphs, 0 as NUL).
uint16_t cp437_to_unicode(uint8_t ch);
// The same as UTF-8 into out (room for 3 bytes); returns the byte count (1 to 3).
int cp437_to_utf8(uint8_t ch, char* out);

void reset();  // tests: blank screen, empty buffer, default cursor, text mode

}  // namespace virda::bios
