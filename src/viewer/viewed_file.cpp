// The in-view file commands and display options: questions on the menu bar, answers typed
// there, the catalogue kept in step, the viewports consistent with the changed file.
#include "viewer/viewed_file.h"

#include <cstdio>
#include <cstring>

#include "catalogue/file_ops.h"
#include "config/device_config.h"
#include "display/display_ops.h"
#include "dwg/colours.h"
#include "dwg/drawing.h"
#include "geometry/viewport.h"
#include "platform/bios.h"
#include "platform/host_link.h"
#include "render/render_state.h"
#include "services/line_editor.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "viewer/frames.h"
#include "viewer/menu_bar.h"
#include "viewer/viewer_state.h"

namespace virda {

namespace {

// Where the questions start on the bar: in virdaadi's text row, its column 1.
int question_x() {
    // A pixel position in both cases; ask and option_question start their text here.
    return viewer_screen.adi ? viewer_screen.cell_width : 5;
}
enum {
    // The values are the item numbers run_utility_item is called with, running from 2 to 8, so a
    // new entry in the middle would renumber those after it.
    ITEM_COPY = 2,
    ITEM_DELETE,
    ITEM_RENAME,
    ITEM_ARC_RES,
    ITEM_LINETYPES,
    ITEM_SHX,
    ITEM_FILLS
};

// Written by close_viewed_file and used by reopen_viewed_file. There is just one, so a close must
// be matched by its reopen before another file is closed.
long remembered_position = 0;
// Set by ask and read by prompt_line, so ask has to run before typed_answer.
int16_t answer_x = 0;

// The line being typed, on the bar after the question.
void prompt_line(const char* text) {
    draw_menu_label(text, answer_x);
}

// The question on the bar; the answer's place after it.
void ask(const char* question) {
    draw_menu_label(question, static_cast<int16_t>(question_x()));
    // Taken from the pen after the label is drawn, which makes the gap follow the length of the
    // question.
    answer_x = static_cast<int16_t>(display_ops.pen_x() + 10);
}

// Puts prompt_line in place only while the answer is typed, so that later input does not land on
// the bar. Callers take a result of 0 as giving up.
int typed_answer(char* buffer, int max_length, bool path_mode) {
    set_prompt_line(prompt_line);
    const int n = input_line(buffer, max_length, 0, 0, path_mode, false);
    set_prompt_line(nullptr);
    return n;
}

// Restores what the questions and answers have written over.
void bar_again() {
    redraw_menu_bar();
    show_status(false);
}

// Name and directory must both match exactly, upper and lower case included.
bool same_file(const Viewport& a, const Viewport& b) {
    return std::strcmp(a.file_name, b.file_name) == 0 && std::strcmp(a.directory, b.directory) == 0;
}

// Empties one viewport on the screen and in its record. The drawing port stays current with its
// clipping set to this viewport, so the last one erased decides the clipping left behind.
void erase(Viewport& vp) {
    display_ops.set_port(viewer_screen.drawing_port);
    Rect r;
    display_ops.set_rect(&r, static_cast<int16_t>(vp.clip_left), static_cast<int16_t>(vp.clip_top),
                         static_cast<int16_t>(vp.clip_right), static_cast<int16_t>(vp.clip_bottom));
    display_ops.clip_rect(&r);
    display_ops.clear_rect(&r, default_pen_colour() == 0 ? 7 : 0);
    set_viewport_file(vp, "*NONE*");
    vp.content = CONTENT_NONE;
}

// The dot is part of the result: "A.DWG" gives ".DWG", and a name without a dot gives an empty
// string rather than null.
const char* extension_of(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot ? dot : "";
}

// A display setting flipped on Y: two texts on the bar, one key without echo.
bool option_question(const char* first, const char* second, int second_x, uint8_t& setting) {
    draw_menu_label(first, static_cast<int16_t>(question_x()));
    // virdaadi's questions start a column later, their second texts too (columns 9 and 11).
    if (viewer_screen.adi) second_x += viewer_screen.cell_width;
    // Only x is given by the caller; the row is the menu port's own pen row, so both texts stand
    // on one line.
    display_ops.move_to(static_cast<int16_t>(second_x),
                        display_ops.port_state(viewer_screen.menu_port).pen_y);
    display_ops.draw_string(second);
    // Keys typed ahead must not answer a question that has only just appeared.
    flush_keyboard();
    const int ch = bios::read_key() & 0xFF;
    // Any other key counts as no and leaves the setting as it was.
    if (ch != 'Y' && ch != 'y') return false;
    setting = setting ? 0 : 1;
    return true;
}

// The catalogue's operations act on current_dir and current_path: while one runs for the
// viewer they are those of the viewport's own directory (the FILES box may have loaded it
// from another), and afterwards what they were.
class InViewportDirectory {
  public:
    // Saves both values before changing either, so the early return for another drive or a path
    // without a colon still leaves the destructor something correct to restore.
    InViewportDirectory() : dir_(catalogue.current_dir) {
        std::memcpy(path_, shell.current_path, sizeof path_);
        const char* d = viewport_now().directory;
        // Drives count from 1 for A, so "C:" gives 3.
        if (d[0] - 'A' + 1 != shell.current_drive || d[1] != ':') return;
        if (DirEntry* e = find_dir_by_path(d)) catalogue.current_dir = e;
        // The drive is cut off: "C:\DWG" becomes "\DWG", and a bare "C:" becomes the root.
        std::snprintf(shell.current_path, sizeof shell.current_path, "%s", d[2] ? d + 2 : "\\");
    }
    // Runs on every way out of the enclosing block, early returns included, which is why the
    // callers contain no restoring code.
    ~InViewportDirectory() {
        catalogue.current_dir = dir_;
        std::memcpy(shell.current_path, path_, sizeof path_);
    }
    // A copy would restore the saved values a second time, possibly over newer ones.
    InViewportDirectory(const InViewportDirectory&) = delete;
    InViewportDirectory& operator=(const InViewportDirectory&) = delete;

  private:
    DirEntry* dir_;
    char path_[CURRENT_PATH_SIZE];
};

}  // namespace

// Shows the refusal itself, so callers simply return on false.
bool viewer_file_management_allowed() {
    if (config_state.device.file_management) return true;
    message_pair("File management", "functions disabled");
    return false;
}

// Does nothing when no drawing is open, and then the remembered position is still that of an
// earlier close.
void close_viewed_file() {
    if (!drawing.drawing_file) return;
    remembered_position = dos::ftell(drawing.drawing_file);
    dos::fclose(drawing.drawing_file);
    drawing.drawing_file = nullptr;
    drawing.drawing_handle = -1;
}

// Continues at the remembered position without reading the drawing again. On failure the viewport
// is marked as having no content, so callers need not do that.
bool reopen_viewed_file() {
    Viewport& vp = viewport_now();
    char path[dos::PATH_SIZE];
    // Stays null both when no path can be built and when the open fails, so one test covers the
    // two cases.
    dos::Stream* s = nullptr;
    if (viewport_path(vp, path, sizeof path)) s = open_shared(path, "rb");
    if (!s) {
        message_pair("Error re-opening", "file ptr link");
        vp.content = CONTENT_NONE;
        return false;
    }
    dos::fseek(s, remembered_position, 0);
    drawing.drawing_file = s;
    drawing.drawing_handle = dos::fileno(s);
    return true;
}

// Used when the file is gone or no longer the same kind: every viewport showing it is emptied, not
// just the current one.
void forget_viewed_file() {
    Viewport& now = viewport_now();
    const Viewport shown = now;
    for (int i = 0; i < viewport_count; ++i)
        if (i != current_viewport && same_file(viewports[i], shown)) erase(viewports[i]);
    // Erased after the others so that the clipping ends on the current viewport.
    erase(now);
    close_drawing();
    platform::shown_file(nullptr);
    show_status(false);
}

void copy_viewed_file() {
    if (!viewer_file_management_allowed()) return;
    // Longer names are cut off by snprintf in the question only; the copy itself uses the full
    // name.
    char question[58];
    std::snprintf(question, sizeof question, "Copy %s To:", viewport_now().file_name);
    ask(question);
    char destination[DESTINATION_SIZE];
    if (typed_answer(destination, 55, true) == 0) return;
    // The viewer holds its file: let go of it while it is read.
    close_viewed_file();
    // Lives to the end of the function, so the catalogue is put back only after the file has been
    // reopened.
    InViewportDirectory here;
    catalogue_copy_file(destination, viewport_now().file_name);
    // Only a drawing is held open through drawing_file; other contents have nothing to reopen.
    if (viewport_now().content == CONTENT_DRAWING) reopen_viewed_file();
}

void delete_viewed_file() {
    if (!viewer_file_management_allowed()) return;
    char question[30];
    std::snprintf(question, sizeof question, "Delete %s (Y/N):", viewport_now().file_name);
    ask(question);
    if (!ask_yes(0)) return;
    char name[VIEWPORT_NAME_SIZE];
    std::snprintf(name, sizeof name, "%s", viewport_now().file_name);
    InViewportDirectory here;
    // On failure the viewports keep showing the file, since it still exists.
    if (!catalogue_delete_file(name)) {
        message_pair("Delete error:", "Access denied");
        return;
    }
    forget_viewed_file();
}

void rename_viewed_file() {
    if (!viewer_file_management_allowed()) return;
    Viewport& now = viewport_now();
    char question[26];
    std::snprintf(question, sizeof question, "Rename %s To:", now.file_name);
    ask(question);
    // Room for the 12 characters typed_answer allows, an 8.3 name, and the terminating zero.
    char name[13];
    if (typed_answer(name, 12, false) == 0) return;
    // Closed before the catalogue touches the file; each way on from here either reopens it or
    // forgets it.
    close_viewed_file();
    char old_name[VIEWPORT_NAME_SIZE];
    std::snprintf(old_name, sizeof old_name, "%s", now.file_name);
    bool renamed;
    {
        // The inner block ends the directory change right after the rename, before any message or
        // reopening.
        InViewportDirectory here;
        renamed = catalogue_rename_file(name, old_name);
    }
    if (!renamed) {
        reopen_viewed_file();
        message_pair("Error: Duplicate name", "or access denied");
        return;
    }
    // A new extension, such as .DWG to .SLD, means the content shown may no longer fit the name,
    // so it is treated like a deleted file.
    if (std::strcmp(extension_of(name), extension_of(old_name)) != 0) {
        forget_viewed_file();
        return;
    }
    // Holds the old name, by which the other viewports showing the same file are found and renamed
    // too.
    const Viewport shown = now;
    for (int i = 0; i < viewport_count; ++i)
        if (i != current_viewport && same_file(viewports[i], shown))
            set_viewport_file(viewports[i], name);
    // Must come before reopening, which builds the path from the viewport's name.
    set_viewport_file(now, name);
    if (reopen_viewed_file()) {
        char path[dos::PATH_SIZE];
        if (viewport_path(now, path, sizeof path)) platform::shown_file(path);
    }
}

// True only when a display setting was flipped; the file commands return false even when they
// changed something.
bool run_utility_item(int item) {
    RenderState& r = render;
    const int cw = viewer_screen.label_char_width;
    bool flipped = false;
    switch (item) {
        case ITEM_COPY:
            copy_viewed_file();
            break;
        case ITEM_DELETE:
            delete_viewed_file();
            break;
        case ITEM_RENAME:
            rename_viewed_file();
            break;
        case ITEM_ARC_RES:
            // The text offers the opposite of the present state. Its second part starts after the
            // 9 characters of "Switch to" and a blank: with cw 8 that is 10 * 8 + 5 = 85.
            flipped = option_question("Switch to",
                                      r.low_resolution_arcs ? "high resolution (slower) arcs?"
                                                            : "low resolution (faster) arcs?",
                                      cw * 10 + 5, r.low_resolution_arcs);
            break;
        case ITEM_LINETYPES:
            // " Enable" is padded to the 7 characters of "Disable", so the second text starts at
            // column 8 in either case.
            flipped = option_question(r.linetypes_enabled ? "Disable" : " Enable",
                                      "linestyle support?", cw * 8 + 5, r.linetypes_enabled);
            break;
        case ITEM_SHX:
            flipped =
                option_question(r.shape_text_enabled ? "Disable" : " Enable",
                                "AutoCAD shape file support?", cw * 8 + 5, r.shape_text_enabled);
            break;
        case ITEM_FILLS:
            flipped = option_question(r.area_fills_enabled ? "Disable" : " Enable", "area fills?",
                                      cw * 8 + 5, r.area_fills_enabled);
            break;
        default:
            break;
    }
    // option_question has already changed the field through its reference; this call passes on all
    // four settings together.
    if (flipped)
        set_render_settings(r.linetypes_enabled, r.shape_text_enabled, r.area_fills_enabled,
                            r.low_resolution_arcs);
    // Done for every item, also after a refusal or an answer of no, because the question may still
    // be on the bar.
    bar_again();
    return flipped;
}

}  // namespace virda
