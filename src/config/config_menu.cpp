/*
 * Runs the configuration session from loading the files to ending the program. configure() fills
 * the global config_state, device_catalogue and config_menu_state, then enters a loop that redraws
 * the whole screen on each pass, reads one key and hands over to a list, a question screen or the
 * saving step. Choices change config_state in memory and reach VIRDADEV.CFG through
 * save_configuration(). Drawing goes through the BIOS in two steps, first a bar that sets the
 * attributes of the cells, then teletype text that takes them over, so a bar has to come before
 * its text.
 */
#include "config/config_menu.h"

#include <cstdio>
#include <cstring>

#include "config/adi_config.h"
#include "config/config_file.h"
#include "config/device_catalogue.h"
#include "config/device_list.h"
#include "config/environment_screen.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/program.h"
#include "services/messages.h"
#include "services/shell_state.h"

namespace virda {

ConfigMenuState config_menu_state;

void reset_config_menu_state() {
    config_menu_state = ConfigMenuState{};
}

namespace {

constexpr int LAST_ROW = bios::TEXT_ROWS - 1, LAST_COLUMN = bios::TEXT_COLUMNS - 1;

// Teletype output moves the cursor on, so the position is set anew for each character.
void put_char(int row, int column, uint8_t ch) {
    bios::set_cursor_position(row, column);
    bios::teletype(ch);
}

// The low byte of a BIOS key is its character; 'd' (0x64) becomes 'D' (0x44), and anything outside
// a-z is returned unchanged.
int upper_char(uint16_t key) {
    int ch = key & 0xFF;
    return ch >= 'a' && ch <= 'z' ? ch - ('a' - 'A') : ch;
}

// The index of the record with this id among the records before the terminating one; the
// terminating index (the record count) when none has it.
int find_index(const DeviceRecord* table, int capacity, int16_t id) {
    int count = device_record_count(table, capacity);
    for (int i = 0; i < count; ++i)
        if (table[i].device_id == id) return i;
    // For a full table this equals the capacity and is no valid index, which is why callers go
    // through record_at().
    return count;
}

// The record at index; none past a full table, which has no terminating record.
const DeviceRecord* record_at(const DeviceRecord* table, int capacity, int index) {
    return index < capacity ? &table[index] : nullptr;
}

// A record with colours 16 at 640 by 480 gives "NAME, 640x480 16 color"; snprintf cuts a longer
// text to the buffer.
void describe_display(const DeviceRecord* record, char* out, size_t size) {
    if (!record || record->device_id == 0 || record->colours < 0) {
        // Nothing chosen, an id the catalogue lacks, or a record without figures.
        std::snprintf(out, size, "%s", record ? record->device_name : "");
    } else if (record->colours == 0) {
        std::snprintf(out, size, "%s, %dx%d monochrome", record->device_name, record->x_resolution,
                      record->y_resolution);
    } else {
        std::snprintf(out, size, "%s, %dx%d %d color", record->device_name, record->x_resolution,
                      record->y_resolution, record->colours);
    }
}

// A setting's text at column 28 on a label bar.
void show_setting(int row, const char* label, const char* value) {
    const ConfigMenuState& st = config_menu_state;
    menu_write(row, 4, label);
    // The bar ends one column past the text: ten characters fill columns 28 to 37 and the bar
    // reaches 38. An empty value still shows a one-cell bar.
    menu_bar(row, 28, 28 + static_cast<int>(std::strlen(value)), st.config_label);
    menu_write(row, 28, value);
}

// A command line with a label bar over its key; returns the next command's row.
int show_command(int row, const char* text, int bar_end) {
    menu_bar(row, 4, bar_end, config_menu_state.config_label);
    menu_write(row, 4, text);
    return row + 2;
}

void draw_main_menu(const DeviceRecord* display, const DeviceRecord* input) {
    const ConfigMenuState& st = config_menu_state;
    menu_frame(true);
    menu_centre_label(0, "Virda! v5.0");
    menu_centre_label(2, "Configuration Menu");

    char text[96];
    describe_display(display, text, sizeof text);
    show_setting(5, "Primary Display Device:", text);
    show_setting(7, "Input Device or Mouse :", input ? input->device_name : "");

    // Each command takes its row from the one before, so the optional [A] line pushes the rest
    // down by two: the choice line lands on row 20 without it and on row 22 with it, the last row
    // inside the frame.
    int row = show_command(10, "[D]    -> Configure primary video display.", 7);
    if (st.variant_letter == 'A')
        row = show_command(row, "[A]    -> Configure ADI display driver.", 7);
    row = show_command(row, "[I]    -> Configure input device.", 7);
    row = show_command(row, "[E]    -> Configure operating environment.", 7);
    row = show_command(row, "[ESC]  -> Discard configuration changes.", 9);
    row = show_command(row, "[S]    -> Save current configuration.", 7);
    menu_write(row, 4, "Choice ?   [ ]");
    // The blank between the brackets is character 12 of the prompt, which starts at column 4,
    // hence column 16.
    bios::set_cursor_position(row, 16);
}

void ask_dark_vectors() {
    const ConfigMenuState& st = config_menu_state;
    menu_bar(3, 9, 69, st.config_label);
    menu_write(3, 9, "Do you want dark vectors on a light background? ");
    con::textattr(st.config_label);  // the echo is written in the console's attribute
    // The answer goes straight into the settings in memory; Esc in the main menu still discards
    // it.
    config_state.device.dark_on_light = static_cast<uint8_t>(ask_yes(1));
}

void save_configuration() {
    menu_clear_screen();
    // virdaadi sets up its ADI display driver first; a failure there ends the program and
    // VIRDADEV.CFG is left as it was.
    if (config_menu_state.adi_config_pending) {
        set_up_adi_display(config_state.device.adi_interrupt, config_state.device.adi_options);
        write_adi_parameters();
    }
    // The display table is passed so that the stored display class follows from the chosen record;
    // without a table it would be 2 for every display.
    if (!write_config(device_catalogue.displays, DISPLAY_TABLE_SIZE)) {
        char text[128];
        std::snprintf(text, sizeof text, "Error creating cfg\nVIRDADEV.CFG: %s",
                      dos::last_error_reason());
        // Does not return, so the closing message below is reached only after a successful write.
        end_configuration(text);
    }
    end_configuration("Restart Virda!");
}

}  // namespace

void menu_clear_screen() {
    // A BIOS scroll by 0 lines blanks the whole window and gives its cells the attribute, which
    // later teletype text keeps.
    bios::scroll_up(0, config_menu_state.config_background, 0, 0, LAST_ROW, LAST_COLUMN);
    bios::set_cursor_position(0, 0);
}

void menu_bar(int row, int from_column, int to_column, uint8_t attribute) {
    if (from_column < 0) from_column = 0;
    if (to_column > LAST_COLUMN) to_column = LAST_COLUMN;
    // Checked after clipping, so a bar that lies wholly off the screen draws nothing.
    if (row < 0 || row > LAST_ROW || from_column > to_column) return;
    bios::scroll_up(0, attribute, row, from_column, row, to_column);
}

void menu_write(int row, int column, const char* text) {
    // Never into the last cell of the screen, where teletype output would scroll it.
    int room = (row == LAST_ROW ? LAST_COLUMN : bios::TEXT_COLUMNS) - column;
    // Text that does not fit is cut, not wrapped: on an 80-column screen, text from column 9 has
    // room for 71 characters, but for 70 on the bottom row.
    bios::set_cursor_position(row, column);
    for (int i = 0; text[i] && i < room; ++i) bios::teletype(static_cast<uint8_t>(text[i]));
}

void menu_centre_label(int row, const char* text) {
    int length = static_cast<int>(std::strlen(text));
    // "Virda! v5.0" has 11 characters, so on 80 columns it starts at (80 - 11) / 2 = 34 and its
    // bar covers columns 33 to 45.
    int column = (bios::TEXT_COLUMNS - length) / 2;
    menu_bar(row, column - 1, column + length, config_menu_state.config_label);
    menu_write(row, column, text);
}

void menu_frame(bool divider) {
    constexpr int LEFT = 1, RIGHT = 78, TOP = 1, BOTTOM = 23;
    // The codes are the double-line box characters of the PC character set: four corners first,
    // then the horizontal and vertical edges between them.
    put_char(TOP, LEFT, 0xC9);
    put_char(TOP, RIGHT, 0xBB);
    put_char(BOTTOM, LEFT, 0xC8);
    put_char(BOTTOM, RIGHT, 0xBC);
    for (int c = LEFT + 1; c < RIGHT; ++c) {
        put_char(TOP, c, 0xCD);
        put_char(BOTTOM, c, 0xCD);
    }
    for (int r = TOP + 1; r < BOTTOM; ++r) {
        put_char(r, LEFT, 0xBA);
        put_char(r, RIGHT, 0xBA);
    }
    // Must follow the side edges, since its two end pieces replace the plain verticals already
    // drawn on row 3.
    if (divider) {
        put_char(3, LEFT, 0xCC);
        for (int c = LEFT + 1; c < RIGHT; ++c) put_char(3, c, 0xCD);
        put_char(3, RIGHT, 0xB9);
    }
}

void choose_menu_colours() {
    ConfigMenuState& st = config_menu_state;
    // Both bits have to be set: 0x20, the 80-column colour setting, leaves 0x20 after the mask and
    // selects the colour attributes.
    bool monochrome = (bios::equipment_word() & 0x30) == 0x30;
    st.config_background = monochrome ? CONFIG_BACKGROUND_MONO : CONFIG_BACKGROUND_COLOUR;
    st.config_label = monochrome ? CONFIG_LABEL_MONO : CONFIG_LABEL_COLOUR;
    st.config_bar = monochrome ? CONFIG_BAR_MONO : CONFIG_BAR_COLOUR;
}

int load_or_create_config() {
    char path[PROGRAM_FILE_PATH_SIZE];
    program_file_path(path, "VIRDADEV.CFG");
    dos::Stream* file = nullptr;
    switch (open_config_file(path, &file)) {
        // No stream was opened, so there is none to close. VIRDADEV.CFG itself is not created
        // here; that waits for [S].
        case ConfigFileState::missing:
            write_plot_print_files();
            return 0;
        case ConfigFileState::damaged:  // the menu is its repair: what it holds is shown
        case ConfigFileState::readable:
            break;
    }
    // Fields beyond the end of a short file keep their present values, so set_defaults() has to
    // run before this function.
    read_config(file);
    dos::fclose(file);
    return 1;
}

void end_configuration(const char* text) {
    // Clears to light grey on black instead of the menu's background, so the screen is left in
    // plain colours for DOS.
    bios::scroll_up(0, 0x07, 0, 0, LAST_ROW, LAST_COLUMN);
    bios::set_cursor_position(0, 0);
    con::textattr(7);
    // Passed as an argument, not as the format, so a percent sign in a file name or reason prints
    // as it stands.
    platform::std_printf("\n%s", text);
    platform::exit_program(CONFIG_EXIT_STATUS);
}

void configuration_menu() {
    ConfigMenuState& st = config_menu_state;
    DeviceConfig& c = config_state.device;
    DeviceCatalogue& cat = device_catalogue;
    for (;;) {
        // Looked up again on every pass, because the key handled on the previous one may have
        // changed the ids.
        int display_index = find_index(cat.displays, DISPLAY_TABLE_SIZE, c.display_device);
        // Turns a stored pointer kind back into its catalogue id so that the lookup below can find
        // it: kind 1 gives 1 - 99 = -98, the digitizer. Kind 0 with device 0 is left alone and
        // matches no record.
        if (c.input_device == 0 && c.pointer_kind != 0)
            c.input_device = static_cast<int16_t>(c.pointer_kind + INPUT_ID_KIT_MOUSE);
        int input_index = find_index(cat.inputs, INPUT_TABLE_SIZE, c.input_device);

        menu_clear_screen();
        // Set by [D] on the previous pass. It is cleared before asking, so the question appears
        // once for each display chosen, on a screen of its own.
        if (st.display_chosen) {
            st.display_chosen = false;
            ask_dark_vectors();
            menu_clear_screen();
        }
        draw_main_menu(record_at(cat.displays, DISPLAY_TABLE_SIZE, display_index),
                       record_at(cat.inputs, INPUT_TABLE_SIZE, input_index));

        int key = upper_char(bios::read_key());
        // Leaves without calling write_config(), so the settings changed in the menu are lost.
        if (key == bios::CHAR_ESC) end_configuration("Restart Virda!");
        if (key == 'D') {
            // The index may be the record count when the id is not in the catalogue; the list then
            // starts on its first record.
            int chosen = select_device(cat.displays, display_index, false);
            if (chosen != SELECT_CANCELLED) {
                // The list returns an index below the record count, so the terminating record with
                // id 0 cannot be stored here.
                c.display_device = cat.displays[chosen].device_id;
                st.display_chosen = true;
            }
        } else if (key == 'I') {
            int chosen = select_device(cat.inputs, input_index, true);
            if (chosen != SELECT_CANCELLED) c.input_device = cat.inputs[chosen].device_id;
        } else if (key == 'E') {
            configure_environment();
        } else if (key == 'A' && st.variant_letter == 'A') {
            // The letter is tested again because the key can be pressed even when the command is
            // not shown; a key without a command just redraws the menu.
            configure_adi_display();
        } else if (key == 'S') {
            save_configuration();
        }
    }
}

void configure(const char* program_path, char mode_digit, char variant_letter) {
    ConfigMenuState& st = config_menu_state;
    // Comes first, as it would wipe the fields set below.
    reset_config_menu_state();
    // Keeps the pointer, not a copy, so the caller's string has to outlive the menu.
    st.program_path = program_path;
    st.mode_digit = mode_digit;
    st.variant_letter = variant_letter;
    // Set here only for variant 'A' without a configuration file; with mode '0' the flag starts
    // out false.
    st.adi_config_pending = variant_letter == 'A' && mode_digit == '1';
    // A missing catalogue ends the program at this point, before load_or_create_config() can write
    // the plot and print files.
    read_device_catalogue(program_path);
    set_defaults();
    load_or_create_config();
    // Has to precede the menu, whose drawing reads the three attributes from the state.
    choose_menu_colours();
    configuration_menu();
}

}  // namespace virda
