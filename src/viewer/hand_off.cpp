/*
 * Ends the program and leaves a script holding the chosen menu option and, for options 2 to 4, the
 * drawing's path. The script is opened before the viewer is touched, so that a failed open can
 * still return to the caller with the drawing and screen as they were. Once it is open, each path
 * ends in exit_program, with status 0 when the script was written and 1 when it was not.
 */
#include "viewer/hand_off.h"

#include <cstdio>
#include <cstring>

#include "catalogue/catalogue.h"
#include "dwg/drawing.h"
#include "geometry/viewport.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/key_codes.h"
#include "platform/program.h"
#include "services/messages.h"
#include "viewer/slide.h"
#include "viewer/viewer_screen.h"

namespace virda {

namespace {

using namespace bios::key_codes;

// The option typed at the prompt: Enter is the default, 2; other keys beep, unechoed.
int read_option() {
    for (;;) {
        const uint16_t key = bios::read_key();
        const int ch = key & 0xFF;
        // Enter is compared as a whole key code, whereas a digit counts by its character byte
        // alone.
        if (key == KEY_ENTER) return 2;
        if (ch >= '1' && ch <= '4') return ch - '0';
        beep();
    }
}

}  // namespace

// Joins directory and name, the name cut at its first dot. A directory longer than three
// characters gets a backslash after it: "C:\DWG" and "PLAN.DWG" give "C:\DWG\PLAN". A root such as
// "C:\" already ends in one and gives "C:\PLAN".
void hand_off_path(const char* directory, const char* name, char* out, int size) {
    char bare[dos::NAME_SIZE] = "";
    std::snprintf(bare, sizeof bare, "%s", name);
    if (char* dot = std::strchr(bare, '.')) *dot = '\0';
    std::snprintf(out, static_cast<size_t>(size), "%s%s%s", directory,
                  std::strlen(directory) > 3 ? "\\" : "", bare);
}

void hand_off_to_autocad(const char* name, int from_viewer) {
    dos::Stream* script = open_shared(HAND_OFF_SCRIPT, "wt");
    if (!script) {
        message_pair("No more file", "handles available");
        return;
    }
    char directory[FULL_PATH_SIZE] = "";
    if (from_viewer) {
        // The directory is copied while the viewport still describes the open file, before
        // anything is closed.
        std::snprintf(directory, sizeof directory, "%s", viewport_now().directory);
        close_drawing();
        close_slide();
        leave_viewer_screen();
    } else {
        make_full_path(directory, "", false);
    }
    restore_text_screen();
    char path[HAND_OFF_PATH_SIZE];
    hand_off_path(directory, name, path, sizeof path);

    con::gotoxy(1, 5);
    platform::std_printf("Current drawing: %s\n", path);
    char stars[80];
    std::memset(stars, '*', 79);
    stars[79] = '\0';
    platform::std_puts(stars);
    platform::std_puts("\n\nRun AutoCAD and:");
    platform::std_puts("\n\n\t1) Start a new drawing");
    platform::std_puts("\n\t2) Edit the current drawing");
    platform::std_puts("\n\t3) Plot the current drawing");
    platform::std_puts("\n\t4) Printer plot the current drawing\n\n");
    platform::std_puts("Option <2>: ");
    // Keys typed ahead would otherwise answer the prompt before the user has read it.
    flush_keyboard();
    const int option = read_option();

    // A script cut short by a full disk would start AutoCAD on the wrong thing: it goes, and
    // the user is told instead of being sent to the batch file.
    bool written = dos::fprintf(script, "%d\n", option) > 0;
    // The call stands to the left of "&& written" here and in the next two steps, so that each one
    // runs even after an earlier failure. That way the stream is closed in every case, before the
    // script is removed below. Option 1 writes no path, as a new drawing does not use the current
    // one.
    if (option != 1) written = dos::fprintf(script, "%s\n", path) > 0 && written;
    written = dos::fflush(script) == 0 && !dos::ferror(script) && written;
    written = dos::fclose(script) == 0 && written;
    if (!written) {
        dos::remove(HAND_OFF_SCRIPT);
        message_pair("Unable to write", HAND_OFF_SCRIPT);
        restore_text_screen();
        platform::exit_program(1);
    }
    if (platform::variant() == platform::Variant::virdaadi) {
        platform::std_puts("\nRun VIRDAAB.BAT instead of VIRDAADI.EXE for automatic");
        platform::std_puts("\nloading of drawings.");
    } else {
        platform::std_puts("\n\nRun VIRDAB.BAT instead of VIRDA.EXE for automatic");
        platform::std_puts("\nloading of drawing.");
    }
    platform::exit_program(0);
}

}  // namespace virda
