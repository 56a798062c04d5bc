#include "platform/bios.h"
#include "viewer/menu_bar.h"
#include "viewer/test_screen_fixture.h"

namespace virda::test {
namespace {

class Menus : public ScreenMachine {
  protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        enter(DISPLAY_640X480);
        set_viewport_file(viewports[0], "HOUSE.DWG");
    }
    struct Result {
        int16_t x;
        bool redraw;
        int16_t key;
        int mode;
    };
    // The bar entered by a command key, as the viewing loop does.
    Result run(int16_t command, int mode) {
        int16_t x = viewer_screen.menu_bounds[(command % 100) % 10], y = -1;
        bool redraw = false;
        int16_t key = command;
        run_menu_bar(x, y, redraw, key, mode);
        return {x, redraw, key, mode};
    }
};

TEST_F(Menus, CommandsThatLeaveTheBar) {
    struct Case {
        const char* what;
        int16_t command;
        int mode;
        int8_t content;
        int beeps;
        bool message;  // "Plot function is" / "not available." awaits a key
        int16_t key;   // 1: the viewer leaves this tracking pass
    };
    const Case cases[] = {
        {"Plot", 142, 1, CONTENT_DRAWING, 1, true, 0},
        {"priNt of a slide", 152, 0, CONTENT_SLIDE, 1, true, 0},
        {"Camera with nothing shown", 112, -1, CONTENT_NONE, 1, false, 0},
        {"Blocks while a block is shown", 122, 2, CONTENT_DRAWING, 0, false, 1},
        {"Layers of a slide", 132, 0, CONTENT_SLIDE, 1, false, 0},
        {"Vports while a block is shown", 162, 2, CONTENT_DRAWING, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewports[0].content = c.content;
        frames.frames.clear();
        const auto before = pixels();
        const int beeps = bios::speaker_count();
        if (c.message) keys({key_of(' ')});
        const Result r = run(c.command, c.mode);
        EXPECT_EQ(bios::speaker_count() - beeps, c.beeps);
        EXPECT_EQ(r.key, c.key);
        EXPECT_FALSE(r.redraw);
        EXPECT_EQ(r.mode, c.mode);
        ASSERT_EQ(frames.frames.size(), c.message ? 1u : 0u);
        if (c.message) {
            const auto& shown = frames.frames[0];
            EXPECT_EQ(pixel_in(shown, 120, 1), 1 ^ 15);    // OPTIONS highlighted meanwhile
            EXPECT_EQ(pixel_in(shown, 212 + 1, 200), 14);  // the message box
        }
        EXPECT_EQ(pixels(), before);  // highlight gone, box gone
        EXPECT_EQ(kit::current_port(), kit_port(viewer_screen.drawing_port));
        EXPECT_FALSE(kit::pointer_visible());
    }
}

TEST_F(Menus, EscInTheBarLeavesTheViewer) {
    keys({KEY_ESC});
    int16_t x = 5, y = -1, key = 0;
    bool redraw = true;
    int mode = 1;
    run_menu_bar(x, y, redraw, key, mode);
    EXPECT_EQ(key, 1);
    EXPECT_FALSE(redraw);
}

TEST_F(Menus, BreakInTheBarEndsOnlyTheBar) {
    const auto before = pixels();
    keys({KEY_CTRL_C, KEY_ESC});
    int16_t x = 120, y = -1, key = 0;
    bool redraw = false;
    int mode = 1;
    run_menu_bar(x, y, redraw, key, mode);
    EXPECT_EQ(key, 0);                  // the viewer goes on
    EXPECT_EQ(frames.keys.size(), 1u);  // the Esc was not needed
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(kit::current_port(), kit_port(viewer_screen.drawing_port));
}

TEST_F(Menus, PullDownRestoresTheScreenUnderIt) {
    const auto before = pixels();
    keys({KEY_ESC});
    int16_t x = 100, y = 18;
    const ViewerScreen& v = viewer_screen;
    EXPECT_EQ(pull_down(v.menu_bounds[2], v.menu_bounds[3], x, y, OPTIONS_COUNT, OPTIONS_LABELS),
              0);
    EXPECT_EQ(y, v.menu_bar_height);  // Esc: back in the bar
    ASSERT_EQ(frames.frames.size(), 1u);
    // Shown under OPTIONS (from x 97): (40 / 5) * (6 + 3) = 72 wide, 6 * 16 + 4 high.
    const auto& shown = frames.frames[0];
    EXPECT_EQ(pixel_in(shown, 97 + 36, 18), 14);
    EXPECT_EQ(pixel_in(shown, 97 + 1, 18 + 50), 1);  // the frame one pixel inside
    EXPECT_EQ(pixel_in(shown, 97 + 71, 18 + 50), 14);
    EXPECT_EQ(pixel_in(shown, 97 + 72, 18 + 50), 0);  // beside it: untouched
    EXPECT_EQ(pixel_in(shown, 97 + 36, 18 + 100), 0);
    EXPECT_EQ(v.list_mode, 0);
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(kit::current_port(), kit_port(v.menu_port));
}

TEST_F(Menus, EscInsideAPullDownKeepsTheBar) {
    // "O" opens OPTIONS at once; Esc closes the pull-down, a second Esc leaves.
    const auto before = pixels();
    keys({KEY_ESC, KEY_ESC});
    const Result r = run(102, 1);
    EXPECT_EQ(r.key, 1);
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_EQ(pixel_in(frames.frames[0], 98 + 36, 40), 14);  // the pull-down
    EXPECT_EQ(pixel_in(frames.frames[1], 98 + 36, 40), 0);   // gone, the bar still up
    EXPECT_EQ(pixel_in(frames.frames[1], 120, 1), 1 ^ 15);
    EXPECT_EQ(pixels(), before);
}

TEST_F(Menus, PullDownItemsFollowTheCursorLines) {
    keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    int16_t x = 100, y = 18;
    const ViewerScreen& v = viewer_screen;
    EXPECT_EQ(pull_down(v.menu_bounds[2], v.menu_bounds[3], x, y, OPTIONS_COUNT, OPTIONS_LABELS),
              3);
    ASSERT_EQ(frames.frames.size(), 3u);
    // The cell under the cursor is shown inverted: yellow becomes blue.
    EXPECT_EQ(pixel_in(frames.frames[2], 97 + 60, 18 + 1 + 2 * 16 + 1), 1);
    EXPECT_EQ(pixel_in(frames.frames[2], 97 + 60, 18 + 1 + 1 * 16 + 1), 14);
}

TEST_F(Menus, LeavingAPullDownSidewaysOpensTheNextOne) {
    const auto before = pixels();
    // Up one line: back in the bar over OPTIONS; Right: over UTILITY, whose pull-down opens.
    keys({KEY_UP, KEY_RIGHT, KEY_ESC, KEY_ESC});
    const Result r = run(102, 1);
    EXPECT_EQ(r.key, 1);
    ASSERT_EQ(frames.frames.size(), 4u);
    const auto& utility = frames.frames[2];
    EXPECT_EQ(pixel_in(utility, 97 + 36, 40), 0);    // OPTIONS' pull-down gone
    EXPECT_EQ(pixel_in(utility, 170 + 36, 40), 14);  // UTILITY's shown
    EXPECT_EQ(pixel_in(utility, 180, 1), 1 ^ 15);    // and its entry highlighted
    EXPECT_EQ(pixel_in(utility, 120, 1), 1);
    EXPECT_EQ(pixels(), before);
}

}  // namespace
}  // namespace virda::test
