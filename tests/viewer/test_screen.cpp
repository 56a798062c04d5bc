/*
 * Brings the viewer screen up in real display modes and checks both the layout values it stores
 * and the pixels it leaves in the framebuffer. Whatever entry reads, such as the background choice
 * or the font files, has to be arranged before enter(), because the fixture's set-up resets it to
 * defaults. Probes use screen coordinates, while crosshair and viewport positions are relative to
 * the drawing port, so at 640x480 they are shifted by (1, 19). Drawing that must undo itself is
 * checked by comparing whole framebuffer snapshots.
 */
#include <cmath>

#include "platform/bios.h"
#include "viewer/crosshair.h"
#include "viewer/frames.h"
#include "viewer/menu_bar.h"
#include "viewer/test_screen_fixture.h"

namespace virda::test {
namespace {

class Screen : public ScreenMachine {};

TEST_F(Screen, LayoutValuesFollowTheDisplaySize) {
    struct Case {
        int display;
        // Coordinates of the last pixel, one less than the width and height: 639 and 479 for 640
        // by 480.
        int16_t x1, y1;
        int16_t menu_bar, line, column;
        int font_height;
        bool monochrome;
        double pixel_aspect;
    };
    // y1 = 349 still takes the small values.
    const Case cases[] = {
        {DISPLAY_640X200, 639, 199, 10, 10, 8, 8, true, 2.265 + 0.135135},
        {DISPLAY_640X350, 639, 349, 10, 10, 8, 8, false, 1.236 + 0.135135},
        {DISPLAY_640X480, 639, 479, 18, 16, 10, 16, false, 1.0},
        {DISPLAY_1024X768, 1023, 767, 18, 16, 10, 16, false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        // The fixture resets the screen only once per test, so each further mode needs its own
        // reset to keep the previous layout out.
        reset_viewer_screen();
        enter(c.display);
        const ViewerScreen& v = viewer_screen;
        EXPECT_EQ(v.menu_bar_height, c.menu_bar);
        EXPECT_EQ(v.text_line_height, c.line);
        EXPECT_EQ(v.text_char_width, c.column);
        EXPECT_EQ(kit::font_height(), c.font_height);
        EXPECT_EQ(v.label_char_width, kit::char_width('W'));
        EXPECT_EQ(display_state.monochrome, c.monochrome);
        EXPECT_NEAR(display_state.pixel_aspect, c.pixel_aspect, 1e-6);
        // Uses the height left below the menu bar: at 640x480 that is 640 / (480 - 18), about
        // 1.385.
        EXPECT_NEAR(display_state.screen_aspect,
                    (c.x1 + 1.0) / (c.y1 + 1.0 - c.menu_bar) / display_state.pixel_aspect, 1e-9);
        EXPECT_EQ(v.cursor_step, c.x1 / 50);
        EXPECT_EQ(v.menu_bounds[0], 0);
        EXPECT_EQ(v.menu_bounds[5], c.x1);

        const Rect& a = v.drawing_area;
        EXPECT_EQ(a.left, 0);
        EXPECT_EQ(a.top, 0);
        // The frame takes one pixel on each side and port coordinates start at 0, hence the 2:
        // columns 1 to 638 of the screen are 0 to 637 in the port.
        EXPECT_EQ(a.right, c.x1 - 2);
        EXPECT_EQ(a.bottom, c.y1 - c.menu_bar - 2);
        // The drawing port lies inside the frame; layout 1 gives it all to viewport 0.
        EXPECT_EQ(kit::current_port(), kit_port(v.drawing_port));
        EXPECT_EQ(kit_port(v.drawing_port)->origin_x, 1);
        EXPECT_EQ(kit_port(v.drawing_port)->origin_y, c.menu_bar + 1);
        EXPECT_EQ(viewports[0].clip_left, 0);
        EXPECT_EQ(viewports[0].clip_top, 0);
        EXPECT_EQ(viewports[0].clip_right, a.right);
        EXPECT_EQ(viewports[0].clip_bottom, a.bottom);
        const int frame = c.monochrome ? 15 : 7;  // a set pixel of a 1-bit mode shows as 15
        EXPECT_EQ(at(0, c.menu_bar), frame);
        EXPECT_EQ(at(c.x1, c.y1), frame);
        EXPECT_EQ(at(1, c.menu_bar + 1), 0);

        EXPECT_TRUE(shell.graphics_active);
        EXPECT_FALSE(kit::pointer_visible());
        EXPECT_FALSE(v.crosshair.drawn);
        leave_viewer_screen();
        EXPECT_FALSE(shell.graphics_active);
        EXPECT_EQ(bios::video_mode(), bios::VideoMode::text);
        EXPECT_EQ(v.font_image, nullptr);
    }
}

TEST_F(Screen, LightBackgroundFramesTheDrawingAreaInWhite) {
    display_state.dark_on_light = true;
    enter(DISPLAY_640X480);
    EXPECT_EQ(at(0, 18), 15);
    EXPECT_EQ(kit_port(viewer_screen.drawing_port)->back_colour, 7);
}

TEST_F(Screen, MenuBarLabelsAndTheirBounds) {
    enter(DISPLAY_640X480);
    // Eight-pixel glyphs: each label is its characters wide, the later ones one pixel on.
    const int16_t expected[6] = {0, 40, 41 + 56, 98 + 72, 171 + 72, 639};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(viewer_screen.menu_bounds[k], expected[k]) << k;
    // A bound belongs to the entry on its right, so 40 is already FILES and 169 is the last column
    // before the next entry at 170. The final bound, 639, still counts as INFO.
    EXPECT_EQ(menu_entry_at(0), ENTRY_ESC);
    EXPECT_EQ(menu_entry_at(40), ENTRY_FILES);
    EXPECT_EQ(menu_entry_at(169), ENTRY_OPTIONS);
    EXPECT_EQ(menu_entry_at(243), ENTRY_INFO);
    EXPECT_EQ(menu_entry_at(639), ENTRY_INFO);

    EXPECT_EQ(at(0, 0), 15);   // the bar's frame
    EXPECT_EQ(at(300, 5), 1);  // the bar
    int yellow = 0;
    for (int x = 41; x < 97; ++x)
        for (int y = 1; y < 17; ++y) yellow += at(x, y) == 14;
    EXPECT_GT(yellow, 40);  // " FILES " written in yellow

    // The status text goes after the labels; the labels stay.
    set_viewport_file(viewports[0], "HOUSE.DWG");
    const auto before = pixels();
    show_status(false);
    EXPECT_EQ(kit::current_port(), kit_port(viewer_screen.drawing_port));
    int changed_before_status = 0, changed_after = 0;
    const auto after = pixels();
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t i = static_cast<size_t>(y) * 640 + x;
            // Column 283 divides the labels from the status text, so any change left of it means
            // that a label was overwritten.
            if (before[i] != after[i]) (x < 243 + 40 ? changed_before_status : changed_after)++;
        }
    EXPECT_EQ(changed_before_status, 0);
    EXPECT_GT(changed_after, 0);
    redraw_menu_bar();
    EXPECT_EQ(pixels(), before);
}

TEST_F(Screen, MissingFontFileIsFatal) {
    ASSERT_EQ(dos::remove("Z:\\SYSTEM16.FNT"), 0);
    // Answers the "press a key." prompt that follows the error message.
    keys({KEY_ENTER});
    testing::internal::CaptureStdout();
    try {
        enter(DISPLAY_640X480);
        FAIL() << "entered without a font";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nAbnormal program termination.\nError loading font files.\npress a key.");
    EXPECT_EQ(bios::video_mode(), bios::VideoMode::text);
}

TEST_F(Screen, FileThatIsNotAFontIsFatal) {
    // Replaces the installed 8-row font, the one the 200-line mode loads; the 480-line mode uses
    // SYSTEM16.FNT.
    write(home + "/SYSTEM08.FNT", {'N', 'O', 'T', ' ', 'A', ' ', 'F', 'O', 'N', 'T'});
    keys({KEY_ENTER});
    testing::internal::CaptureStdout();
    EXPECT_THROW(enter(DISPLAY_640X200), ProgramEnded);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error loading font files."),
              std::string::npos);
}

TEST_F(Screen, CrosshairDrawnTwiceLeavesNoTrace) {
    enter(DISPLAY_640X480);
    kit::pen_color(4);
    kit::move_to(0, 100);
    kit::line_to(637, 300);  // something under the crosshair
    const auto before = pixels();
    crosshair_move(100, 50);
    crosshair_show();
    EXPECT_TRUE(viewer_screen.crosshair.drawn);
    // This probe and the ones below lie off the slanted line, on background 0, so they show the
    // crosshair's own colour.
    EXPECT_EQ(at(1 + 300, 19 + 50), 7);   // horizontal line, drawing_port offset (1, 19)
    EXPECT_EQ(at(1 + 100, 19 + 400), 7);  // vertical line
    // Moving a visible crosshair takes it off the old position and draws it at the new one,
    // without another show.
    crosshair_move(200, 120);
    EXPECT_EQ(at(1 + 300, 19 + 50), 0);
    EXPECT_EQ(at(1 + 300, 19 + 120), 7);
    crosshair_show();  // drawing it again takes it off
    EXPECT_EQ(pixels(), before);
    crosshair_show();
    crosshair_hide();
    // A second hide must do nothing; if it simply drew again, the crosshair would reappear.
    crosshair_hide();
    EXPECT_FALSE(viewer_screen.crosshair.drawn);
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(kit::current_port()->write_mode, 0);  // the port's state came back
    EXPECT_EQ(kit::current_port()->pen_colour, 4);
}

TEST_F(Screen, ViewportFrames) {
    enter(DISPLAY_640X480);
    viewport_count = 2;
    viewports[0] = Viewport{};
    viewports[0].clip_left = 2, viewports[0].clip_top = 2;
    viewports[0].clip_right = 316, viewports[0].clip_bottom = 457;
    viewports[1].clip_left = 320, viewports[1].clip_top = 2;
    viewports[1].clip_right = 635, viewports[1].clip_bottom = 457;
    frame_all_viewports();
    EXPECT_EQ(at(1 + 1, 19 + 100), 7);  // viewport 0's outline, one pixel outside
    // The clip's own first column stays free, as the outline lies outside it.
    EXPECT_EQ(at(1 + 2, 19 + 100), 0);
    current_viewport = 1;
    frame_viewport(7);
    // Outlines one pixel outside the clips fall on columns 317 and 319, which leaves 318 free for
    // this mark. It can therefore be erased with colour 0 without damaging either outline.
    EXPECT_EQ(at(1 + 318, 19 + 100), 7);  // two pixels outside viewport 1
    frame_viewport(0);
    EXPECT_EQ(at(1 + 318, 19 + 100), 0);
    // The viewport is the clip afterwards.
    const kit::Rect& clip = kit::current_port()->clip;
    // The mark lies outside the viewport's clip, so the clip has to be set to the viewport again
    // once it is drawn.
    EXPECT_EQ(clip.left, 320);
    EXPECT_EQ(clip.right, 635);
}

}  // namespace
}  // namespace virda::test
