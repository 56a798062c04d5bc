/*
 * Paints the viewer's menu bar and follows the pointer along it until a command, a break or a move
 * downwards ends the pass. run_menu_bar turns a command number or a pick into an entry and an
 * item, pick hands them to that entry's action, and the After value that comes back says whether
 * the bar ends, goes on or opens the next pull-down. The caller's position, key, redraw and mode
 * are changed in place through Bar. Highlighting is a toggle, so the old mark must come off before
 * b.entry changes. virdaadi takes paths of its own, in character cells.
 */
#include "viewer/menu_bar.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "display/adi/adi_display.h"
#include "display/display_ops.h"
#include "display/display_state.h"
#include "geometry/viewport.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "viewer/crosshair.h"
#include "viewer/frames.h"
#include "viewer/hand_off.h"
#include "viewer/info_box.h"
#include "viewer/layouts.h"
#include "viewer/lists.h"
#include "viewer/popup.h"
#include "viewer/viewed_file.h"
#include "viewer/viewer_events.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewing_loop.h"

namespace virda {

// The viewpoint dialogue (Camera): true when the view direction changed.
bool camera_dialog();

namespace {

constexpr int16_t EVENT_PICKED = 4;

// OPTIONS items.
enum { ITEM_CAMERA = 1, ITEM_BLOCKS, ITEM_LAYERS, ITEM_PLOT, ITEM_PRINT, ITEM_VPORTS };
// Items count from 1 in the order of the label tables, because 0 stands for "no item chosen yet".
constexpr int ITEM_ACAD = 1;
constexpr int MODE_BLOCK_SHOWN = 2;

// Reads menu_bounds[entry + 1], so the table needs one bound more than there are entries. The top
// row is left out, which keeps the bar's frame there from being inverted.
Rect highlight_of(int entry) {
    const ViewerScreen& v = viewer_screen;
    Rect r;
    display_ops.set_rect(&r, v.menu_bounds[entry], 1, v.menu_bounds[entry + 1],
                         static_cast<int16_t>(v.menu_bar_height - 1));
    return r;
}

// virdaadi's menu bar is the driver's text row: its colours are the driver's own.
constexpr int16_t ADI_MENU_BACK = -12, ADI_MENU_TEXT = -13, ADI_FRAME = -18;

// The driver's y of the top and bottom pixel rows of a text row.
int16_t adi_row_top(int row) {
    // The driver counts y upwards, so the top of a text row has the larger y. With cells 8 high,
    // text row 1 covers screen rows 8 to 15, and each is turned over by adi_screen_row.
    return adi_screen_row(row * viewer_screen.cell_height);
}
int16_t adi_row_bottom(int row) {
    return adi_screen_row((row + 1) * viewer_screen.cell_height - 1);
}

// The last entry has no label: it shows "INFO" only while highlighted, and four blanks wipe the
// word out again.
void adi_entry_label(int entry, bool highlighted) {
    const ViewerScreen& v = viewer_screen;
    const char* text = entry < MENU_LABEL_COUNT ? MENU_LABELS[entry]
                       : highlighted            ? "INFO"
                                                : "    ";
    adi_text(v.menu_bounds[entry] / v.cell_width, v.menu_row, highlighted ? 1 : 0, text,
             ADI_MENU_BACK, ADI_MENU_TEXT);
}

// The pointer's row while it is in the bar.
int16_t bar_row() {
    // The y that counts as "in the bar". run_menu_bar compares with this same value, so a position
    // put here keeps the bar going and a larger y ends it.
    const ViewerScreen& v = viewer_screen;
    return v.adi ? static_cast<int16_t>(v.menu_bar_height - 2) : v.menu_bar_height;
}

// Toggles, so calls must come in pairs for an entry. On virdaadi highlighted_entry remembers which
// label carries the mark; elsewhere nothing is remembered, and a second inversion simply restores
// the pixels. That branch also leaves the menu port current.
void invert_entry(int entry) {
    ViewerScreen& v = viewer_screen;
    if (v.adi) {
        // Written again with the highlight word, or back without it.
        display_ops.hide_pointer();
        if (v.highlighted_entry == entry) {
            adi_entry_label(entry, false);
            v.highlighted_entry = -1;
        } else {
            if (v.highlighted_entry >= 0) adi_entry_label(v.highlighted_entry, false);
            adi_entry_label(entry, true);
            v.highlighted_entry = entry;
        }
        display_ops.show_pointer();
        return;
    }
    display_ops.set_port(viewer_screen.menu_port);
    const Rect r = highlight_of(entry);
    display_ops.invert_rect(&r);
}

// What a pick in the bar did to the bar.
enum class After { stay, leave, reopen };

// Everything except entry refers to run_menu_bar's own arguments, so an assignment here reaches
// the viewing loop directly. entry is the one highlighted now and must change only together with
// the highlight.
struct Bar {
    int16_t& x;
    int16_t& y;
    bool& redraw;
    int16_t& key;
    int& mode;
    int entry;
};

void leave_viewer(Bar& b) {
    b.redraw = false;
    b.key = COMMAND_LEAVE;
}

// The bar goes on at the pointer's new x after a pull-down closed there: the highlight
// follows, and an entry with a pull-down of its own opens it.
After moved_out_of_pull_down(Bar& b) {
    // A pick below the bar ends here, and so does Esc on the kit's displays, where pull_down sets
    // y to exactly menu_bar_height.
    if (b.y >= viewer_screen.menu_bar_height) return After::stay;
    const int now = menu_entry_at(b.x);
    if (now == b.entry) return After::stay;
    // Only the two entries with pull-downs open by mere movement; ESC, FILES and the information
    // entry wait for a pick.
    return (now == ENTRY_OPTIONS || now == ENTRY_UTILITY) ? After::reopen : After::stay;
}

// item is 0 when the entry itself was picked, and the pull-down then asks for one; a keyboard
// command brings its item along and skips the pull-down.
After run_options(Bar& b, int item) {
    const ViewerScreen& v = viewer_screen;
    if (item == 0) {
        item = pull_down(v.menu_bounds[ENTRY_OPTIONS], v.menu_bounds[ENTRY_OPTIONS + 1], b.x, b.y,
                         OPTIONS_COUNT, OPTIONS_LABELS);
        if (item == 0) return moved_out_of_pull_down(b);
        // The pull-down leaves y on the picked item. Without this the test at the end of
        // run_menu_bar's loop would take that for a move out of the bar.
        b.y = bar_row();
    }
    switch (item) {
        case ITEM_CAMERA:
            // An empty viewport has no view to turn. Here and after a cancelled dialogue the bar
            // ends with key untouched, so no redraw is asked for.
            if (viewport_now().content < 0) {
                beep();
            } else if (camera_dialog()) {
                b.redraw = true;
                b.key = COMMAND_LEAVE;
            }
            return After::leave;
        case ITEM_BLOCKS:
            if (b.mode == MODE_BLOCK_SHOWN) {
                leave_viewer(b);  // ends the block display
                return After::leave;
            }
            if (b.mode != CONTENT_DRAWING) {
                beep();
                return After::stay;
            }
            list_popup(LIST_BLOCKS, b.mode);
            show_status(false);
            return After::stay;
        case ITEM_LAYERS:
            // Asks the viewport and not b.mode, unlike BLOCKS above, so mode 2 alone does not
            // refuse the layer list.
            if (viewport_now().content != CONTENT_DRAWING) {
                beep();
                return After::leave;
            }
            list_popup(LIST_LAYERS, b.mode);
            return After::stay;
        case ITEM_PLOT:
        case ITEM_PRINT:
            beep();
            message_pair("Plot function is",
                         viewer_screen.adi ? "not available" : "not available.");
            return After::leave;
        case ITEM_VPORTS:
            // The layout cannot change while a block is shown alone (mode 2 is above
            // CONTENT_DRAWING) or one viewport fills the screen.
            if (b.mode > CONTENT_DRAWING || v.viewport_maximized) {
                beep();
                return After::leave;
            }
            // Tracking goes on in viewport 0 of the new layout.
            if (select_layout(false)) b.mode = viewport_now().content;
            return After::leave;
        default:
            return After::stay;
    }
}

After run_utility(Bar& b, int item) {
    const ViewerScreen& v = viewer_screen;
    // Refused before the pull-down opens: with nothing shown or a block shown alone, none of the
    // items can be reached, by pointer or by command.
    if (b.mode < 0 || b.mode == 2) {
        beep();
        return After::stay;
    }
    if (item == 0) {
        item = pull_down(v.menu_bounds[ENTRY_UTILITY], v.menu_bounds[ENTRY_UTILITY + 1], b.x, b.y,
                         UTILITY_COUNT, UTILITY_LABELS);
        if (item == 0) return moved_out_of_pull_down(b);
        b.y = bar_row();
    }
    // Hidden over the whole action; both ways out below show the pointer again, and a new return
    // must do the same.
    display_ops.hide_pointer();
    if (item == ITEM_ACAD) {
        // Only drawings can be handed over; the hand-off returns only when the script
        // cannot be created, its message shown over the viewer.
        if (viewport_now().content != CONTENT_DRAWING) {
            beep();
        } else {
            hand_off_to_autocad(viewport_now().file_name, 1);
            // Painting the bar again wipes out the highlight and the status text, so both are put
            // back. Without the invert_entry the next toggle would mark the entry instead of
            // clearing it.
            redraw_menu_bar();
            show_status(false);
            invert_entry(b.entry);
        }
    } else {
        const bool redraw = run_utility_item(item);
        // Counts on the entry being unhighlighted once the item has run, since invert_entry only
        // toggles.
        invert_entry(b.entry);
        b.mode = viewport_now().content;  // nothing left to track after a delete
        if (redraw) {
            // A flipped display option shows at once.
            display_ops.show_pointer();
            b.redraw = true;
            b.key = COMMAND_LEAVE;
            return After::leave;
        }
    }
    display_ops.show_pointer();
    return After::stay;
}

// Carries out the highlighted entry. item matters only to OPTIONS and UTILITY; the others ignore
// it.
After pick(Bar& b, int item) {
    switch (b.entry) {
        case ENTRY_ESC:
            leave_viewer(b);
            return After::leave;
        case ENTRY_OPTIONS:
            return run_options(b, item);
        case ENTRY_UTILITY:
            return run_utility(b, item);
        case ENTRY_FILES:
            // files_box is a hook that may be null, so it is tested before the call below.
            if (b.mode == MODE_BLOCK_SHOWN || !viewer_screen.files_box) {
                beep();
                return After::stay;
            }
            // False means that no other file was loaded, and tracking goes on as before.
            if (!viewer_screen.files_box()) return After::stay;
            // Another file in the current viewport: track it afresh.
            b.mode = viewport_now().content;
            b.redraw = true;
            b.key = COMMAND_LEAVE;
            return After::leave;
        default:
            if (!show_drawing_information()) return After::stay;
            b.redraw = true;  // the viewports were drawn again under the box
            b.key = COMMAND_LEAVE;
            return After::leave;
    }
}

}  // namespace

void draw_menu_label(const char* text, int16_t x) {
    ViewerScreen& v = viewer_screen;
    if (v.adi) {
        display_ops.hide_pointer();
        const int16_t from = x > 0 ? x : 0;
        // Fills to the right edge of the screen, so a label wipes out whatever stood after it. The
        // bottom row comes first because its driver y is the smaller.
        adi_fill_rect(from, adi_row_bottom(v.menu_row), v.adi_width, adi_row_top(v.menu_row),
                      ADI_MENU_BACK);
        adi_text(from / v.cell_width, v.menu_row, 0, text, ADI_MENU_BACK, ADI_MENU_TEXT);
        // The pen after the text and the bar's colours, as the kit's text leaves them: an
        // answer or a second text goes after it.
        display_ops.set_port(v.menu_port);
        display_ops.pen_color(14);
        display_ops.back_color(1);
        display_ops.move_to(
            static_cast<int16_t>((from / v.cell_width + static_cast<int>(std::strlen(text))) *
                                 v.cell_width),
            static_cast<int16_t>(v.cell_height - 1));
        // Keeps highlighted_entry true to the screen. With a bound of 96, a nine-character label
        // and cells 8 wide, the label ends before 168: painting from 160 touches it and clears the
        // mark, painting from 168 leaves it. The 4 is the length of "INFO".
        if (v.highlighted_entry >= 0) {
            const int e = v.highlighted_entry;
            const int length =
                e < MENU_LABEL_COUNT ? static_cast<int>(std::strlen(MENU_LABELS[e])) : 4;
            if (from < v.menu_bounds[e] + length * v.cell_width)
                v.highlighted_entry = -1;  // written over
        }
        display_ops.show_pointer();
        return;
    }
    display_ops.set_port(v.menu_port);
    display_ops.raster_op(WriteMode::replace);
    const int16_t x1 = v.menu_bounds[MENU_ENTRIES];
    Rect r;
    // Only the part from x on is filled, but the frame below is drawn round the whole bar, since
    // the fill has covered the frame's right part.
    display_ops.set_rect(&r, x > 0 ? x : 0, 0, x1, v.menu_bar_height);
    display_ops.pen_color(1);
    display_ops.paint_rect(&r);
    display_ops.set_rect(&r, 0, 0, x1, v.menu_bar_height);
    display_ops.pen_color(display_state.monochrome ? 0 : 15);
    display_ops.frame_rect(&r);
    display_ops.pen_color(14);
    display_ops.back_color(1);
    // The baseline lies a quarter of a text line above the bar's bottom: with both heights 16, at
    // y 12.
    display_ops.move_to(x, static_cast<int16_t>(v.menu_bar_height - v.text_line_height / 4));
    display_ops.draw_string(text);
}

void redraw_menu_bar() {
    if (viewer_screen.adi) {
        // Must run from left to right: draw_menu_label clears everything to the right of its x, so
        // a label drawn out of order would erase those after it.
        for (int k = 0; k < MENU_LABEL_COUNT; ++k)
            draw_menu_label(MENU_LABELS[k], viewer_screen.menu_bounds[k]);
        adi_entry_label(ENTRY_INFO, false);
        return;
    }
    // Left to right here too. Labels after the first start one pixel further on, so the column at
    // their bound stays as the call before painted it.
    for (int k = 0; k < MENU_LABEL_COUNT; ++k)
        draw_menu_label(MENU_LABELS[k],
                        static_cast<int16_t>(viewer_screen.menu_bounds[k] + (k > 0 ? 1 : 0)));
}

// Counts the bounds at or left of x, which must ascend. With bounds 0, 40, 96 and x 50 two are
// counted, giving entry 1. An x left of the first bound gives entry 0, one beyond the last entry
// gives the last.
int menu_entry_at(int16_t x) {
    int i = 0;
    for (int k = 0; k < MENU_ENTRIES; ++k)
        if (viewer_screen.menu_bounds[k] <= x) ++i;
    return i > 0 ? i - 1 : 0;
}

void run_menu_bar(int16_t& x, int16_t& y, bool& redraw, int16_t& key, int& mode) {
    const ViewerScreen& v = viewer_screen;
    // Every pass starts with y on this row, so a larger y at the end of the loop can only come
    // from that pass.
    const int16_t mbh = bar_row();
    Bar b{x, y, redraw, key, mode, menu_entry_at(x)};
    crosshair_hide();
    invert_entry(b.entry);
    display_ops.move_pointer(x, mbh);
    display_ops.show_pointer();
    bool reopen = false;
    bool brk = false;  // Ctrl-C or Ctrl-Break: the bar ends, the viewer goes on
    for (;;) {
        y = mbh;
        bool picked = false;
        int item = 0;
        // A pick has three sources, tried in this order: a pull-down to be opened after a sideways
        // move, the command that brought the cursor here, and a fresh event.
        if (reopen) {
            picked = true;
            reopen = false;
        } else if (key > 100) {
            picked = true;
            // The tens digit is the item and the units digit the entry: 132 means item 3 of entry
            // 2, Layers under OPTIONS. The entry is not decoded here; it comes from x, which the
            // caller has already placed.
            item = (key % 100) / 10;
            // Cleared so that the command runs once and is not handed back to the caller as the
            // result.
            key = 0;
        } else {
            int16_t event = -1, command = 0;
            read_viewer_event(x, y, event, command, brk, false, false);
            if (command > 100) {
                // Puts x a little inside the entry named by the units digit, so that menu_entry_at
                // finds that entry and the highlight moves there by the ordinary path.
                x = static_cast<int16_t>(v.menu_bounds[(command % 100) % 10] +
                                         (v.adi ? v.cell_width : 5));
                picked = true;
                item = (command % 100) / 10;
            } else if (command == COMMAND_LEAVE) {
                leave_viewer(b);
                break;
            } else if (event == EVENT_PICKED) {
                picked = true;
            }
        }
        // The highlight moves before the pick is acted on, because pick goes by b.entry and not by
        // x.
        const int under = menu_entry_at(x);
        if (under != b.entry) {
            invert_entry(b.entry);
            b.entry = under;
            invert_entry(b.entry);
        }
        if (picked) {
            const After after = pick(b, item);
            if (after == After::leave) break;
            reopen = after == After::reopen;
            // A pull-down may have moved x under another entry. The highlight follows at once, so
            // a reopen acts on the new entry.
            const int now = menu_entry_at(x);
            if (now != b.entry) {
                invert_entry(b.entry);
                b.entry = now;
                invert_entry(b.entry);
            }
        }
        display_ops.move_pointer(x, mbh);
        // A pick outside a pull-down leaves y where it was made, so one below the bar ends the bar
        // here.
        if (y > mbh || brk || shell.break_requested) break;
    }
    display_ops.hide_pointer();
    // Every way out of the loop leaves b.entry highlighted, so one toggle cleans the bar.
    invert_entry(b.entry);
    set_drawing_port();
}

namespace {

// virdaadi's pull-down: character cells one row below the menu row, from the entry's
// column; the item under the pointer written again, padded to the box, highlighted.
int adi_pull_down(int16_t left, int16_t right, int16_t& x, int16_t& y, int count,
                  const char* const* labels) {
    ViewerScreen& v = viewer_screen;
    const int cw = v.cell_width, ch = v.cell_height;
    // Set while the pull-down is open. The loop is left only by falling through to the cleanup,
    // which clears it again; an early return would leave it set.
    v.list_mode = 1;
    int longest = 0;
    for (int i = 0; i < count; ++i) {
        const int n = static_cast<int>(std::strlen(labels[i]));
        if (n > longest) longest = n;
    }
    // Three columns more than the longest label hold the frame and margins. For OPTIONS that is 6
    // + 3 = 9; with cells 8 wide and left at 96 the box runs from x 96 to 167.
    const int column = left / cw, first_row = v.menu_row + 1, columns = longest + 3;
    const int16_t x1 = static_cast<int16_t>(column * cw),
                  x2 = static_cast<int16_t>((column + columns) * cw - 1);
    const int16_t y_top = adi_row_top(first_row), y_bottom = adi_row_bottom(first_row + count - 1);
    // Items count from 1. A highlighted one is padded to columns - 2, seven characters for
    // OPTIONS, so the bar of colour has the same width for every label.
    auto write_item = [&](int item, bool highlighted) {
        char text[64];
        std::snprintf(text, sizeof text, "%-*s", highlighted ? columns - 2 : 0, labels[item - 1]);
        display_ops.hide_pointer();
        adi_text(column + 1, first_row + item - 1, highlighted ? 1 : 0, text, ADI_MENU_BACK,
                 ADI_MENU_TEXT);
        display_ops.show_pointer();
    };
    display_ops.hide_pointer();
    // The area must be saved before the fill, or the box itself would come back on closing.
    adi_save_area(x1, y_bottom, x2, y_top);
    adi_fill_rect(x1, y_bottom, x2, y_top, ADI_MENU_BACK);
    adi_ui_line(x1 + 1, y_top - 1, x2 - 1, y_top - 1, ADI_FRAME);
    adi_ui_line(x2 - 1, y_top - 1, x2 - 1, y_bottom + 1, ADI_FRAME);
    adi_ui_line(x2 - 1, y_bottom + 1, x1 + 1, y_bottom + 1, ADI_FRAME);
    adi_ui_line(x1 + 1, y_bottom + 1, x1 + 1, y_top - 1, ADI_FRAME);
    for (int i = 1; i <= count; ++i) write_item(i, false);
    display_ops.show_pointer();

    // These limits are screen rows counted downwards, to match y, unlike y_top and y_bottom. With
    // cells 8 high and first_row 1, six items cover rows 8 to 55, and y 20 gives 20 / 8 - 1 + 1 =
    // item 2.
    const int box_top = first_row * ch, box_bottom = (first_row + count) * ch - 1;
    auto in_box = [&] { return x >= x1 && x <= x2 && y >= box_top && y <= box_bottom; };
    auto item_under = [&] { return in_box() ? y / ch - first_row + 1 : 0; };
    // Starts the pointer at the right end of the first item, so that one is highlighted on the
    // first pass.
    x = static_cast<int16_t>(x2 - 2);
    y = static_cast<int16_t>(box_top + ch / 2);
    display_ops.move_pointer(x, y);
    int shown = 0, result = 0;
    while (!shell.break_requested) {
        const int under = item_under();
        if (under != shown) {
            if (shown) write_item(shown, false);
            if (under) write_item(under, true);
            shown = under;
        }
        int16_t event = -1, command = 0;
        bool brk = false;
        read_viewer_event(x, y, event, command, brk, true, false);
        display_ops.move_pointer(x, y);
        if (command == COMMAND_LEAVE || brk) {
            y = bar_row();
            break;
        }
        if (event == EVENT_PICKED) {
            // A pick outside the box gives 0 and leaves x and y there for the bar to judge.
            result = item_under();
            if (result != 0 || !in_box()) break;
        } else if (y < v.menu_bar_height && (x < left || x > right)) {
            break;  // the bar goes on at the new x
        }
    }
    if (shell.break_requested) y = bar_row();
    v.list_mode = 0;
    display_ops.hide_pointer();
    const bool kept = adi_capability(30, 5);
    adi_restore_area();
    if (!kept) {
        // The driver kept no copy of the area, so the frames and all viewports are drawn again to
        // remove the box.
        frame_all_viewports();
        redraw_all_viewports();
        redraw_current_viewport();
    }
    display_ops.show_pointer();
    // The restoring or redrawing may have left another port current, while the caller goes on in
    // the bar.
    display_ops.set_port(v.menu_port);
    return result;
}

}  // namespace

int pull_down(int16_t left, int16_t right, int16_t& x, int16_t& y, int count,
              const char* const* labels) {
    ViewerScreen& v = viewer_screen;
    if (v.adi) return adi_pull_down(left, right, x, y, count, labels);
    const int16_t tlh = v.text_line_height, tcw = v.text_char_width, mbh = v.menu_bar_height;
    v.list_mode = 1;
    int longest = 0;
    for (int i = 0; i < count; ++i) {
        const int n = static_cast<int>(std::strlen(labels[i]));
        if (n > longest) longest = n;
    }
    // menu_bounds[1] / 5 is the width of one character, the first label " ESC " having five. If
    // that bound is 40, a character takes 8 pixels and the OPTIONS box (6 + 3) * 8 = 72.
    const int16_t width = static_cast<int16_t>((v.menu_bounds[1] / 5) * (longest + 3));
    const int16_t height = static_cast<int16_t>(tlh * count + 4);
    display_ops.set_port(v.popup_port);
    display_ops.port_size(width, height);
    // Puts the port's origin at (left, mbh), so a row inside the box is the screen y less mbh.
    // item_under and screen_point_in depend on this.
    display_ops.move_port_to(left, mbh);
    display_ops.raster_op(WriteMode::replace);

    Rect box, frame;
    display_ops.set_rect(&box, 0, 0, static_cast<int16_t>(width - 1),
                         static_cast<int16_t>(height - 1));
    // A display that keeps no screen areas gives size 0: the viewports are drawn again instead.
    const long under_size = display_ops.image_size(&box);
    // At least one byte is allocated even for size 0, so a null pointer means only a failed
    // allocation. What follows uses the buffer unchecked, so fatal_out_of_memory must not return.
    uint8_t* under =
        new (std::nothrow) uint8_t[static_cast<size_t>(under_size > 0 ? under_size : 1)];
    if (!under) fatal_out_of_memory();
    display_ops.save_image(&box, under);
    display_ops.pen_color(14);
    display_ops.paint_rect(&box);
    display_ops.set_rect(&frame, 1, 1, static_cast<int16_t>(width - 2),
                         static_cast<int16_t>(height - 2));
    display_ops.pen_color(1);
    display_ops.frame_rect(&frame);
    display_ops.back_color(14);
    // Centres the text in its row, taking the character width as its height too: with a line of 16
    // and characters of 8 the first baseline is 1 + 8 + 4 = 13, the next 29.
    const int16_t first_baseline = static_cast<int16_t>(1 + tcw + (tlh - tcw) / 2);
    for (int i = 0; i < count; ++i) {
        display_ops.move_to(tcw, static_cast<int16_t>(first_baseline + i * tlh));
        display_ops.draw_string(labels[i]);
    }

    x = static_cast<int16_t>(left + width - 1 - 2);
    y = static_cast<int16_t>(mbh + 1 + tlh / 2);
    display_ops.move_pointer(x, y);
    // The item whose cell the pointer is on (1 to count), else 0.
    auto item_under = [&](Rect* cell) -> int {
        if (y <= mbh) return 0;
        // One pixel of border is taken off first. With lines of 16, a pointer 20 below mbh gives
        // 19 / 16 = row 1, whose cell runs from 17 to 32, and 17 / 16 + 1 = item 2. The popup port
        // must be current for the test in screen_point_in.
        const int row = (y - mbh - 1) / tlh;
        if (row < 0 || row >= count) return 0;
        display_ops.set_rect(cell, 0, static_cast<int16_t>(1 + row * tlh),
                             static_cast<int16_t>(width - 1),
                             static_cast<int16_t>(row * tlh + tlh));
        return screen_point_in(cell, x, y) ? cell->top / tlh + 1 : 0;
    };
    int result = 0;
    // The event that ended the last poll or tracking, acted on where the pointer is now: a
    // pick counts for the item under the pointer at the moment of the pick, and a move back
    // into the bar over another entry closes the pull-down at once.
    bool pending = false;
    int16_t event = -1;
    while (!shell.break_requested) {
        Rect cell;
        const int item = item_under(&cell);
        // The event was read on the pass before, but item has just been worked out again from the
        // present position, so a pick that left one cell for another counts for the new one.
        if (pending) {
            pending = false;
            if (event == EVENT_PICKED || event == TRACK_PICKED_ELSEWHERE) {
                if (item != 0) {
                    result = item;
                    break;
                }
                // A pick on the box's border hits no item but is still inside, so it is ignored.
                if (!screen_point_in(&box, x, y)) break;  // a pick below or beside the box
            } else if (y < mbh && (x < left || x > right)) {
                break;  // the bar goes on at the new x
            }
        }
        if (item != 0) {
            // Marks the item and waits until the pointer leaves it, a pick is made or a key comes;
            // -1 stands for a key or break and closes the pull-down with result 0.
            event = static_cast<int16_t>(track_button(&cell, 0, x, y));
            if (event == -1) {
                y = mbh;
                break;
            }
            pending = true;
            continue;
        }
        int16_t command = 0;
        bool brk = false;
        read_viewer_event(x, y, event, command, brk, true, false);
        display_ops.move_pointer(x, y);
        if (command == COMMAND_LEAVE || brk) {
            y = mbh;
            break;
        }
        pending = true;
    }
    if (shell.break_requested) y = mbh;
    v.list_mode = 0;
    // The image was saved in this port's coordinates and must go back in them, before the buffer
    // is freed.
    display_ops.set_port(v.popup_port);
    display_ops.raster_op(WriteMode::replace);
    display_ops.restore_image(&box, under);
    delete[] under;
    if (under_size == 0) {
        frame_all_viewports();
        redraw_all_viewports();
        redraw_current_viewport();
    }
    display_ops.set_port(v.menu_port);
    return result;
}

}  // namespace virda
