// The FILES box of the viewer: two six-row lists drawn through the display operations, paged
// with their buttons or PgUp and PgDn, a pick in the file list loading that file.
#include "files/tree_box.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "catalogue/catalogue.h"
#include "config/pointer.h"
#include "display/adi/adi_display.h"
#include "display/display_state.h"
#include "dwg/drawing.h"
#include "files/files_state.h"
#include "geometry/inserts.h"
#include "geometry/viewport.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "viewer/frames.h"
#include "viewer/popup.h"
#include "viewer/viewer_events.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewing_loop.h"

namespace virda {

namespace {

constexpr int ROWS = 6;
// Values found in viewer_screen.list_mode after an event is read; they ask for a page of whichever
// list the pointer is over.
constexpr uint8_t LIST_PAGE_UP = 97, LIST_PAGE_DOWN = 98;

// All rectangles are in popup_port coordinates, so the port's origin must be added to compare them
// with screen positions.
struct BoxLayout {
    Rect box, inner, tree, list, tree_up, tree_down, exit, files_up, files_down;
};

// Narrows to the 16-bit coordinates of the display operations without a range check; the value
// must already fit.
int16_t s16(int v) {
    return static_cast<int16_t>(v);
}

// virdaadi's box in the driver's cells, 51 columns by 11 rows: the titles on row 1, the lists
// on rows 2 to 7, the buttons on row 9, each button two pixels round its cells, so that no
// text or frame falls across a cell another one is written in.
constexpr int ADI_COLUMNS = 51, ADI_ROWS = 11, ADI_BUTTON_ROW = 9;
constexpr int16_t ADI_BOX_BACK = -15, ADI_BOX_TEXT = -16, ADI_FRAME = -18, ADI_CONNECTOR = 7;

// Everything is a multiple of the driver's cell size, so text written by cell lands exactly inside
// these rectangles once the port's origin is on a cell boundary too.
BoxLayout adi_layout() {
    const ViewerScreen& v = viewer_screen;
    const int cw = v.cell_width, ch = v.cell_height;
    BoxLayout l;
    // The end column and row are included, and right and bottom are their last pixels: with cells
    // 8 wide, columns 1 to 32 become x 8 to 263. draw_file_list adds the missing pixel back when
    // it measures from the right edge.
    auto cells = [&](Rect* r, int column0, int row0, int column1, int row1) {
        display_ops.set_rect(r, s16(column0 * cw), s16(row0 * ch), s16((column1 + 1) * cw - 1),
                             s16((row1 + 1) * ch - 1));
    };
    // With cells 8 wide, columns 1 to 7 become x 6 to 65: the cells' own 8 to 63 and two pixels on
    // each side.
    auto button = [&](Rect* r, int column0, int column1) {
        display_ops.set_rect(r, s16(column0 * cw - 2), s16(ADI_BUTTON_ROW * ch - 2),
                             s16((column1 + 1) * cw + 1), s16((ADI_BUTTON_ROW + 1) * ch + 1));
    };
    cells(&l.box, 0, 0, ADI_COLUMNS - 1, ADI_ROWS - 1);
    display_ops.set_rect(&l.inner, 2, 2, s16(l.box.right - 2), s16(l.box.bottom - 2));
    cells(&l.tree, 1, 2, 32, 7);
    cells(&l.list, 34, 2, 49, 7);
    button(&l.tree_up, 1, 7);
    button(&l.tree_down, 10, 16);
    button(&l.exit, 19, 25);
    button(&l.files_up, 34, 40);
    button(&l.files_down, 43, 49);
    return l;
}

// Later rectangles are built from earlier ones, so the order of the calls matters. With characters
// 8 wide the tree spans x 8 to 264, the list begins at 272 and, the inner frame ending at 407, the
// list ends at 399. Both lists are six text lines high, one for each of the ROWS.
BoxLayout layout() {
    const ViewerScreen& v = viewer_screen;
    if (v.adi) return adi_layout();
    const int cw = v.label_char_width, lh = v.text_line_height;
    BoxLayout l;
    display_ops.set_rect(&l.box, 0, 0, s16(51 * cw), s16(9 * lh));
    display_ops.set_rect(&l.inner, 1, 1, s16(l.box.right - 1), s16(l.box.bottom - 1));
    display_ops.set_rect(&l.tree, s16(cw), s16(lh), s16(33 * cw), s16(7 * lh));
    display_ops.set_rect(&l.list, s16(l.tree.right + cw), s16(lh), s16(l.inner.right - cw),
                         s16(7 * lh));
    // The buttons are placed from the bottom of the inner frame, one text line high and three
    // pixels above it.
    const int16_t top = s16(l.inner.bottom - 3 - lh), bottom = s16(l.inner.bottom - 3);
    display_ops.set_rect(&l.tree_up, l.tree.left, top, s16(l.tree.left + 7 * cw), bottom);
    display_ops.set_rect(&l.tree_down, s16(l.tree_up.right + cw), top,
                         s16(l.tree_up.right + 8 * cw), bottom);
    display_ops.set_rect(&l.exit, s16(l.tree_down.right + cw), top, s16(l.tree_down.right + 8 * cw),
                         bottom);
    display_ops.set_rect(&l.files_up, l.list.left, top, s16(l.list.left + 7 * cw), bottom);
    display_ops.set_rect(&l.files_down, s16(l.files_up.right + cw), top,
                         s16(l.files_up.right + 8 * cw), bottom);
    return l;
}

// Centres the glyphs in their line, with text_char_width serving as their height: for a list top
// of 12, lines of 12 and a width of 8, the baseline is 12 + 12 - 2 = 22.
int16_t first_baseline(const Rect& list) {
    const ViewerScreen& v = viewer_screen;
    return s16(list.top + v.text_line_height - (v.text_line_height - v.text_char_width) / 2);
}

int16_t origin_y() {
    return display_ops.port_state(viewer_screen.popup_port).origin_y;
}

// The row (from 0) of a list under screen y.
int row_at(const Rect& list, int16_t y) {
    // With origin 100, list top 12 and lines of 12, a y of 140 gives 28 / 12 = row 2. The result
    // is not limited to the rows shown, so callers have to bound it.
    return (y - origin_y() - list.top) / viewer_screen.text_line_height;
}

// A connector stroke of the popup port; virdaadi's in the driver's colour 7.
void connector(int x1, int y1, int x2, int y2) {
    if (viewer_screen.adi) {
        // The driver call takes screen positions with rows converted by adi_screen_row, so the
        // port's origin is added here, while move_to and line_to work from port coordinates.
        const PortState p = display_ops.port_state(viewer_screen.popup_port);
        adi_ui_line(s16(p.origin_x + x1), adi_screen_row(p.origin_y + y1), s16(p.origin_x + x2),
                    adi_screen_row(p.origin_y + y2), ADI_CONNECTOR);
        return;
    }
    display_ops.move_to(s16(x1), s16(y1));
    display_ops.line_to(s16(x2), s16(y2));
}

// One character of a directory label, connectors drawn as lines; the pen ends one cell on.
void draw_label_char(uint8_t ch) {
    const ViewerScreen& v = viewer_screen;
    const int cw = v.label_char_width, lh = v.text_line_height, half = v.text_char_width / 2;
    // The pen position is taken before any stroke, because the strokes move the pen and each one
    // is measured from the start of the cell.
    const PortState p = display_ops.port_state(v.popup_port);
    const int16_t x = p.pen_x, y = p.pen_y;
    switch (ch) {
        case CONNECTOR_VERTICAL:
            connector(x, y, x, y - lh);
            break;
        case CONNECTOR_LAST:
            // A corner: the arm runs at mid-glyph height and the stem rises from it towards the
            // row above. With a baseline of 40 and text_char_width 8, the arm is at y 36 and the
            // stem ends at 28.
            connector(x + cw, y - half, x, y - half);
            connector(x, y - half, x, y - half - v.text_char_width);
            break;
        case CONNECTOR_BRANCH:
            connector(x, y, x, y - lh);
            connector(x, y - half, x + cw, y - half);
            break;
        case CONNECTOR_HORIZONTAL:
            // Half a cell only, which leaves a gap before the next character.
            connector(x, y - half, x + cw / 2, y - half);
            break;
        default: {
            const char text[2] = {static_cast<char>(ch), '\0'};
            display_ops.draw_string(text);
            // Returns before the move below, relying on draw_string to have advanced the pen.
            return;
        }
    }
    // The strokes end in different places, so the pen is set to the next cell explicitly.
    display_ops.move_to(s16(x + cw), y);
}

void redraw_tree(const BoxLayout& l) {
    FilesState& f = files;
    f.tree_shown = draw_tree_list(l.tree, f.tree_first);
    // The marker's row comes from the index modulo ROWS, so it may be drawn only on the page
    // holding the selection: with directory 8 selected, page 0 would otherwise show it beside
    // directory 2.
    if (f.tree_selected >= f.tree_first && f.tree_selected < f.tree_first + ROWS)
        draw_tree_marker(l.tree.left, l.tree.top, true);
}

// file_label and make_full_path are not passed a directory, so this has to run before files are
// listed or loaded for a new selection.
void select_directory(int index) {
    select_dir_index(index);
    build_dir_path(catalogue.current_dir);
}

// The picked file into the current viewport.
void load_picked(int index) {
    char name[15];
    // Looked up first, so that an index without a file leaves the open drawing alone.
    if (!file_label(index, name, false)) return;
    close_drawing();
    free_inserts();
    reset_inserts();
    Viewport& vp = viewport_now();
    char dir[FULL_PATH_SIZE];
    make_full_path(dir, "", false);
    // A length equal to the array size is already too long, as the terminator needs a byte as
    // well.
    if (std::strlen(dir) >= sizeof vp.directory) return;  // a path the viewport cannot hold
    std::memcpy(vp.directory, dir, std::strlen(dir) + 1);
    display_ops.raster_op(WriteMode::replace);
    load_viewport(current_viewport, name);
}

}  // namespace

// Text starts one cell in, leaving the first cell of each row to draw_tree_marker. Painting the
// list black also wipes an old marker, so the caller draws it again. A result below ROWS means the
// entries ran out on this page.
int draw_tree_list(const Rect& rect, int first) {
    const ViewerScreen& v = viewer_screen;
    display_ops.hide_pointer();
    display_ops.pen_color(0);
    display_ops.paint_rect(&rect);
    int row = 0;
    for (; row < ROWS; ++row) {
        char label[DIR_LABEL_WIDTH + 1];
        if (!dir_label(first + row, label)) break;
        // The label is handled as DIR_LABEL_WIDTH bytes rather than as a string; trailing blanks
        // and zero bytes are dropped, while blanks before the connectors stay and keep the
        // indentation.
        int n = DIR_LABEL_WIDTH;
        while (n > 0 && (label[n - 1] == ' ' || label[n - 1] == '\0')) --n;
        display_ops.pen_color(15);
        display_ops.back_color(0);
        display_ops.move_to(s16(rect.left + v.label_char_width),
                            s16(first_baseline(rect) + row * v.text_line_height));
        for (int i = 0; i < n; ++i) draw_label_char(static_cast<uint8_t>(label[i]));
    }
    display_ops.show_pointer();
    return row;
}

int draw_file_list(const Rect& rect, int first) {
    const ViewerScreen& v = viewer_screen;
    display_ops.hide_pointer();
    display_ops.pen_color(0);
    display_ops.paint_rect(&rect);
    int row = 0;
    for (; row < ROWS; ++row) {
        char label[16];
        if (!file_label(first + row, label, true)) break;
        display_ops.pen_color(15);
        display_ops.back_color(0);
        const int16_t y = s16(first_baseline(rect) + row * v.text_line_height);
        char name[10];
        // The first nine characters are the name part; with the terminator they fill the array
        // exactly.
        std::snprintf(name, sizeof name, "%.9s", label);
        display_ops.move_to(s16(rect.left + v.label_char_width), y);
        display_ops.draw_string(name);
        // The extension four cells in from the right edge.
        display_ops.move_to(s16(rect.right + (v.adi ? 1 : 0) - 4 * v.label_char_width), y);
        // In this form of the label the extension starts at offset 10.
        display_ops.draw_string(label + 10);
    }
    display_ops.show_pointer();
    return row;
}

// Relies on tree_first being a multiple of ROWS, so that the remainder is the row on the page:
// directory 14 on the page starting at 12 is on row 2. Turning the marker off writes a blank over
// it, and must happen before tree_selected changes.
void draw_tree_marker(int16_t x, int16_t y, bool on) {
    const ViewerScreen& v = viewer_screen;
    Rect list;
    // An empty rectangle at y, just to let first_baseline work from that top.
    display_ops.set_rect(&list, x, y, x, y);
    const int16_t baseline =
        s16(first_baseline(list) + (files.tree_selected % ROWS) * v.text_line_height);
    if (v.adi) {
        // The driver's own colours: its white on the list's black.
        const PortState p = display_ops.port_state(v.popup_port);
        // The baseline can be the first pixel row of the next cell, when line height and
        // text_char_width are equal; one pixel less keeps the division in the marker's own cell.
        adi_text((p.origin_x + x) / v.cell_width, (p.origin_y + baseline - 1) / v.cell_height, 0,
                 on ? ">" : " ", 0, ADI_CONNECTOR);
        return;
    }
    display_ops.pen_color(15);
    display_ops.back_color(0);
    display_ops.move_to(x, baseline);
    display_ops.draw_string(on ? ">" : " ");
}

// Opens the box, handles one event per pass of the loop until a file is picked or the box is left,
// takes the box down and only then loads the pick. Pages and selection stay in files, so reopening
// the box within a viewer run shows the same place.
bool directory_tree_screen() {
    FilesState& f = files;
    ViewerScreen& v = viewer_screen;
    if (f.tree_box_fresh) {
        int count = 0, unused = 0;
        dir_page(f.tree_first, unused, count);
        // The index dir_page leaves in count becomes the selection.
        f.tree_selected = count;
        f.files_first = 0;
        f.tree_box_fresh = false;
    }
    select_directory(f.tree_selected);
    display_ops.hide_pointer();
    pointer_state.tree_screen_up = true;
    const BoxLayout l = layout();
    display_ops.set_port(v.popup_port);
    // Right and bottom are coordinates counted from 0, so the size is one more.
    display_ops.port_size(s16(l.box.right + 1), s16(l.box.bottom + 1));
    uint8_t* under = nullptr;
    if (v.adi) {
        // On the driver's cells, centred on the screen; the screen under it is not kept.
        const int columns = (v.adi_width + 1) / v.cell_width - ADI_COLUMNS;
        const int rows = (adi_screen_row(0) + 1) / v.cell_height - ADI_ROWS;
        // Halving the spare cells before multiplying keeps the origin on a cell boundary: 80
        // columns leave 29 spare, 29 / 2 = 14, and 14 cells of 8 give x 112. A screen smaller than
        // the box gives 0.
        display_ops.move_port_to(s16(columns > 0 ? columns / 2 * v.cell_width : 0),
                                 s16(rows > 0 ? rows / 2 * v.cell_height : 0));
        display_ops.raster_op(WriteMode::replace);
        // Read after the move, so that the fill and frame use the new origin.
        const PortState p = display_ops.port_state(v.popup_port);
        adi_fill_rect(p.origin_x, adi_screen_row(p.origin_y + l.box.bottom),
                      s16(p.origin_x + l.box.right), adi_screen_row(p.origin_y), ADI_BOX_BACK);
        const int16_t x1 = s16(p.origin_x + l.inner.left), x2 = s16(p.origin_x + l.inner.right);
        const int16_t y1 = adi_screen_row(p.origin_y + l.inner.bottom),
                      y2 = adi_screen_row(p.origin_y + l.inner.top);
        adi_ui_line(x1, y2, x2, y2, ADI_FRAME);
        adi_ui_line(x2, y2, x2, y1, ADI_FRAME);
        adi_ui_line(x2, y1, x1, y1, ADI_FRAME);
        adi_ui_line(x1, y1, x1, y2, ADI_FRAME);
    } else {
        const Rect& a = v.drawing_area;
        display_ops.move_port_to(s16(a.left + (a.right - a.left - l.box.right) / 2),
                                 s16(v.menu_bar_height + (a.bottom - a.top - l.box.bottom) / 2));
        display_ops.raster_op(WriteMode::replace);
        under = new (std::nothrow) uint8_t[static_cast<size_t>(display_ops.image_size(&l.box))];
        if (!under) fatal_out_of_memory();
        // Has to come before the first paint, as this copy is what puts the screen back when the
        // box closes.
        display_ops.save_image(&l.box, under);
        display_ops.pen_color(display_state.monochrome ? 7 : 14);
        display_ops.paint_rect(&l.box);
        display_ops.pen_color(display_state.monochrome && display_state.dark_on_light ? 0 : 1);
        display_ops.frame_rect(&l.inner);
    }
    // Stays 1 while the box waits for events; the page codes replace it, and it returns to 0 on
    // leaving.
    v.list_mode = 1;
    draw_button(&l.tree_up, "PG UP", 0, 1);
    draw_button(&l.tree_down, "PG DN", 0, 1);
    draw_button(&l.exit, "EXIT", 0, 1);
    draw_button(&l.files_up, "PG UP", 0, 1);
    draw_button(&l.files_down, "PG DN", 0, 1);
    if (v.adi) {
        const PortState p = display_ops.port_state(v.popup_port);
        // The origin is a whole number of cells, so the divisions are exact; + 1 selects the title
        // row of the box.
        const int column = p.origin_x / v.cell_width, row = p.origin_y / v.cell_height + 1;
        adi_text(column + l.tree.left / v.cell_width, row, 0, "DIRECTORY TREE", ADI_BOX_BACK,
                 ADI_BOX_TEXT);
        adi_text(column + l.list.left / v.cell_width, row, 0, "FILES", ADI_BOX_BACK, ADI_BOX_TEXT);
    } else {
        display_ops.pen_color(1);
        display_ops.back_color(14);
        display_ops.move_to(l.tree.left, s16(1 + v.text_char_width));
        display_ops.draw_string("DIRECTORY TREE");
        display_ops.move_to(l.list.left, s16(1 + v.text_char_width));
        display_ops.draw_string("FILES");
    }
    redraw_tree(l);
    f.files_shown = draw_file_list(l.list, f.files_first);

    const PortState port = display_ops.port_state(v.popup_port);
    // The pointer starts on the first file row, two pixels in and half a line down.
    int16_t x = s16(port.origin_x + l.list.left + 2);
    int16_t y = s16(port.origin_y + l.list.top + v.text_line_height / 2);
    display_ops.move_pointer(x, y);
    display_ops.show_pointer();
    // A negative value means no file was picked; it decides the redraw and the result below.
    int picked = -1;
    for (;;) {
        int16_t event = EVENT_NONE, key = 0;
        bool brk = false;
        read_viewer_event(x, y, event, key, brk, true, false);
        if (key == COMMAND_LEAVE || brk || shell.break_requested) break;
        // The drawing in the rest of the pass is in this port's coordinates.
        display_ops.set_port(v.popup_port);
        const uint8_t request = v.list_mode;
        // Tracks a button only when the point is on it. The branches below test the page request
        // first, so a request over a list never starts tracking.
        auto on_button = [&](const Rect& r) {
            if (!screen_point_in(&r, x, y)) return false;
            const int t = track_button(&r, 0, x, y);
            if (t == TRACK_PICKED_ELSEWHERE) event = EVENT_PICK;
            return t == EVENT_PICK;
        };
        const bool in_tree = screen_point_in(&l.tree, x, y);
        const bool in_list = screen_point_in(&l.list, x, y);
        if ((request == LIST_PAGE_UP && in_tree) || on_button(l.tree_up)) {
            // Steps of ROWS from a multiple of ROWS reach 0 exactly, so the start never goes
            // negative.
            if (f.tree_first > 0) {
                f.tree_first -= ROWS;
                redraw_tree(l);
            }
        } else if ((request == LIST_PAGE_DOWN && in_tree) || on_button(l.tree_down)) {
            // A full page is the sign that more may follow; a short page ends the paging.
            if (f.tree_shown == ROWS) {
                f.tree_first += ROWS;
                redraw_tree(l);
            }
        } else if ((request == LIST_PAGE_UP && in_list) || on_button(l.files_up)) {
            if (f.files_first > 0) {
                f.files_first -= ROWS;
                f.files_shown = draw_file_list(l.list, f.files_first);
            }
        } else if ((request == LIST_PAGE_DOWN && in_list) || on_button(l.files_down)) {
            if (f.files_shown == ROWS) {
                f.files_first += ROWS;
                f.files_shown = draw_file_list(l.list, f.files_first);
            }
        } else if (event == EVENT_PICK && in_tree && f.tree_shown > 0) {
            // The old marker is erased while tree_selected still gives its row, and only if that
            // row is on this page.
            if (f.tree_selected >= f.tree_first && f.tree_selected < f.tree_first + ROWS)
                draw_tree_marker(l.tree.left, l.tree.top, false);
            int row = row_at(l.tree, y);
            // A pick below the last directory takes the last one: with four shown, row 5 becomes
            // row 3.
            if (row >= f.tree_shown) row = f.tree_shown - 1;
            if (row < 0) row = 0;
            f.tree_selected = f.tree_first + row;
            select_directory(f.tree_selected);
            // The new directory may have fewer files than the old page start, so its list begins
            // at the first page.
            f.files_first = 0;
            draw_tree_marker(l.tree.left, l.tree.top, true);
            f.files_shown = draw_file_list(l.list, f.files_first);
        } else if (event == EVENT_PICK && in_list) {
            const int row = row_at(l.list, y);
            // Unlike in the tree, a pick on the empty rows is ignored. With files_first at 6, row
            // 2 picks file 8.
            if (row >= 0 && row < f.files_shown) {
                picked = f.files_first + row;
                break;
            }
        } else if (screen_point_in(&l.exit, x, y) && track_button(&l.exit, 0, x, y) == EVENT_PICK) {
            break;
        }
        display_ops.move_pointer(x, y);
        // Cleared so that a page request is not carried out again on the next pass.
        v.list_mode = 1;
    }
    pointer_state.tree_screen_up = false;
    display_ops.hide_pointer();
    display_ops.set_port(v.popup_port);
    display_ops.raster_op(WriteMode::replace);
    if (v.adi) {
        // Nothing was kept of the screen under the box: every viewport is drawn again.
        frame_all_viewports();
        redraw_all_viewports();
        // With a pick this is skipped, as load_picked below loads a file into that viewport.
        if (picked < 0) redraw_current_viewport();
    } else {
        // Put back before load_picked runs, or the old image would cover the newly loaded drawing.
        display_ops.restore_image(&l.box, under);
        delete[] under;
    }
    if (display_state.dark_on_light) display_ops.back_color(7);
    if (picked >= 0) load_picked(picked);
    // Leaves the menu's port current for the caller.
    display_ops.set_port(v.menu_port);
    display_ops.show_pointer();
    v.list_mode = 0;
    return picked >= 0;
}

}  // namespace virda
