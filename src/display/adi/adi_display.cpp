/*
 * Talks to a resident ADI display driver in two stages: a software interrupt answers with the
 * address of a packet entry, and requests then go there as blocks of little-endian words led by
 * the request number. The display description in adi_state comes from the driver itself or, after
 * a start from AutoCAD, from VIRDAADI.PRM, and its words decide which optional requests are sent.
 * adi_open has to run first, because adi_send drops requests until the entry is known. adi_close
 * leaves graphics before it ends the session. adi_query_parameters runs a complete exchange of its
 * own on the caller's packet and leaves adi_state alone.
 */
#include "display/adi/adi_display.h"

#include <cstring>
#include <new>

#include "platform/bios.h"
#include "platform/little_endian.h"
#include "platform/program.h"
#include "services/messages.h"

namespace virda {

AdiState adi_state;

// Sends nothing to the driver: it only forgets the entry, the description and any held area, and
// puts the default interrupt and options back.
void reset_adi_state() {
    adi_state = AdiState{};
}

namespace {

void put_word(uint16_t* block, int index, int value) {
    block[index] = static_cast<uint16_t>(value);
}

// Requests are built as arrays of words in the order they go to the driver.
template <size_t N>
void send_words(const uint16_t (&words)[N]) {
    // Two bytes for each word, low byte first: the eight words of adi_line make a 16-byte block.
    uint8_t block[N * 2];
    for (size_t i = 0; i < N; ++i) put_le_u16(block + i * 2, words[i]);
    adi_send(block, static_cast<uint16_t>(N * 2));
}

void send_23() {
    if (adi_capability(30, 0)) send_words({23, 0, 10, 1});
}

int text_line_height() {
    return adi_word(46);
}

}  // namespace

// The last word that fits starts at offset 56. Outside the packet the answer is 0, so
// adi_capability then reports the feature as absent.
uint16_t adi_word(int offset) {
    if (offset < 0 || offset + 2 > INIT_PACKET_SIZE) return 0;
    return le_u16(adi_state.init_packet + offset);
}

// Bit 0 is the lowest: a word of 0x0090 at offset 30 answers yes for bits 4 and 7 and no for bit
// 5.
bool adi_capability(int offset, int bit) {
    return (adi_word(offset) >> bit) & 1;
}

void adi_send(void* block, uint16_t length) {
    // The far call preserves SI and DI; nothing of ours lives in them here.
    if (!adi_state.packet_entry_known) return;
    // The driver may write its answer into the same block, which is how adi_save_area gets a size
    // and a state word back.
    irq::far_call(adi_state.packet_entry, block, length);
}

int adi_read_parameters() {
    char path[PROGRAM_FILE_PATH_SIZE];
    program_file_path(path, "VIRDAADI.PRM");
    dos::Stream* f = open_shared(path, "rb");
    if (!f) return 0;
    // The file is read into a local copy first, so a failed read or check leaves init_packet as it
    // was.
    uint8_t bytes[INIT_PACKET_SIZE] = {};
    const size_t n = dos::fread(bytes, 1, INIT_PACKET_SIZE, f);
    dos::fclose(f);
    if (n != INIT_PACKET_SIZE) return 0;
    // A description no driver gives (a damaged file) would lay the screen out beyond 16-bit
    // pixels: it counts as no description, and the user configures again.
    auto in = [&](int offset, int low, int high) {
        const int v = le_u16(bytes + offset);
        return v >= low && v <= high;
    };
    // Both limits are included. At the largest values adi_enter_graphics computes a y of 2 * 64 +
    // 4095 + 1 = 4224, which still fits an int16_t.
    if (!in(8, 1, 4095) || !in(10, 1, 4095) || !in(44, 1, 64) || !in(46, 1, 64)) return 0;
    std::memcpy(adi_state.init_packet, bytes, INIT_PACKET_SIZE);
    return 1;
}

void adi_open(int interrupt, uint16_t options) {
    if (adi_state.packet_entry_known) return;
    adi_state.area_buffer.clear();
    adi_state.area_held = false;
    if (!irq::get_vector(interrupt)) {
        restore_text_screen();
        platform::std_printf("\nADI display driver not found at interrupt 0x%X", interrupt);
        platform::exit_program(1);
    }
    std::memset(adi_state.init_packet, 0, INIT_PACKET_SIZE);
    put_le_u16(adi_state.init_packet + 0, 1);
    put_le_u16(adi_state.init_packet + 4, options);
    put_le_u16(adi_state.init_packet + 6, 6);
    irq::Registers regs;
    regs.ax = 1;
    regs.bx = options;
    regs.cx = 6;
    regs.dx = 0;
    irq::call(interrupt, regs);
    if (regs.ax == 0) fatal_error("Unsuccessful ADI initialization");
    if (regs.bx != 0) {
        restore_text_screen();
        platform::std_printf("\nYour ADI driver does not support the packet interface.");
        platform::std_printf(
            "\nContact the graphics card manufacturer and request for a newer driver.");
        platform::exit_program(1);
    }
    adi_state.packet_entry = irq::FarAddress{regs.cx, regs.dx};
    // This has to be set before the first adi_send below, which would otherwise do nothing. It
    // also makes later calls of adi_open return at once.
    adi_state.packet_entry_known = true;
    if (!adi_state.started_from_acad) {
        // An answer of 1 gets the 56-byte packet. The word at offset 56 then stays 0 from the
        // memset, and adi_word(56) reads as not given.
        adi_send(adi_state.init_packet, regs.ax <= 1 ? 56 : 58);
    } else {
        if (!adi_read_parameters()) {
            restore_text_screen();
            platform::std_printf(
                "\nYou must configure VIRDAADI.EXE before using Virda! inside AutoCAD.");
            platform::std_printf("\nTo do this, type at the DOS prompt:\n\tVIRDAADI /RECONFIG");
            platform::std_printf("\nSelect option \"A\" and respond to the prompts.");
            platform::std_printf("\npress a key.");
            bios::read_key();
            platform::exit_program(1);
        }
        // Comes before the height is reduced, so that this first clearing uses the full value. One
        // text line is taken off afterwards: 479 with a line height of 16 becomes 463.
        adi_enter_graphics();
        put_le_u16(adi_state.init_packet + 10,
                   static_cast<uint16_t>(adi_word(10) - text_line_height()));
    }
    // Can only be asked here, once the driver or the file has supplied the description.
    if (!adi_capability(30, 4)) fatal_error("ADI driver doesn't support AUI");
    // On a normal start adi_enter_graphics has not run yet; with the flag set, its next call skips
    // request 19.
    adi_state.graphics_entered = true;
    send_23();
}

// Signed values travel as their 16-bit pattern, so a driver colour of -3 is sent as 0xFFFD.
void adi_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    send_words({5, static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), static_cast<uint16_t>(x2),
                static_cast<uint16_t>(y2), static_cast<uint16_t>(colour), 2, 0});
}

void adi_fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    send_words({27, static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), static_cast<uint16_t>(x2),
                static_cast<uint16_t>(y2), static_cast<uint16_t>(colour)});
}

void adi_text(int column, int row, int highlight, const char* text, int16_t background,
              int16_t foreground) {
    // The request carries the address of the text, not its characters, so the string must stay
    // valid during the call.
    const irq::FarAddress at = irq::far_address(text);
    send_words({31, static_cast<uint16_t>(column), static_cast<uint16_t>(row),
                static_cast<uint16_t>(highlight ? 1 : 0), 0, at.offset, at.segment,
                static_cast<uint16_t>(background), static_cast<uint16_t>(foreground)});
}

void adi_ui_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    send_words({32, static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), static_cast<uint16_t>(x2),
                static_cast<uint16_t>(y2), static_cast<uint16_t>(colour), 2, 0});
}

void adi_save_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // There is one block and one buffer, so an area still held is put back before the new one
    // overwrites them.
    if (adi_state.area_held || adi_state.area_block[9] != 0) adi_restore_area();
    uint32_t size = 0;
    if (adi_capability(30, 5)) {
        uint16_t ask[7] = {28,
                           static_cast<uint16_t>(x1),
                           static_cast<uint16_t>(y1),
                           static_cast<uint16_t>(x2),
                           static_cast<uint16_t>(y2),
                           0,
                           0};
        uint8_t block[14];
        for (int i = 0; i < 7; ++i) put_le_u16(block + i * 2, ask[i]);
        adi_send(block, 14);
        // The driver's answer is in words 5 and 6, low half first: 0x2000 and 0x0001 give 0x12000,
        // or 73728 bytes. Without capability bit 5 the size stays 0 and request 29 goes out
        // without a buffer of ours.
        size = le_u16(block + 10) | static_cast<uint32_t>(le_u16(block + 12)) << 16;
    }
    irq::FarAddress buffer;
    if (size > 0) {
        try {
            adi_state.area_buffer.assign(size, 0);
        } catch (const std::bad_alloc&) {
            fatal_out_of_memory();
        }
        // Taken only after assign, which may move the vector's storage.
        buffer = irq::far_address(adi_state.area_buffer.data());
    }
    uint16_t* b = adi_state.area_block;
    const uint16_t state_word = b[9];
    put_word(b, 0, 29);
    put_word(b, 1, x1);
    put_word(b, 2, y1);
    put_word(b, 3, x2);
    put_word(b, 4, y2);
    put_word(b, 5, buffer.offset);
    put_word(b, 6, buffer.segment);
    put_word(b, 7, static_cast<int>(size & 0xFFFF));
    put_word(b, 8, static_cast<int>(size >> 16));
    b[9] = state_word;
    b[10] = b[11] = 0;
    uint8_t block[24];
    for (int i = 0; i < 12; ++i) put_le_u16(block + i * 2, b[i]);
    adi_send(block, 24);
    // Byte 18 is word 9. It is kept because request 30 has to hand it back with the same corners
    // and size.
    b[9] = le_u16(block + 18);  // the driver's state word
    adi_state.area_held = true;
}

void adi_restore_area() {
    if (!adi_state.area_held) return;
    uint16_t* b = adi_state.area_block;
    // The block of the save is used again with only the request number changed; the buffer's
    // address is worked out anew if there is a buffer.
    put_word(b, 0, 30);
    if (!adi_state.area_buffer.empty())
        b[5] = irq::far_address(adi_state.area_buffer.data()).offset,
        b[6] = irq::far_address(adi_state.area_buffer.data()).segment;
    uint8_t block[24];
    for (int i = 0; i < 12; ++i) put_le_u16(block + i * 2, b[i]);
    adi_send(block, 24);
    adi_state.area_buffer.clear();
    // clear alone would keep the memory allocated, and a saved area can be large.
    adi_state.area_buffer.shrink_to_fit();
    b[9] = 0;
    adi_state.area_held = false;
}

void adi_show_pointer(int16_t x, int16_t y) {
    if (!adi_capability(30, 7)) return;
    static const uint16_t TABLE[16] = {0x0503, 0x0401, 0x0105, 0x0404, 0x0301, 0x0004,
                                       0x0004, 0x0402, 0x0206, 0x0104, 0x0401, 0x0001,
                                       0x0105, 0x0600, 0x0201, 0x0108};
    // Static, so the address given to the driver stays valid after the return. Its 34 words are
    // two zeros, sixteen of 0xFFFF and the sixteen of TABLE.
    static uint8_t description[68];
    for (int i = 0; i < 34; ++i)
        put_le_u16(description + i * 2, i < 2 ? 0 : i < 18 ? 0xFFFF : TABLE[i - 18]);
    const irq::FarAddress d = irq::far_address(description);
    send_words({33, static_cast<uint16_t>(x), static_cast<uint16_t>(y), d.offset, d.segment});
}

void adi_hide_pointer() {
    if (adi_capability(30, 7)) send_words({34});
}

void adi_enter_graphics() {
    adi_state.pointer_on = false;  // the screen is cleared under it
    if (!adi_state.graphics_entered) {
        send_words({19, 0});
        send_23();
        adi_state.graphics_entered = true;
    }
    // A session started by this program lets request 3 prepare the screen; inside AutoCAD only a
    // rectangle is filled with colour 0.
    if (!adi_state.started_from_acad) {
        send_words({3, 0, 0});
        return;
    }
    const int line2 = 2 * text_line_height();
    // The fill starts two text lines up from the bottom. With a line height of 16, a word 10 of
    // 479 and no word 56, it runs from y 32 to 32 + 479 + 1 = 512.
    const int y2 = adi_word(56) != 0 ? adi_word(56) : line2 + adi_word(10) + 1;
    adi_fill_rect(0, static_cast<int16_t>(line2), static_cast<int16_t>(adi_word(8)),
                  static_cast<int16_t>(y2), 0);
}

void adi_leave_graphics() {
    if (adi_capability(20, 2)) {
        send_words({18});
        send_23();
    }
    // Cleared even when the driver lacks request 18, so the next adi_enter_graphics sends request
    // 19 again.
    adi_state.graphics_entered = false;
}

void adi_close() {
    if (!adi_state.packet_entry_known) return;
    adi_leave_graphics();
    // Inside AutoCAD adi_open never sent the initialization packet, so the closing request is left
    // out too.
    if (!adi_state.started_from_acad) send_words({2});
}

AdiSetUp adi_query_parameters(int interrupt, uint16_t options, uint8_t* packet) {
    if (!irq::get_vector(interrupt)) return AdiSetUp::not_found;
    // The packet stays untouched when no driver is found; after a refusal it holds just the three
    // words set here.
    std::memset(packet, 0, INIT_PACKET_SIZE);
    put_le_u16(packet + 0, 1);
    put_le_u16(packet + 4, options);
    put_le_u16(packet + 6, 6);
    irq::Registers regs;
    regs.ax = 1;
    regs.bx = options;
    regs.cx = 6;
    irq::call(interrupt, regs);
    if (regs.ax == 0) return AdiSetUp::refused;
    if (regs.bx != 0) return AdiSetUp::no_packet;
    const irq::FarAddress entry{regs.cx, regs.dx};
    // Up to 58 bytes are handed over, so the caller's packet must have the full INIT_PACKET_SIZE.
    irq::far_call(entry, packet, regs.ax < 2 ? 56 : 58);
    uint8_t request[2];
    put_le_u16(request, 18);
    irq::far_call(entry, request, 2);
    put_le_u16(request, 2);
    irq::far_call(entry, request, 2);
    return AdiSetUp::done;
}

}  // namespace virda
