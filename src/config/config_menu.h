#pragma once
// The configuration menu: the display, the input device and the operating environment are
// chosen on full-screen text menus drawn through the BIOS video services, and saved in
// VIRDADEV.CFG. Every way out of the menu ends the program with status 9.
#include <cstdint>

namespace virda {

constexpr int CONFIG_EXIT_STATUS = 9;

// Menu attributes for a colour adapter and for a monochrome one.
constexpr uint8_t CONFIG_BACKGROUND_COLOUR = 0x17, CONFIG_LABEL_COLOUR = 0x1F,
                  CONFIG_BAR_COLOUR = 0x70;
constexpr uint8_t CONFIG_BACKGROUND_MONO = 0x07, CONFIG_LABEL_MONO = 0x0F, CONFIG_BAR_MONO = 0x70;

struct ConfigMenuState {
    const char* program_path = "";
    char mode_digit = '1';      // '0': "/RECONFIG"; '1': no configuration file was read
    char variant_letter = 'B';  // 'A' in virdaadi: the [A] command is offered
    uint8_t config_background = CONFIG_BACKGROUND_COLOUR;
    uint8_t config_label = CONFIG_LABEL_COLOUR;
    uint8_t config_bar = CONFIG_BAR_COLOUR;
    bool display_chosen = false;      // the dark-vectors question is due on the next pass
    bool adi_config_pending = false;  // virdaadi: the ADI driver is to be set up on saving
};

extern ConfigMenuState config_menu_state;
void reset_config_menu_state();

// Entry from start-up: reads the device catalogue, sets the defaults, reads VIRDADEV.CFG
// or writes the plot and print files, picks the colours and runs the menu. Never returns.
[[noreturn]] void configure(const char* program_path, char mode_digit, char variant_letter);

// Reads VIRDADEV.CFG over the settings when it opens (1), a damaged one too (as far as it
// goes); when there is none, writes the four plot and print files (0).
int load_or_create_config();

// The colours by the BIOS equipment word (bits 4-5 both set: monochrome adapter).
void choose_menu_colours();

// The menu loop; ends the program with status 9 on Esc and after [S].
[[noreturn]] void configuration_menu();

// Clears the screen, prints a line break and the text, and ends with status 9.
[[noreturn]] void end_configuration(const char* text);

// ---- Drawing on the text screen (page 0, 0-based rows and columns) ----------------------

void menu_clear_screen();
// A one-row bar of the attribute from one column to another (clipped to the screen).
void menu_bar(int row, int from_column, int to_column, uint8_t attribute);
// Text by teletype from the cursor placed at row, column: it takes the cells' attributes.
void menu_write(int row, int column, const char* text);
// The text centred on the row, on a label bar one column wider on each side.
void menu_centre_label(int row, const char* text);
// The double-line frame from column 1, row 1 to column 78, row 23, with the divider across
// row 3 when asked.
void menu_frame(bool divider);

}  // namespace virda
