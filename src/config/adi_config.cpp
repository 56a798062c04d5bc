/*
 * Asks for the ADI options and interrupt, has the driver fill in its init packet, and saves that
 * packet to disk. The answers go straight into config_state.device, and a pending flag records
 * that the screen was completed. The packet is shared through adi_state.init_packet, so
 * set_up_adi_display must succeed before write_adi_parameters has a description to write. Failures
 * in those two steps end the program with status 1, so neither reports an error to its caller.
 */
#include "config/adi_config.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "config/config_menu.h"
#include "config/device_config.h"
#include "display/adi/adi_display.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/program.h"
#include "services/messages.h"

namespace virda {

namespace {

// The field begins right after its prompt: column 9 plus the prompt's 33 characters is 42.
constexpr int QUESTION_COLUMN = 9, BAR_END = 69, FIELD_COLUMN = 42, FIELD_ROW = 9;

bool ask(int row, const char* text) {
    menu_bar(row, QUESTION_COLUMN, BAR_END, config_menu_state.config_label);
    menu_write(row, QUESTION_COLUMN, text);
    con::textattr(config_menu_state.config_label);
    return ask_yes(1) != 0;
}

// Up to two characters at the field, upper-cased as typed; Enter ends, Backspace erases.
void read_field(char* out) {
    int n = 0;
    out[0] = '\0';
    bios::set_cursor_position(FIELD_ROW, FIELD_COLUMN);
    for (;;) {
        const uint16_t key = bios::read_key();
        // Only the low byte, the character, is used; keys without one give 0 and fall to the range
        // check below.
        const int ch = key & 0xFF;
        if (ch == bios::CHAR_ENTER) return;
        if (ch == bios::CHAR_BACKSPACE) {
            if (n == 0) continue;
            out[--n] = '\0';
            bios::set_cursor_position(FIELD_ROW, FIELD_COLUMN + n);
            // The blank wipes the erased character but moves the cursor on, so the cursor is set
            // back again.
            bios::teletype(' ');
            bios::set_cursor_position(FIELD_ROW, FIELD_COLUMN + n);
            continue;
        }
        // A third character is ignored, so out needs just 3 bytes, while Enter and Backspace still
        // work on a full field.
        if (ch < 0x20 || ch > 0x7E || n == 2) continue;
        out[n++] = static_cast<char>(std::toupper(ch));
        out[n] = '\0';
        bios::teletype(static_cast<uint8_t>(out[n - 1]));
    }
}

void clear_field() {
    menu_bar(FIELD_ROW, FIELD_COLUMN, FIELD_COLUMN + 1, config_menu_state.config_label);
}

// The switch in set_up_adi_display relies on this never returning: its failure cases have no
// break.
[[noreturn]] void end_with(const char* text, bool wait) {
    con::textattr(7);
    platform::std_printf("%s", text);
    if (wait) bios::read_key();
    platform::exit_program(1);
}

}  // namespace

// "7a" gives 122, "" gives 0, and "7" or "G1" gives -1. The length and both digits are checked
// first because sscanf would accept a single digit.
int parse_adi_interrupt(const char* typed) {
    if (!typed[0]) return 0;
    if (std::strlen(typed) != 2 || !std::isxdigit(static_cast<unsigned char>(typed[0])) ||
        !std::isxdigit(static_cast<unsigned char>(typed[1])))
        return -1;
    int v = 0;
    std::sscanf(typed, "%2x", &v);
    return v;
}

void configure_adi_display() {
    DeviceConfig& c = config_state.device;
    menu_clear_screen();
    menu_frame(false);
    menu_centre_label(0, "Configure ADI Display Driver");
    // Each answer sets or clears its own bit and leaves the other bits of adi_options alone; yes
    // to both questions sets the low two bits to 3.
    if (ask(5, "Is your AutoCAD screen menu active? "))
        c.adi_options |= 0x0002;
    else
        c.adi_options &= ~0x0002;
    if (ask(7, "Is your AutoCAD command prompt active? "))
        c.adi_options |= 0x0001;
    else
        c.adi_options &= ~0x0001;
    menu_bar(FIELD_ROW, QUESTION_COLUMN, BAR_END, config_menu_state.config_label);
    menu_write(FIELD_ROW, QUESTION_COLUMN, "Hexadecimal interrupt code <7A>: ");
    for (;;) {
        char typed[3];
        read_field(typed);
        const int v = parse_adi_interrupt(typed);
        // A rejected entry is wiped from the screen and read again, so the loop ends only with a
        // usable answer.
        if (v < 0) {
            clear_field();
            continue;
        }
        // Zero means no new number, so the stored interrupt stays.
        if (v != 0) c.adi_interrupt = static_cast<uint16_t>(v);
        if (!typed[0]) {
            // The number kept is shown in the field.
            char shown[8];
            // The mask keeps the text to the two digits the field has room for.
            std::snprintf(shown, sizeof shown, "%02X", c.adi_interrupt & 0xFF);
            menu_write(FIELD_ROW, FIELD_COLUMN, shown);
        }
        break;
    }
    static const char PRESS[] = "Press a key...";
    menu_write(22, (bios::TEXT_COLUMNS - static_cast<int>(std::strlen(PRESS))) / 2, PRESS);
    bios::read_key();
    // Set only after all questions are answered and the last key is pressed.
    config_menu_state.adi_config_pending = true;
}

// Returning means that the driver has filled adi_state.init_packet.
void set_up_adi_display(int interrupt, uint16_t options) {
    char text[96];
    switch (adi_query_parameters(interrupt, options, adi_state.init_packet)) {
        case AdiSetUp::done:
            return;
        case AdiSetUp::not_found:
            std::snprintf(text, sizeof text, "\n ADI display driver not found at interrupt 0x%X ",
                          interrupt);
            end_with(text, true);
        case AdiSetUp::refused:
            end_with("\nUnsuccessful ADI initialization", false);
        case AdiSetUp::no_packet:
            end_with(
                "\nThe ADI driver does not support the packet interface."
                "\nRequest a newer driver (if available) from the graphics card manufacturer.",
                true);
    }
}

void write_adi_parameters() {
    char path[PROGRAM_FILE_PATH_SIZE];
    program_file_path(path, "VIRDAADI.PRM");
    if (dos::replace_file(path, adi_state.init_packet, INIT_PACKET_SIZE) != dos::OK)
        end_with("\nError creating VIRDAADI.PRM", false);
}

}  // namespace virda
