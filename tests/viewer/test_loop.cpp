// The viewing loop: key translation, one input poll, neighbouring files, and whole viewer
// runs over small drawings (zoom, pan, the zoom-out key, refused commands, stepping to the
// next file, a key during a redraw).
#include "catalogue/catalogue.h"
#include "config/device_config.h"
#include "dwg/entity_walk.h"
#include "viewer/test_loop_fixture.h"
#include "viewer/viewing_loop.h"
#include "viewer/zoom.h"

namespace virda::test {
namespace {

class Loop : public LoopMachine {
  protected:
    void SetUp() override {
        LoopMachine::SetUp();
        reset_viewing_loop();
    }
    // The drawing area's edges in screen pixels (640x480: x 1..638, y 19..478).
    static int left() { return kit_port(viewer_screen.drawing_port)->origin_x; }
    static int top() { return kit_port(viewer_screen.drawing_port)->origin_y; }
    static int right() { return left() + viewer_screen.drawing_area.right; }
    static int bottom() { return top() + viewer_screen.drawing_area.bottom; }
    // The viewer steps through the catalogue: C:\ is catalogued (its files only) first.
    void view(const char* name) {
        reset_catalogue();
        catalogue.file_filter = 2;
        create_root();
        scan_directory("C:", true);
        char names[4][13] = {};
        std::snprintf(names[0], sizeof names[0], "%s", name);
        view_files(names, 1);
    }
};

TEST_F(Loop, KeyTable) {
    enter(DISPLAY_640X480);
    struct Case {
        const char* what;
        uint16_t code;
        uint8_t list_mode;
        int x, y;  // before, relative to the drawing area's top left
        int16_t event, key;
        bool brk;
        int x_after, y_after;
    };
    const int step = viewer_screen.cursor_step, line = viewer_screen.text_line_height;
    const int b = viewer_screen.drawing_area.bottom, r = viewer_screen.drawing_area.right;
    const Case cases[] = {
        {"Esc", KEY_ESC, 0, 50, 50, -1, 1, false, 50, 50},
        {"F1", KEY_F1, 0, 50, 50, -1, 5, false, 50, 50},
        {"F4", 0x3E00, 0, 50, 50, -1, 8, false, 50, 50},
        {"F5", KEY_F5, 0, 50, 50, -1, 2, false, 50, 50},
        {"F7", KEY_F7, 0, 50, 50, -1, 3, false, 50, 50},
        {"F8", KEY_F8, 0, 50, 50, -1, 4, false, 50, 50},
        {"f", 0x2166, 0, 50, 50, -1, 101, false, 50, 50},
        {"O", 0x184F, 0, 50, 50, -1, 102, false, 50, 50},
        {"u", 0x1675, 0, 50, 50, -1, 103, false, 50, 50},
        {"I", 0x1749, 0, 50, 50, -1, 104, false, 50, 50},
        {"c", 0x2E63, 0, 50, 50, -1, 112, false, 50, 50},
        {"B", 0x3042, 0, 50, 50, -1, 122, false, 50, 50},
        {"l", 0x266C, 0, 50, 50, -1, 132, false, 50, 50},
        {"P", 0x1950, 0, 50, 50, -1, 142, false, 50, 50},
        {"n", 0x316E, 0, 50, 50, -1, 152, false, 50, 50},
        {"V", 0x2F56, 0, 50, 50, -1, 162, false, 50, 50},
        {"Enter picks", KEY_ENTER, 0, 50, 50, 4, 0, false, 50, 50},
        {"Home zooms out", KEY_HOME, 0, 50, 50, 1, 0, false, 50, 50},
        {"Ctrl-C", KEY_CTRL_C, 0, 50, 50, -1, 0, true, 50, 50},
        {"Up, no lower limit", KEY_UP, 0, 50, 2, 0, 0, false, 50, 2 - step},
        {"Up in a list", KEY_UP, 1, 50, 50, 0, 0, false, 50, 50 - line},
        {"Down", KEY_DOWN, 0, 50, 50, 0, 0, false, 50, 50 + step},
        {"Down stops above the bottom", KEY_DOWN, 0, 50, b - 2, 0, 0, false, 50, b - 1},
        {"Down in a list", KEY_DOWN, 1, 50, b - 2, 0, 0, false, 50, b - 2 + line},
        {"Left", KEY_LEFT, 0, 50, 50, 0, 0, false, 50 - step, 50},
        {"Left stops at the edge", KEY_LEFT, 0, 3, 50, 0, 0, false, 0, 50},
        {"Left in a list goes on", KEY_LEFT, 1, 3, 50, 0, 0, false, 3 - step, 50},
        {"Right stops at the edge", KEY_RIGHT, 0, r - 3, 50, 0, 0, false, r, 50},
        {"another key", 0x1E61, 0, 50, 50, -1, 0, false, 50, 50},
        {"a menu letter's scan with another letter", 0x2167, 0, 50, 50, -1, 0, false, 50, 50},
        {"PgUp in a list ends the poll", KEY_PGUP, 1, 50, 50, 0, 0, false, 50, 50},
        {"PgDn in a list ends the poll", KEY_PGDN, 1, 50, 50, 0, 0, false, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewer_screen.list_mode = c.list_mode;
        bios::push_key(c.code);
        int16_t x = static_cast<int16_t>(left() + c.x), y = static_cast<int16_t>(top() + c.y);
        int16_t event = -1, key = 0;
        bool brk = false;
        translate_viewer_key(x, y, event, key, brk);
        EXPECT_EQ(event, c.event);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(brk, c.brk);
        EXPECT_EQ(x - left(), c.x_after);
        EXPECT_EQ(y - top(), c.y_after);
        EXPECT_FALSE(bios::key_waiting());
    }
}

TEST_F(Loop, PageKeysChangeTheStepWithinLimits) {
    enter(DISPLAY_640X480);
    int16_t x = 100, y = 100, event = -1, key = 0;
    bool brk = false;
    viewer_screen.cursor_step = 12;
    for (int i = 0; i < 10; ++i) {
        bios::push_key(KEY_PGUP);
        translate_viewer_key(x, y, event, key, brk);
    }
    EXPECT_EQ(viewer_screen.cursor_step, 192);  // past 150 by one doubling, then no more
    for (int i = 0; i < 10; ++i) {
        bios::push_key(KEY_PGDN);
        translate_viewer_key(x, y, event, key, brk);
    }
    EXPECT_EQ(viewer_screen.cursor_step, 1);
    viewer_screen.list_mode = 1;  // in a list they ask for pages instead
    bios::push_key(KEY_PGUP);
    translate_viewer_key(x, y, event, key, brk);
    EXPECT_EQ(viewer_screen.list_mode, 97);
    bios::push_key(KEY_PGDN);
    translate_viewer_key(x, y, event, key, brk);
    EXPECT_EQ(viewer_screen.list_mode, 98);
    EXPECT_EQ(viewer_screen.cursor_step, 1);
}

TEST_F(Loop, OnePollWaitsForSomethingAndDropsTypeAhead) {
    enter(DISPLAY_640X480);
    struct Case {
        const char* what;
        std::vector<uint16_t> typed;  // all waiting at once, at the first wait
        bool in_list, digits;
        int16_t event, key;
    };
    const Case cases[] = {
        {"ignored keys are waited past", {0x1E61}, false, false, -1, 1},  // to the Esc
        {"type-ahead after a command goes", {KEY_F8, KEY_F8, KEY_F8}, false, false, -1, 4},
        {"in a list only Esc passes", {KEY_F8}, true, false, -1, 1},
        {"digits come back as characters", {0x0433}, false, true, -1, '3'},
        {"digits unasked are other keys", {0x0433}, false, false, -1, 1},
        {"a page key in a list is not waited past", {KEY_PGDN}, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewer_screen.list_mode = c.in_list ? 1 : 0;
        const std::vector<uint16_t> typed = c.typed;
        step([typed] {
            for (uint16_t k : typed) bios::push_key(k);
        });
        key(KEY_ESC);
        int16_t x = 100, y = 100, event = 0, key = 0;
        kit::move_pointer(x, y);
        bool brk = false;
        read_viewer_event(x, y, event, key, brk, c.in_list, c.digits);
        EXPECT_EQ(event, c.event);
        EXPECT_EQ(key, c.key);
        EXPECT_FALSE(bios::key_waiting());
        host2.steps.clear();
        bios::flush_keyboard();
    }
    viewer_screen.list_mode = 0;
    // The mouse: a move alone, then a pick where it went.
    int16_t x = 100, y = 100, event = -1, key = 0;
    bool brk = false;
    kit::move_pointer(x, y);
    step([] { kit::host_mouse_moved_to(200, 150); });
    read_viewer_event(x, y, event, key, brk, false, false);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    click_at(210, 160);
    read_viewer_event(x, y, event, key, brk, false, false);
    EXPECT_EQ(event, 4);
    EXPECT_EQ(x, 210);
    // Ctrl-Break seen during work is reported once.
    shell.break_requested = 1;
    read_viewer_event(x, y, event, key, brk, false, false);
    EXPECT_TRUE(brk);
    EXPECT_EQ(shell.break_requested, 0);
}

TEST_F(Loop, PicksZoomOrPanAndHomeGoesBackToTheFullView) {
    kit::init_graphics(-DISPLAY_640X480);
    write_lines("PLAN.DWG", 10);
    Viewport full, zoomed, panned;
    int cx = 0, cy = 0;
    step([&] {
        full = viewport_now();
        cx = left() + (full.clip_right - full.clip_left) / 2;
        cy = top() + (full.clip_bottom - full.clip_top) / 2;
        kit::host_mouse_moved_to(cx, cy);
        kit::host_mouse_click(kit::MOUSE_PICK);
    });
    step([&] {
        kit::host_mouse_moved_to(cx + 100, cy + 80);
        kit::host_mouse_click(kit::MOUSE_PICK);
    });
    step([&] {
        zoomed = viewport_now();
        bios::push_key(KEY_ENTER);  // a box of 1 pixel: a pan to the pick
    });
    key(KEY_ENTER);
    step([&] {
        panned = viewport_now();
        bios::push_key(KEY_HOME);
    });
    step([&] {
        EXPECT_EQ(viewport_now().scale_x, full.scale_x);
        EXPECT_EQ(viewport_now().offset_x, full.offset_x);
        EXPECT_EQ(viewport_now().offset_y, full.offset_y);
        bios::push_key(KEY_HOME);
    });
    step([&] {
        EXPECT_EQ(viewport_now().scale_x, full.scale_x / 2);
        bios::push_key(KEY_ESC);
    });
    view("PLAN.DWG");
    EXPECT_TRUE(host2.steps.empty());
    EXPECT_GT(zoomed.scale_x, full.scale_x * 3);
    EXPECT_EQ(panned.scale_x, zoomed.scale_x);
    EXPECT_EQ(panned.offset_x, zoomed.offset_x);  // the pick was at the centre
    EXPECT_EQ(shell.graphics_active, 0);
    EXPECT_EQ(drawing.drawing_file, nullptr);
}

TEST_F(Loop, RefusedCommandsBeepAndKeepTracking) {
    kit::init_graphics(-DISPLAY_640X480);
    write_lines("A.DWG", 3);
    // A drawing of a version the reader refuses.
    std::vector<uint8_t> refused = DwgWriter("AC1009").build();
    refused[5] = '0';  // "AC1000"
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
        int beeps;
    };
    const Case cases[] = {
        {"F5 with one viewport", {KEY_F5}, 1},
        {"F7 before the first file", {KEY_F7}, 1},
        {"F8 after the last file", {KEY_F8}, 1},
        {"F2 with one viewport only moves the cursor", {KEY_F2}, 0},
        // A viewport whose file was refused shows nothing, but F7 and F8 still step from
        // its name: with no file after it F8 beeps and must not end the viewer, F7 goes
        // back to A.DWG (the refusal's message takes the first key).
        {"F8 with nothing shown and no file after it", {' ', KEY_F8}, 1},
        {"F7 with nothing shown steps back", {' ', KEY_F7}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (uint16_t code : k.keys) key(code);
        key(KEY_ESC);
        const int before = beeps();
        if (k.keys[0] == ' ') write(c + "/ZZ.DWG", refused);  // after A.DWG
        view(k.keys[0] == ' ' ? "ZZ.DWG" : "A.DWG");
        EXPECT_EQ(beeps() - before, k.beeps);
        EXPECT_TRUE(host2.steps.empty());  // Esc was still needed: the viewer went on
    }
}

TEST_F(Loop, NextAndPreviousFileLoadIntoTheViewport) {
    kit::init_graphics(-DISPLAY_640X480);
    write_lines("A.DWG", 3);
    write_lines("B.DWG", 4);
    std::string seen;
    keys_of({KEY_F8});
    step([&] {
        seen += viewport_now().file_name;
        bios::push_key(KEY_F7);
    });
    step([&] {
        seen += std::string(" ") + viewport_now().file_name;
        bios::push_key(KEY_ESC);
    });
    view("A.DWG");
    EXPECT_EQ(seen, "B.DWG A.DWG");
}

TEST_F(Loop, AKeyDuringADrawingStopsIt) {
    kit::init_graphics(-DISPLAY_640X480);
    write_lines("PLAN.DWG", 200);
    // Esc typed before the viewer draws: the first drawing stops after one entity, and the
    // Esc then leaves the viewer without another key.
    bios::push_key(KEY_ESC);
    entity_state.reset();
    view("PLAN.DWG");
    EXPECT_EQ(entity_state.walk_end, WALK_KEY);
    EXPECT_LT(entity_state.records_read, 5u);
    EXPECT_EQ(host2.waits, 0);

    // In the loop's redraw: Esc, F7 and F8 stay for the next pass, other keys go.
    enter(DISPLAY_640X480);
    set_viewport_file(viewports[0], "PLAN.DWG");
    std::snprintf(viewports[0].directory, sizeof viewports[0].directory, "C:\\");
    ASSERT_EQ(open_drawing("C:\\PLAN.DWG", 0), 1);
    struct Case {
        uint16_t code;
        bool stays;
    };
    for (const Case& k : {Case{'x', false}, Case{KEY_ESC, true}, Case{KEY_F7, true},
                          Case{KEY_F8, true}, Case{KEY_DOWN, false}}) {
        SCOPED_TRACE(k.code);
        bios::push_key(k.code);
        bios::push_key('y');
        redraw_current_viewport();
        EXPECT_EQ(entity_state.walk_end, WALK_KEY);
        EXPECT_EQ(bios::key_waiting(), k.stays);
        bios::flush_keyboard();
    }
    redraw_current_viewport();
    EXPECT_EQ(entity_state.walk_end, WALK_SECTION_END);
    close_drawing();
    leave_viewer_screen();
}

}  // namespace
}  // namespace virda::test
