/*
 * Runs a paged pop-up list of the named blocks or the layers, in which a pick browses a block or
 * switches a layer on or off. list_popup resets the shared list state, has open_list lay out the
 * box and fill_list write a page, then loops over viewer events until it is left. Positions in the
 * list count shown entries, and record_of turns them into table records. Drawing splits on the adi
 * flag: virda paints and inverts pixels, virdaadi writes whole rows of character cells. The
 * drawing behind is redrawn at the end if an entry was picked.
 */
#include "viewer/lists.h"

#include <cstdint>
#include <cstdio>

#include "config/pointer.h"
#include "display/adi/adi_display.h"
#include "display/display_ops.h"
#include "dwg/entity_walk.h"
#include "dwg/extents.h"
#include "dwg/tables.h"
#include "geometry/viewport.h"
#include "viewer/block_display.h"
#include "viewer/popup.h"
#include "viewer/viewer_events.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewing_loop.h"

namespace virda {

namespace {

constexpr int POPUP_ROWS_LIST = 17;
// fill_list's erase rectangle has this offset written out as 3 and 4, so the two must change
// together.
constexpr int LIST_TOP = 3;  // y of the first row
// virdaadi's list in the box's cells: entries on rows 1 to 12 from column 1 to 31, the
// separator through row 13, PG UP and PG DN on row 14 and EXIT below between them.
constexpr int ADI_TEXT_COLUMNS = 31;
constexpr int16_t ADI_BOX_BACK = -15, ADI_BOX_TEXT = -16;
constexpr int16_t COMMAND_ESC = 1;
// Values of the viewer's list_mode that ask for a page; list_popup tests for them after each event
// and then sets it back to 1.
constexpr uint8_t LIST_PAGE_UP = 97, LIST_PAGE_DOWN = 98;

struct ListState {
    int kind = LIST_BLOCKS;
    int first = 0;
    // Also tells the next fill how many old rows to erase or blank, so it must keep the old count
    // until that is done.
    int rows = 11;  // drawn by the last fill (11 before the first)
    // Counted within the page: the entry under the bar is first + bar.
    int bar = 0;    // the highlighted row
    int left = 0, right = 0;
    // In popup_port coordinates, like left and right, so screen positions need the port's origin
    // taken off first.
    Rect page_up{0, 0, 0, 0}, page_down{0, 0, 0, 0}, exit{0, 0, 0, 0};
};
ListState list;

int16_t h() {
    return viewer_screen.text_line_height;
}

// In virdaadi the first entry is one cell down, on row 1 of the box, which matches the + 1 in
// adi_entry.
int list_top() {
    return viewer_screen.adi ? viewer_screen.cell_height : LIST_TOP;
}

Rect row_rect(int row) {
    Rect r;
    display_ops.set_rect(
        &r, static_cast<int16_t>(list.left), static_cast<int16_t>(list_top() + row * h()),
        static_cast<int16_t>(list.right), static_cast<int16_t>(list_top() + row * h() + h()));
    return r;
}

void draw_entry(int row, int record, bool highlighted = false);
int record_of(int n);

// The bar on or off: virda inverts the row; virdaadi writes the entry again, padded to the
// list's width, with the driver's highlight.
void set_bar(bool on) {
    if (viewer_screen.adi) {
        const int record = record_of(list.first + list.bar);
        if (record >= 0 && list.bar < list.rows) draw_entry(list.bar, record, on);
        return;
    }
    // Inverting twice restores the row, so the on argument plays no part here and calls must come
    // in pairs, with list.bar unchanged between them.
    const Rect r = row_rect(list.bar);
    display_ops.invert_rect(&r);
}

// The entries a list shows: the named blocks, or the layers not purged.
bool shown(int index) {
    // A missing table shows nothing, so record_of gives -1 and the list stays empty.
    if (list.kind == LIST_BLOCKS) return tables.blocks && tables.blocks[index].name[0] != '*';
    return tables.layers && tables.layers[index].name[0] != '*';
}
int record_count() {
    return list.kind == LIST_BLOCKS ? tables.block_count : tables.layer_count;
}
// Paging down trusts this count, so it has to agree with the number of records that shown accepts.
int entry_count() {
    return list.kind == LIST_BLOCKS ? tables.named_block_count : tables.visible_layer_count;
}
// The record of the n-th shown entry, or -1.
int record_of(int n) {
    // n drops only on shown records. With names "*A", "B", "C", record_of(1) skips 0, lowers n to
    // 0 at record 1 and returns 2.
    for (int i = 0; i < record_count(); ++i)
        if (shown(i) && n-- == 0) return i;
    return -1;
}

// A whole entry row of virdaadi's list, blanks where there is no entry (record -1).
void adi_entry(int row, int record, bool highlighted) {
    const ViewerScreen& v = viewer_screen;
    char text[ADI_TEXT_COLUMNS + 1] = "";
    if (record >= 0 && list.kind == LIST_BLOCKS)
        std::snprintf(text, sizeof text, "%-*.*s", ADI_TEXT_COLUMNS, ADI_TEXT_COLUMNS,
                      tables.blocks[record].name);
    else if (record >= 0)
        std::snprintf(text, sizeof text, "%c%-*.*s", tables.layers[record].visible ? '*' : ' ',
                      ADI_TEXT_COLUMNS - 1, ADI_TEXT_COLUMNS - 1, tables.layers[record].name);
    else
        std::snprintf(text, sizeof text, "%*s", ADI_TEXT_COLUMNS, "");
    // Dividing the port's pixel origin by the cell size gives the box's first cell; one more each
    // way steps inside the frame.
    const PortState p = display_ops.port_state(v.popup_port);
    adi_text(p.origin_x / v.cell_width + 1, p.origin_y / v.cell_height + 1 + row,
             highlighted ? 1 : 0, text, ADI_BOX_BACK, ADI_BOX_TEXT);
}

void draw_entry(int row, int record, bool highlighted) {
    const ViewerScreen& v = viewer_screen;
    if (v.adi) {
        adi_entry(row, record, highlighted);
        return;
    }
    // Centres the text in its row, taking the character width as its height too. With a line
    // height of 14 and a width of 8, row 2 spans y 31 to 45 and its baseline is 14 - 3 + 3 + 28 =
    // 42.
    const int16_t baseline =
        static_cast<int16_t>(h() - (h() - v.text_char_width) / 2 + list_top() + row * h());
    display_ops.pen_color(1);
    display_ops.back_color(14);
    if (list.kind == LIST_BLOCKS) {
        display_ops.move_to(v.text_char_width, baseline);
        display_ops.draw_string(tables.blocks[record].name);
        return;
    }
    const LayerRecord& layer = tables.layers[record];
    if (layer.visible) {
        display_ops.move_to(v.text_char_width, baseline);
        display_ops.draw_string("*");
    }
    display_ops.move_to(static_cast<int16_t>(2 * v.text_char_width), baseline);
    display_ops.draw_string(layer.name);
}

// first is a position among the shown entries, not a record number.
void fill_list(int first) {
    display_ops.hide_pointer();
    if (!viewer_screen.adi) {
        // Uses the row count of the previous fill, and wipes the old bar along with the text.
        Rect old;
        display_ops.set_rect(&old, 3, 3, static_cast<int16_t>(list.right),
                             static_cast<int16_t>(list.rows * h() + 4));
        display_ops.pen_color(14);
        display_ops.paint_rect(&old);
    }
    list.first = first;
    int row = 0;
    for (int n = first; row < LIST_ROWS; ++n) {
        const int record = record_of(n);
        if (record < 0) break;
        draw_entry(row++, record);
    }
    // virdaadi's rows are written whole, the empty ones as blanks.
    if (viewer_screen.adi)
        for (int empty = row; empty < list.rows && empty < LIST_ROWS; ++empty)
            adi_entry(empty, -1, false);
    list.rows = row;
    // A short last page pulls the bar up: bar 9 on a page of 4 rows becomes 3.
    if (list.bar >= list.rows && list.rows > 0) list.bar = list.rows - 1;
    set_bar(true);
    display_ops.show_pointer();
}

void toggle_layer(int row) {
    const int record = record_of(list.first + row);
    if (record < 0) return;
    // Changes the open drawing's own table at once; leaving with Esc does not undo it.
    tables.layers[record].visible = !tables.layers[record].visible;
    if (viewer_screen.adi) {
        draw_entry(row, record, true);
        return;
    }
    // The row is painted over first because a "*" may have to vanish. That also removes the bar,
    // hence the inversion at the end.
    const Rect r = row_rect(row);
    display_ops.pen_color(14);
    display_ops.paint_rect(&r);
    draw_entry(row, record);
    display_ops.invert_rect(&r);
}

void open_adi_list() {
    const ViewerScreen& v = viewer_screen;
    const int cw = v.cell_width, ch = v.cell_height;
    // Both columns are inclusive, and the frame lies just outside the cells. With cells of 8 by
    // 14, columns 2 to 8 on row 14 give x 14 to 73 and y 194 to 211.
    auto button = [&](Rect* r, int column0, int column1, int row) {
        display_ops.set_rect(
            r, static_cast<int16_t>(column0 * cw - 2), static_cast<int16_t>(row * ch - 2),
            static_cast<int16_t>((column1 + 1) * cw + 1), static_cast<int16_t>((row + 1) * ch + 1));
    };
    button(&list.page_up, 2, 8, 14);
    button(&list.page_down, 24, 30, 14);
    button(&list.exit, 12, 20, 15);
    draw_button(&list.page_up, "PG UP", 0, 1);
    draw_button(&list.page_down, "PG DN", 0, 1);
    draw_button(&list.exit, "EXIT", 0, 1);
    display_ops.pen_color(1);
    const int16_t separator = static_cast<int16_t>(13 * ch + ch / 2);
    display_ops.move_to(static_cast<int16_t>(list.left), separator);
    display_ops.line_to(static_cast<int16_t>(list.right), separator);
    list.rows = LIST_ROWS;  // every row written at the first fill
}

// The pop-up with its buttons; the rows are filled by fill_list.
void open_list() {
    const int16_t lh = h();
    Rect inner;
    open_popup(&inner, POPUP_ROWS_LIST);
    list.left = inner.left + 1;
    list.right = inner.right - 1;
    if (viewer_screen.adi) {
        open_adi_list();
        return;
    }
    // Buttons are placed in ninths of the width. With left 1 and right 271, e is 30: PG UP spans
    // 31 to 121, PG DN 151 to 241 and EXIT 61 to 211.
    const int e = (inner.right - 1) / 9;
    display_ops.set_rect(&list.page_up, static_cast<int16_t>(list.left + e),
                         static_cast<int16_t>(13 * lh), static_cast<int16_t>(list.left + 4 * e),
                         static_cast<int16_t>(14 * lh));
    display_ops.set_rect(&list.page_down, static_cast<int16_t>(list.right - 4 * e),
                         static_cast<int16_t>(13 * lh), static_cast<int16_t>(list.right - e),
                         static_cast<int16_t>(14 * lh));
    display_ops.set_rect(&list.exit, static_cast<int16_t>(list.left + 2 * e),
                         static_cast<int16_t>(15 * lh), static_cast<int16_t>(list.right - 2 * e),
                         static_cast<int16_t>(16 * lh));
    draw_button(&list.page_up, "PG UP", lh, 1);
    draw_button(&list.page_down, "PG DN", lh, 1);
    draw_button(&list.exit, "EXIT", lh, 1);
    display_ops.pen_color(1);
    const int16_t separator = static_cast<int16_t>(13 * lh - lh / 2);
    display_ops.move_to(static_cast<int16_t>(list.left), separator);
    display_ops.line_to(static_cast<int16_t>(list.right), separator);
    list.rows = 11;
}

bool in(const Rect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

// Still answers after the pop-up has closed, since the state is reset at the next opening.
int list_first() {
    return list.first;
}
int list_rows_shown() {
    return list.rows;
}

void list_popup(int kind, int mode) {
    ViewerScreen& v = viewer_screen;
    // A copy, because browsing a block may turn the view; it is compared and put back on leaving.
    const Vector3 kept = viewport_now().view_direction;
    display_ops.raster_op(WriteMode::replace);
    set_drawing_port();
    list = ListState{};
    list.kind = kind;
    open_list();
    fill_list(0);
    // Read once and used for the whole loop, so a box reopened after browse_block must stand in
    // the same place.
    const PortState port = display_ops.port_state(v.popup_port);
    int16_t x = static_cast<int16_t>(port.origin_x + list.right - 10);
    int16_t y = static_cast<int16_t>(port.origin_y + list_top() + h() / 2);
    display_ops.move_pointer(x, y);
    display_ops.show_pointer();
    v.list_mode = 1;

    bool changed = false;
    for (;;) {
        int16_t event = EVENT_NONE, key = 0;
        bool brk = false;
        read_viewer_event(x, y, event, key, brk, true, false);
        display_ops.move_pointer(x, y);
        if (key == COMMAND_ESC || brk) break;
        const int lx = x - port.origin_x, ly = y - port.origin_y;
        const bool pick = event == EVENT_PICK;
        // PgUp and PgDn page wherever the pointer is.
        const bool page_up = v.list_mode == LIST_PAGE_UP || (pick && in(list.page_up, lx, ly));
        const bool page_down =
            v.list_mode == LIST_PAGE_DOWN || (pick && in(list.page_down, lx, ly));
        // Cleared before acting, so that one key press turns one page.
        v.list_mode = 1;
        if (page_up) {
            // Pages start at multiples of LIST_ROWS, so a first above 0 can lose a whole page
            // without going negative.
            if (list.first > 0) fill_list(list.first - LIST_ROWS);
            continue;
        }
        if (page_down) {
            // With 11 entries all drawn from 0, 0 + 11 < 11 fails and no blank page follows.
            if (list.first + list.rows < entry_count()) fill_list(list.first + LIST_ROWS);
            continue;
        }
        const bool across = lx > list.left && lx < list.right;
        const int bar_top = list_top() + list.bar * h();
        if (across && pick && ly >= bar_top && ly < bar_top + h() && list.bar < list.rows) {
            changed = true;
            if (kind == LIST_LAYERS) {
                toggle_layer(list.bar);
            } else if (tables.named_block_count > 0) {
                // The box is taken down while the block is browsed. list itself is not reset, so
                // the same page and bar come back.
                display_ops.hide_pointer();
                close_popup();
                v.list_mode = 0;
                browse_block(list.first + list.bar);
                v.list_mode = 1;
                open_list();
                fill_list(list.first);
                display_ops.move_pointer(x, y);
                display_ops.show_pointer();
            }
            continue;
        }
        if (across && ly >= list_top() && ly < list_top() + list.rows * h()) {
            // The bar follows the pointer; a pick here acts once the bar is under it.
            const int row = (ly - list_top()) / h();
            if (row != list.bar) {
                display_ops.hide_pointer();
                // Must come before list.bar changes, as set_bar works on the current bar row.
                set_bar(false);
                list.bar = row;
                set_bar(true);
                display_ops.show_pointer();
            }
            continue;
        }
        if (pick && in(list.exit, lx, ly)) break;
    }

    const Vector3 now = viewport_now().view_direction;
    if (now.x != kept.x || now.y != kept.y || now.z != kept.z)
        fit_view_to_drawing(kept.x, kept.y, kept.z);
    display_ops.hide_pointer();
    set_drawing_port();
    close_popup();
    display_ops.raster_op(WriteMode::replace);
    // Set by any pick on an entry, so a layer switched off and on again still causes a redraw.
    if (changed) {
        if (mode == MODE_BLOCK)
            draw_block();
        else
            draw_viewport_drawing();
    }
    // The menu port and exclusive-or drawing are left current for the caller.
    display_ops.set_port(v.menu_port);
    display_ops.raster_op(WriteMode::exclusive_or);
    display_ops.show_pointer();
    v.list_mode = 0;
}

}  // namespace virda
