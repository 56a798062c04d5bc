/*
 * Runs a viewing session from a list of file names to the return to the text screen. view_files
 * fills the viewports through load_viewport, then view_until_exit alternates track_viewport, which
 * polls input and moves the crosshair or the rubber band, with redraw_current_viewport. The open
 * drawing or slide belongs to current_viewport, so a change of viewport closes and reopens files
 * and carries the layer states across. Pointer positions are screen pixels with rows downwards,
 * while viewport rectangles and the zoom box are drawing port pixels. In the tracking loop a key
 * of 0 means keep polling, and a non-zero key ends it.
 */
#include "viewer/viewing_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue/catalogue.h"
#include "config/device_config.h"
#include "config/pointer.h"
#include "display/display_ops.h"
#include "display/display_state.h"
#include "dwg/colours.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/extents.h"
#include "geometry/fit.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/key_codes.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "viewer/block_display.h"
#include "viewer/crosshair.h"
#include "viewer/frames.h"
#include "viewer/layer_states.h"
#include "viewer/layouts.h"
#include "viewer/menu_bar.h"
#include "viewer/slide.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/zoom.h"

namespace virda {

namespace {

using namespace bios::key_codes;

// Letters that lead into the menu bar: the key's whole code, capital and small.
struct MenuLetter {
    uint16_t capital, small;
    int16_t command;
};
constexpr MenuLetter MENU_LETTERS[] = {
    {letter_key('F'), letter_key('f'), COMMAND_FILES},
    {letter_key('O'), letter_key('o'), COMMAND_OPTIONS},
    {letter_key('U'), letter_key('u'), COMMAND_UTILITY},
    {letter_key('I'), letter_key('i'), COMMAND_INFO},
    {letter_key('C'), letter_key('c'), COMMAND_CAMERA},
    {letter_key('B'), letter_key('b'), COMMAND_BLOCKS},
    {letter_key('L'), letter_key('l'), COMMAND_LAYERS},
    {letter_key('P'), letter_key('p'), COMMAND_PLOT},
    {letter_key('N'), letter_key('n'), COMMAND_PRINT},
    {letter_key('V'), letter_key('v'), COMMAND_VPORTS},
};

// Left in list_mode by the page keys for the open list to read. Both are non-zero, so the list
// still counts as open meanwhile.
constexpr uint8_t LIST_PAGE_UP = 97, LIST_PAGE_DOWN = 98;
// Tested before the doubling, so the step can end above it: 12 grows to 24, 48, 96 and 192, and
// stops there.
constexpr int16_t CURSOR_STEP_LIMIT = 150;
constexpr int BAND_COLOUR = 7;
constexpr int FRAME_CURRENT = 7, FRAME_NORMAL = 0;

// Saturates, so that a coordinate far off the screen stays on its own side: 40000 becomes 32767,
// where a plain cast would wrap to -25536.
int16_t clamp16(long v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}

// The drawing port's origin on the screen: viewport rectangles are relative to it (rows
// through screen_row_of).
int16_t origin_x() {
    return display_ops.port_state(viewer_screen.drawing_port).origin_x;
}

// The result is a copy of the viewport's edges and has to be taken again after current_viewport or
// those edges change.
Rect rect_of(const Viewport& vp) {
    Rect r;
    display_ops.set_rect(&r, clamp16(vp.clip_left), clamp16(vp.clip_top), clamp16(vp.clip_right),
                         clamp16(vp.clip_bottom));
    return r;
}

// The drawing port current and clipped to the current viewport.
void use_viewport_port() {
    set_drawing_port();
    const Rect r = rect_of(viewport_now());
    display_ops.clip_rect(&r);
}

// The edges count as inside, so a point on a border shared by two viewports goes to the one tested
// first.
bool contains(const Rect& r, int px, int py) {
    return px >= r.left && px <= r.right && py >= r.top && py <= r.bottom;
}

// The centre of a viewport in screen pixels.
void centre_of(const Viewport& vp, int16_t& x, int16_t& y) {
    x = clamp16(origin_x() + vp.clip_left + (vp.clip_right - vp.clip_left) / 2);
    y = screen_row_of(vp.clip_top + (vp.clip_bottom - vp.clip_top) / 2);
}

// The file manager's current drive and directory, as a viewport keeps it ("C:\DWG", "C:\").
void current_directory(char* out, size_t size) {
    // Drive numbers start at 1 for A, so 3 gives C.
    const char drive = static_cast<char>('A' + shell.current_drive - 1);
    const char* path = shell.current_path;
    char base[2 * CURRENT_PATH_SIZE] = "";
    if (path[0] != '\\') {
        // Empty, or a name below the drive's current directory.
        char cwd[70] = "";
        if (dos::getcurdir(shell.current_drive, cwd) != 0) cwd[0] = '\0';
        // A separator goes in when both parts have text: DWG and OLD give \DWG\OLD, and two empty
        // parts give a lone backslash. A result that would be cut is emptied instead, which leaves
        // just the drive and colon.
        if (std::snprintf(base, sizeof base, "\\%s%s%s", cwd, cwd[0] && path[0] ? "\\" : "",
                          path) >= static_cast<int>(sizeof base))
            base[0] = '\0';
        path = base;
    }
    // A directory too long for the viewport is cut; opening its files then fails plainly.
    if (size < 3) return;
    out[0] = drive;
    out[1] = ':';
    size_t n = std::strlen(path);
    // Three bytes are kept back for the drive letter, the colon and the terminator.
    if (n > size - 3) n = size - 3;
    std::memcpy(out + 2, path, n);
    out[2 + n] = '\0';
}

// The path of the current viewport's file; 0 (with the opening message) when it does not
// fit the path buffer, which would open some other file.
int current_path(char* path) {
    if (viewport_path(viewport_now(), path, VIEWER_PATH_SIZE)) return 1;
    message_pair("Error opening:", viewport_now().file_name);
    return 0;
}

// Opens the current viewport's drawing; a failure leaves it showing nothing.
int open_current_drawing(const char* path, int use_saved_view) {
    if (open_drawing(path, use_saved_view)) {
        platform::shown_file(path);
        return 1;
    }
    close_drawing();
    // Later redraws and reopens pass an empty viewport by. The file name stays in it, so F7 and F8
    // can still step on from a file that failed.
    viewport_now().content = CONTENT_NONE;
    platform::shown_file(nullptr);
    return 0;
}

// Opens the current viewport's slide; one that cannot be opened leaves it showing nothing.
int open_current_slide(const char* path, bool fit) {
    // A false return with the stream still there counts as open, since redraw_current_viewport
    // goes by that same stream.
    if (open_slide(path, fit) || slide.stream) {
        platform::shown_file(path);
        return 1;
    }
    close_slide();
    viewport_now().content = CONTENT_NONE;
    platform::shown_file(nullptr);
    return 0;
}

// Opens the current viewport's file again, keeping its view.
void reopen_current_file() {
    Viewport& now = viewport_now();
    char path[VIEWER_PATH_SIZE];
    if (now.content == CONTENT_NONE) return;
    if (!current_path(path)) {
        now.content = CONTENT_NONE;
    } else if (now.content == CONTENT_DRAWING) {
        // The 0 here and the false for a slide ask for no saved view and no fit, which would
        // replace the zoom and pan the viewport already has.
        open_current_drawing(path, 0);
    } else {
        open_current_slide(path, false);
    }
}

// Whichever file is open: a drawing or a slide.
void close_current_file() {
    close_drawing();
    close_slide();
}

// The current viewport emptied inside its frame: what a file that cannot be drawn shows.
void clear_current_viewport() {
    use_viewport_port();
    const Rect r = rect_of(viewport_now());
    // A pen of colour 0 would vanish on a background of 0, so that case clears to 7.
    display_ops.clear_rect(&r, default_pen_colour() == 0 ? 7 : 0);
}

void fit_current(double x, double y, double z) {
    fit_view_to_drawing(x, y, z);
}

struct LoopState {
    // Written on maximizing and read back on restoring, so it means nothing while
    // viewport_maximized is false.
    int32_t saved_rect[4] = {};  // the maximized viewport's own rectangle
};
LoopState loop_state;

// ---- The cursor loop ---------------------------------------------------------------------

struct Tracker {
    // The content of the viewport being tracked, or MODE_BLOCK; from MODE_BLOCK up, maximizing and
    // changing viewports are refused.
    int mode = 0;
    int16_t x = 0, y = 0;  // screen pixels
    // True between the first pick, which sets the anchor, and the second pick or a break.
    bool dragging = false;
    // The band is off the screen although dragging may go on. It has to match the screen exactly,
    // because one exclusive-or draw too many or too few leaves a stray box behind.
    bool box_hidden = false;
    // The pointer driver counts hides, so this flag keeps the show and hide calls paired.
    bool arrow_shown = false;
    // The result of track_viewport: true has the viewport drawn and tracked again, false ends the
    // viewing.
    bool redraw = false;
    Box box;  // anchor (x0, y0) and moving corner (x1, y1), drawing port pixels
    // A cached copy of the current viewport's rectangle. reread_rect must follow a change of
    // viewport or layout, or the inside tests go by the old place.
    Rect r{0, 0, 0, 0};

    int px() const { return x - origin_x(); }
    int py() const { return port_row_of(y); }

    // The rubber band, by exclusive-or: drawing it again takes it off.
    void draw_band() const {
        PortState saved;
        display_ops.get_port_state(&saved);
        display_ops.raster_op(WriteMode::exclusive_or);
        display_ops.pen_color(BAND_COLOUR);
        Rect b;
        // The moving corner can lie on either side of the anchor, so the edges are sorted: x0 of
        // 300 and x1 of 120 give left 120 and right 300.
        display_ops.set_rect(&b, box.x0 < box.x1 ? box.x0 : box.x1,
                             box.y0 < box.y1 ? box.y0 : box.y1, box.x0 < box.x1 ? box.x1 : box.x0,
                             box.y0 < box.y1 ? box.y1 : box.y0);
        display_ops.frame_rect(&b);
        // Without this the exclusive-or mode and the band colour would carry over into later
        // drawing.
        display_ops.set_port_state(&saved);
    }
    // A second call finds box_hidden set and draws nothing, so the band is not toggled back on.
    // The drag itself goes on until a caller clears dragging.
    void band_off() {
        if (dragging && !box_hidden) draw_band();
        box_hidden = true;
    }
    void hide_arrow() {
        if (arrow_shown) display_ops.hide_pointer();
        arrow_shown = false;
    }
    void show_arrow() {
        if (!arrow_shown) display_ops.show_pointer();
        arrow_shown = true;
    }
    void reread_rect() {
        r = rect_of(viewport_now());
        use_viewport_port();
    }

    void menu_bar(int16_t& key) {
        // The band and crosshair come off before the bar draws, because taking them off over
        // changed pixels would leave marks.
        band_off();
        crosshair_hide();
        hide_arrow();
        int16_t bar_x = x, bar_y = y;
        run_menu_bar(bar_x, bar_y, redraw, key, mode);
        x = bar_x;
        reread_rect();
        // The row where the bar ended is dropped for the first row of the drawing area; a row
        // above that would send the next pass straight back into the bar.
        y = drawing_top_row();
        if (dragging) {
            draw_band();
            box_hidden = false;
        }
    }

    void maximize(int16_t& key, bool inside) {
        const ViewerScreen& v = viewer_screen;
        // With one viewport there is nothing to enlarge. An empty viewport cannot be maximized,
        // but one already maximized can still go back, even if its file has since failed to open.
        if (viewport_count > 1 && inside && mode < MODE_BLOCK &&
            (v.viewport_maximized || viewport_now().content != CONTENT_NONE)) {
            crosshair_hide();
            band_off();
            dragging = false;
            toggle_maximize();
            // The key stays set here, so the loop ends and the viewport is drawn at its new size.
            // A refusal sets the key to 0 instead and tracking goes on.
            redraw = true;
            reread_rect();
        } else {
            beep();
            key = 0;
        }
    }

    void neighbour(int16_t& key) {
        const bool forward = key == COMMAND_NEXT_FILE;
        key = 0;  // also for a viewport showing nothing: the command must not end the loop
        Viewport& vp = viewport_now();
        // With a block on show, F7 and F8 step through the blocks and leave the file alone.
        if (mode == MODE_BLOCK && vp.content != CONTENT_NONE) {
            crosshair_hide();
            step_block(forward);
            return;
        }
        // The step goes from the viewport's file name, whether or not that file could be
        // drawn; only a viewport that never had a file has nothing to step from.
        if (vp.file_name[0] == '\0' || vp.file_name[0] == '*' || mode == MODE_BLOCK) {
            beep();
            return;
        }
        char name[VIEWPORT_NAME_SIZE];
        // The search comes before anything is closed, so when there is no neighbour the present
        // file stays open and on the screen.
        if (!neighbour_file(vp.file_name, forward, vp.directory, name)) {
            beep();
            return;
        }
        crosshair_hide();
        band_off();
        dragging = false;
        close_current_file();
        load_viewport(current_viewport, name);
        // The neighbour may be of the other kind or may have failed to open, so the mode follows
        // the new content. load_viewport has drawn it already, and the loop need not end for a
        // redraw.
        mode = viewport_now().content;
        reread_rect();
    }

    // F1 to F4: true when the pass goes on as a pick outside the current viewport.
    bool go_to_viewport(int16_t& key) {
        // F1 gives 0 and F4 gives 3, the index of the viewport asked for.
        const int t = key - COMMAND_VIEWPORT_1;
        key = 0;
        if (t < viewport_count && t != current_viewport && mode < MODE_BLOCK) {
            // The pointer goes to the target's centre, and the pass then counts as a pick outside
            // the current viewport, so switch_viewport finds the target by position. During a drag
            // that pick just beeps.
            centre_of(viewports[t], x, y);
            crosshair_hide();
            return true;
        }
        centre_of(viewport_now(), x, y);
        return false;
    }

    void switch_viewport() {
        hide_arrow();
        crosshair_hide();
        // The highlight is taken off while current_viewport still names the old viewport. When the
        // pick hits no other viewport, the frame below puts it back on the same one.
        frame_viewport(FRAME_NORMAL);
        int found = -1;
        for (int i = 0; i < viewport_count && found < 0; ++i)
            if (contains(rect_of(viewports[i]), px(), py())) found = i;
        if (found >= 0 && found != current_viewport) {
            const Viewport& old = viewport_now();
            // Two viewports on the same file share the open copy, so it is not closed and read
            // again; the view and the layer states still change over.
            const bool same_file = std::strcmp(old.file_name, viewports[found].file_name) == 0 &&
                                   std::strcmp(old.directory, viewports[found].directory) == 0;
            const bool old_drawing = old.content == CONTENT_DRAWING;
            const uint16_t from = current_viewport;
            current_viewport = static_cast<uint16_t>(found);
            set_up_view();
            // This must come before the old drawing is closed below. The old index is passed
            // because current_viewport has already moved on.
            if (old_drawing) save_layer_states(from);
            if (!same_file) {
                close_current_file();
                reopen_current_file();
                mode = viewport_now().content;
            }
            show_status(false);
            if (viewport_now().content == CONTENT_DRAWING) restore_layer_states(current_viewport);
        }
        frame_viewport(FRAME_CURRENT);
        reread_rect();
    }

    void pick(int16_t& key, bool inside) {
        // There are four cases: a second pick inside ends the drag with a zoom or a pan, a first
        // pick inside starts one, a pick outside while dragging or showing a block beeps, and
        // another pick outside changes the viewport.
        if (inside && dragging) {
            band_off();
            dragging = false;
            redraw = true;
            key = COMMAND_LEAVE;
            // The distance between the two picks tells a pan from a zoom; the zoom goes to
            // the box as it was drawn.
            const int dx = std::abs(px() - box.x0), dy = std::abs(py() - box.y0);
            if (dx > PAN_THRESHOLD || dy > PAN_THRESHOLD) {
                // When the zoom is refused, the redraw and the key are taken back, so tracking
                // goes on with the drag ended and the picture as it was.
                if (!zoom_window(box)) {
                    redraw = false;
                    key = 0;
                }
            } else {
                // The pan goes by the first pick; the small movement up to the second one is
                // ignored.
                pan_to(box.x0, box.y0);
            }
        } else if (inside) {
            box.x0 = box.x1 = static_cast<int16_t>(px());
            box.y0 = box.y1 = static_cast<int16_t>(py());
            crosshair_hide();
            dragging = true;
            box_hidden = false;
            // The band is drawn even at zero size, so that the first movement has a drawn band to
            // take off.
            draw_band();
        } else if (dragging || mode == MODE_BLOCK) {
            beep();
        } else {
            switch_viewport();
        }
    }

    void rubber_band(bool inside, bool brk) {
        if (!dragging) return;
        // A break gives up the box but leaves key at 0, so it does not end the viewing.
        if (brk) {
            band_off();
            dragging = false;
        } else if (inside) {
            hide_arrow();
            // The old band has to be erased at its old corners, before x1 and y1 change. If it was
            // hidden there is nothing to erase, and drawing would put it on.
            if (!box_hidden) draw_band();
            box.x1 = static_cast<int16_t>(px() + 1);
            box.y1 = static_cast<int16_t>(py() + 1);
            draw_band();
            box_hidden = false;
        } else {
            band_off();
        }
    }

    void cursor_form(bool inside) {
        if (inside) {
            hide_arrow();
            crosshair_move(static_cast<int16_t>(px()), static_cast<int16_t>(py()));
            // During a drag the band stands in for the crosshair, which still follows the pointer
            // unseen and comes back in the right place.
            if (!dragging && !viewer_screen.crosshair.drawn) crosshair_show();
        } else {
            crosshair_hide();
            crosshair_move(static_cast<int16_t>(px()), static_cast<int16_t>(py()));
            show_arrow();
        }
        // The driver's pointer is kept in step even while hidden, so the arrow appears where the
        // crosshair left off.
        display_ops.move_pointer(x, y);
    }
};

}  // namespace

// ---- Input ---------------------------------------------------------------------------------

void translate_viewer_key(int16_t& x, int16_t& y, int16_t& event, int16_t& key, bool& brk) {
    ViewerScreen& v = viewer_screen;
    const uint16_t code = bios::read_key();
    const bool in_list = v.list_mode != 0;
    const int left = origin_x() + v.drawing_area.left;
    const int right = origin_x() + v.drawing_area.right;
    // The drawing port of virdaadi counts rows upwards, so which edge is lower on the screen
    // varies; the greater screen row is the lower one in both programs.
    const int bottom =
        std::max(screen_row_of(v.drawing_area.top), screen_row_of(v.drawing_area.bottom));
    // The key has been read by now, so the one that closes the box is used up and does not act as
    // a command as well.
    if (v.keys_close) {
        key = COMMAND_LEAVE;
        return;
    }
    switch (code) {
        case KEY_ESC:
            key = COMMAND_LEAVE;
            return;
        case KEY_F1:
        case KEY_F2:
        case KEY_F3:
        case KEY_F4:
            // The scan code is the high byte and runs on from F1 to F4: F3 is 61 and F1 is 59,
            // which gives 2.
            key = static_cast<int16_t>(COMMAND_VIEWPORT_1 + ((code >> 8) - (KEY_F1 >> 8)));
            return;
        case KEY_F5:
            key = COMMAND_MAXIMIZE;
            return;
        case KEY_F7:
            key = COMMAND_PREVIOUS_FILE;
            return;
        case KEY_F8:
            key = COMMAND_NEXT_FILE;
            return;
        case KEY_ENTER:
            event = EVENT_PICK;
            return;
        case KEY_HOME:
            event = EVENT_SECOND;
            return;
        case KEY_CTRL_C:
            brk = true;
            return;
        case KEY_UP:
            // There is no limit at the drawing area's upper edge, which is how the arrow key
            // reaches the menu bar.
            y = clamp16(y - (in_list ? v.text_line_height : v.cursor_step));
            event = EVENT_MOVED;
            return;
        case KEY_DOWN:
            if (in_list) {
                y = clamp16(y + v.text_line_height);
            } else {
                const long ny = static_cast<long>(y) + v.cursor_step;
                // With bottom at 478 and a step of 12, row 470 would come to 482 and is put at
                // 477.
                y = clamp16(ny > bottom ? bottom - 1 : ny);
            }
            event = EVENT_MOVED;
            return;
        case KEY_LEFT: {
            const long nx = static_cast<long>(x) - v.cursor_step;
            // virdaadi stops at the drawing area's edge in a list too.
            x = clamp16(nx > left || (in_list && !v.adi) ? nx : left);
            event = EVENT_MOVED;
            return;
        }
        case KEY_RIGHT: {
            const long nx = static_cast<long>(x) + v.cursor_step;
            x = clamp16(nx > right ? right : nx);
            event = EVENT_MOVED;
            return;
        }
        case KEY_PGUP:
            // In a list the poll ends, so that the list sees the page asked for.
            if (in_list) {
                v.list_mode = LIST_PAGE_UP;
                event = EVENT_MOVED;
            } else if (v.cursor_step < (v.adi ? v.adi_width : CURSOR_STEP_LIMIT)) {
                v.cursor_step = static_cast<int16_t>(v.cursor_step * 2);
            }
            return;
        case KEY_PGDN:
            if (in_list) {
                v.list_mode = LIST_PAGE_DOWN;
                event = EVENT_MOVED;
            } else if (v.cursor_step > 1) {
                // Halving drops the fraction, so 12 goes to 6, 3 and 1, and doubling from there
                // gives 2, 4 and 8. The test above keeps the step from reaching 0, where the arrow
                // keys would stop working.
                v.cursor_step = static_cast<int16_t>(v.cursor_step >> 1);
            }
            return;
        default:
            break;
    }
    // A key found neither above nor here leaves key and event untouched, so the poll simply
    // continues.
    for (const MenuLetter& m : MENU_LETTERS) {
        if (code == m.capital || code == m.small) {
            key = m.command;
            return;
        }
    }
}

void read_viewer_event(int16_t& x, int16_t& y, int16_t& event, int16_t& key, bool& brk,
                       bool in_list, bool digits) {
    for (;;) {
        event = EVENT_NONE;
        key = 0;
        brk = false;
        pointer_poll(x, y, event, true);
        uint16_t code = 0;
        if (bios::key_waiting(&code)) {
            // key_waiting has only looked at the key, so it is read off here too. The character is
            // the low byte: 561 is 0x0231 and gives 49, the digit 1.
            if (digits && code > 560 && code < 2617) {
                bios::read_key();
                key = static_cast<int16_t>(code & 0xFF);
            } else {
                translate_viewer_key(x, y, event, key, brk);
                // Esc is COMMAND_LEAVE and passes; the function key and menu commands above it are
                // dropped, so they cannot act behind an open list.
                if (in_list && key > COMMAND_LEAVE) key = 0;
            }
        }
        // Ctrl-Break seen anywhere is taken here, so that it ends one thing only.
        if (shell.break_requested) {
            brk = true;
            shell.break_requested = 0;
        }
        if (event != EVENT_NONE || key != 0 || brk) break;
        pointer_idle();
    }
    // Repeats of a held key are thrown away, so the pointer does not run on after the key is let
    // go.
    if (bios::key_waiting()) bios::flush_keyboard();
    // Waiting for the release keeps one press from being read as several picks.
    if (event == EVENT_PICK || event == EVENT_SECOND) wait_pointer_released();
}

// ---- The loop --------------------------------------------------------------------------------

bool track_viewport(int mode) {
    Tracker t;
    t.mode = mode;
    t.reread_rect();
    centre_of(viewport_now(), t.x, t.y);
    crosshair_move(static_cast<int16_t>(t.px()), static_cast<int16_t>(t.py()));
    if (!viewer_screen.crosshair.drawn) crosshair_show();
    display_ops.move_pointer(t.x, t.y);

    int16_t key = 0;
    do {
        int16_t event = EVENT_NONE;
        bool brk = false;
        read_viewer_event(t.x, t.y, event, key, brk, false, false);
        // A menu letter moves the pointer to just above the drawing area, at the left edge of its
        // entry, so the test below enters the bar. A key of 132 would leave 32 and then 2, and so
        // take menu_bounds[2].
        if (key > 100) {
            t.y = static_cast<int16_t>(drawing_top_row() - 1);
            t.x = viewer_screen.menu_bounds[(key % 100) % 10];
        }
        if (t.y < drawing_top_row()) {
            t.menu_bar(key);
            event = EVENT_NONE;  // a pick in the bar was the bar's
        }
        // Worked out after the bar, which may have changed the viewport and moves the pointer.
        bool inside = contains(t.r, t.px(), t.py());

        switch (key) {
            case COMMAND_MAXIMIZE:
                t.maximize(key, inside);
                break;
            case COMMAND_PREVIOUS_FILE:
            case COMMAND_NEXT_FILE:
                t.neighbour(key);
                inside = contains(t.r, t.px(), t.py());
                break;
            case COMMAND_VIEWPORT_1:
            case COMMAND_VIEWPORT_1 + 1:
            case COMMAND_VIEWPORT_1 + 2:
            case COMMAND_VIEWPORT_1 + 3:
                if (t.go_to_viewport(key)) {
                    // Stands for a pick in the target viewport, so F1 to F4 and the pointer change
                    // viewports through the same code.
                    event = EVENT_PICK;
                    inside = false;
                } else {
                    inside = contains(t.r, t.px(), t.py());
                }
                break;
            default:
                break;
        }

        // This runs before the pick, so the box reaches the pointer's present position before
        // zoom_window uses it.
        t.rubber_band(inside, brk);
        if (event == EVENT_PICK) {
            t.pick(key, inside);
            // A pick outside may have made another viewport current, and the cursor's form has to
            // go by the new rectangle.
            inside = contains(t.r, t.px(), t.py());
        } else if (event == EVENT_SECOND && inside) {
            zoom_out_button();
            t.redraw = true;
            key = COMMAND_LEAVE;
        }
        t.cursor_form(inside);
    } while (key == 0);

    // The band, crosshair and arrow come off and the write mode goes back to replace before the
    // caller draws.
    t.band_off();
    crosshair_hide();
    t.hide_arrow();
    set_drawing_port();
    display_ops.raster_op(WriteMode::replace);
    return t.redraw;
}

void redraw_current_viewport() {
    use_viewport_port();
    const Viewport& vp = viewport_now();
    // The content alone is not enough; the file must also be open, as the drawing code works from
    // it.
    if (vp.content == CONTENT_DRAWING && drawing.drawing_file) draw_viewport_drawing();
    if (vp.content == CONTENT_SLIDE && slide.stream) draw_slide();
    // A viewport showing nothing keeps its picture.
    uint16_t code = 0;
    // Keys typed during a slow drawing are dropped, except when the first one waiting is Esc, F7
    // or F8, which stays for the next poll.
    if (bios::key_waiting(&code) && code != KEY_ESC && code != KEY_F7 && code != KEY_F8)
        bios::flush_keyboard();
}

void view_until_exit() {
    while (track_viewport(viewport_now().content)) redraw_current_viewport();
}

void load_viewport(int index, const char* name) {
    // The callers here close the previous file first. The new viewport stays current afterwards
    // with its file open, unless that file could not be shown.
    current_viewport = static_cast<uint16_t>(index);
    Viewport& vp = viewport_now();
    set_viewport_file(vp, name);
    fit_current(0, 0, 1);
    // Edges of 0 and 0 mark a viewport that has no place on the screen yet, so it gets its name
    // and view but no file is opened.
    if (vp.clip_left + vp.clip_right == 0) return;
    show_status(false);
    char path[VIEWER_PATH_SIZE];
    if (vp.content == CONTENT_NONE) {
        clear_current_viewport();
        return;
    }
    if (!current_path(path)) {
        vp.content = CONTENT_NONE;
        clear_current_viewport();
        return;
    }
    if (vp.content == CONTENT_SLIDE) {
        if (!open_current_slide(path, true)) {
            clear_current_viewport();
            return;
        }
        use_viewport_port();
        draw_slide();
        return;
    }
    // The states kept under this index belong to the file shown before and must not be applied to
    // the new drawing's layers.
    drop_layer_states(index);
    if (!open_current_drawing(path, 1)) {
        clear_current_viewport();
        return;
    }
    save_layer_states(index);
    // The plan view above was fitted before this drawing's extents were known: fit again
    // with them, in the direction the drawing gave (or plan).
    fit_current(vp.view_direction.x, vp.view_direction.y, vp.view_direction.z);
    // This has to follow the fit, which would otherwise replace the saved view.
    zoom_to_saved_view();
    use_viewport_port();
    draw_viewport_drawing();
}

void redraw_all_viewports() {
    const uint16_t current = current_viewport;
    // The layer states have to be taken while the drawing is still open; they are put back once it
    // has been reopened at the end.
    if (viewport_now().content == CONTENT_DRAWING && drawing.drawing_file)
        save_layer_states(current);
    close_current_file();
    char path[VIEWER_PATH_SIZE];
    for (int i = 0; i < viewport_count; ++i) {
        if (i == current) continue;
        current_viewport = static_cast<uint16_t>(i);
        use_viewport_port();
        set_up_view();
        const int8_t content = viewport_now().content;
        // A path or an open that fails leaves this viewport empty, and the round goes on with the
        // next one.
        if (content == CONTENT_DRAWING && current_path(path) && open_current_drawing(path, 0)) {
            restore_layer_states(i);
            draw_viewport_drawing();
            // Closed at once, since the next viewport opens its own file in the same place.
            close_drawing();
        } else if (content == CONTENT_SLIDE && current_path(path) &&
                   open_current_slide(path, false)) {
            draw_slide();
            close_slide();
        }
        flush_keyboard();
    }
    current_viewport = current;
    set_up_view();
    // The current viewport's file is opened again but not drawn here; in the maximize command the
    // tracker's redraw flag sees to that.
    reopen_current_file();
    if (viewport_now().content == CONTENT_DRAWING) restore_layer_states(current);
    frame_viewport(FRAME_CURRENT);
}

void toggle_maximize() {
    ViewerScreen& v = viewer_screen;
    Viewport& vp = viewport_now();
    int32_t* saved = loop_state.saved_rect;
    if (!v.viewport_maximized) {
        saved[0] = vp.clip_left, saved[1] = vp.clip_top;
        saved[2] = vp.clip_right, saved[3] = vp.clip_bottom;
        vp.clip_left = v.drawing_area.left, vp.clip_top = v.drawing_area.top;
        vp.clip_right = v.drawing_area.right, vp.clip_bottom = v.drawing_area.bottom;
        if (v.adi) vp.clip_right = v.adi_width, vp.clip_bottom = v.adi_height;  // the whole area
        // The view is fitted afresh to the new rectangle in the same direction, so a zoom or pan
        // made before is not kept, here or on the way back.
        fit_current(vp.view_direction.x, vp.view_direction.y, vp.view_direction.z);
    } else {
        vp.clip_left = saved[0], vp.clip_top = saved[1];
        vp.clip_right = saved[2], vp.clip_bottom = saved[3];
        fit_current(vp.view_direction.x, vp.view_direction.y, vp.view_direction.z);
        frame_all_viewports();
        // The maximized picture lay over the other viewports, so their frames and contents have to
        // be put back.
        redraw_all_viewports();
    }
    v.viewport_maximized = !v.viewport_maximized;
}

void view_files(const char (*names)[dos::NAME_SIZE], int count) {
    if (count < 1) return;
    if (count > VIEWPORT_MAX) count = VIEWPORT_MAX;
    enter_viewer_screen();
    drop_all_layer_states();
    viewport_count = 1;
    apply_layout(LAYOUT_WHOLE_AREA);
    char directory[VIEWPORT_DIRECTORY_SIZE];
    current_directory(directory, sizeof directory);
    for (Viewport& vp : viewports) {
        // The viewports past those in use get a name and directory too, so a layout chosen later
        // finds them filled in.
        set_viewport_file(vp, names[0]);
        std::snprintf(vp.directory, sizeof vp.directory, "%s", directory);
    }
    if (count > 1) select_layout(true);
    // The layout and not the number of names decides how many viewports there are, so the names
    // repeat: with 2 names and 4 viewports, numbers 1, 2 and 3 show names 1, 0 and 1.
    for (int i = 1; i < viewport_count; ++i) {
        load_viewport(i, names[i % count]);
        close_current_file();
        flush_keyboard();
    }
    // Viewport 0 comes last, so that it is the current one with its file open when the loop
    // starts.
    load_viewport(0, names[0]);
    frame_viewport(FRAME_CURRENT);
    view_until_exit();
    close_current_file();
    platform::shown_file(nullptr);
    drop_all_layer_states();
    reset_block_display();
    frame_viewport(FRAME_NORMAL);
    // The graphics screen goes down last, because the frame above is still drawn on it.
    leave_viewer_screen();
}

void reset_viewing_loop() {
    loop_state = LoopState{};
}

}  // namespace virda
