#include "platform/bios.h"
#include "viewer/popup.h"
#include "viewer/test_screen_fixture.h"

namespace virda::test {
namespace {

class Popup : public ScreenMachine {
  protected:
    // Something in every colour over the drawing area, so that a restore shows.
    void scribble() {
        for (int y = 0; y < 400; y += 3) {
            kit::pen_color(y % 16);
            kit::move_to(0, static_cast<int16_t>(y));
            kit::line_to(600, static_cast<int16_t>(y + 40));
        }
    }
};

TEST_F(Popup, SavedBackgroundComesBackExactly) {
    enter(DISPLAY_640X480);
    scribble();
    const auto before = pixels();
    Rect inner;
    open_popup(&inner, 17);
    // Middle third of the screen, centred in the drawing area's height.
    const int w = (637 - 0) / 3, h = 17 * 16;
    EXPECT_EQ(kit_port(viewer_screen.popup_port)->origin_x, w);
    EXPECT_EQ(kit_port(viewer_screen.popup_port)->origin_y, (459 - h) / 2 + 18);
    EXPECT_EQ(inner.left, 2);
    EXPECT_EQ(inner.top, 2);
    EXPECT_EQ(inner.right, w - 3);
    EXPECT_EQ(inner.bottom, h - 3);
    EXPECT_NE(viewer_screen.popup_image, nullptr);
    const int oy = kit_port(viewer_screen.popup_port)->origin_y;
    EXPECT_EQ(at(w + 1, oy + 1), 14);  // the box
    EXPECT_EQ(at(w + 2, oy + 2), 1);   // its inner frame
    close_popup();
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(viewer_screen.popup_image, nullptr);
    EXPECT_EQ(kit::current_port(), kit_port(viewer_screen.drawing_port));
}

TEST_F(Popup, TooLargeToSaveRedrawsTheViewports) {
    enter(DISPLAY_1920X1080);  // 17 rows over a third of 1918 pixels: more than 63999 bytes
    kit::pen_color(4);
    display_ops.paint_rect(&viewer_screen.drawing_area);
    Rect inner;
    open_popup(&inner, 17);
    EXPECT_EQ(viewer_screen.popup_image, nullptr);
    EXPECT_EQ(at(700, 540), 14);
    close_popup();
    // The drawing area was erased and framed again; nothing to draw without files.
    EXPECT_EQ(at(700, 540), 0);
    EXPECT_EQ(at(5, 100), 0);
    EXPECT_EQ(at(0, 18), 7);
}

TEST_F(Popup, MessageBoxShowsThreeLinesAndReturnsTheKeyUpperCased) {
    enter(DISPLAY_640X480);
    scribble();
    const auto before = pixels();
    bios::push_key(key_of('x'));  // typed ahead: does not answer
    keys({key_of('n')});
    EXPECT_EQ(message_pair("Plot function is", "not available."), 'N');
    ASSERT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(pixels(), before);

    // Rows of the box that hold blue text pixels, inside the inner frame.
    const auto& shown = frames.frames[0];
    const int left = 212, top = (459 - 96) / 2 + 18;
    std::vector<int> text_rows;
    int leftmost = 1000, rightmost = -1;
    for (int y = 3; y < 96 - 4; ++y) {
        bool any = false;
        for (int x = 3; x < 212 - 4; ++x) {
            if (pixel_in(shown, left + x, top + y) != 1) continue;
            any = true;
            if (y > 64) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
        if (any) text_rows.push_back(y);
    }
    // Baselines at 2, 3 and 5 text lines (32, 48, 80), glyphs 12 rows above them.
    ASSERT_FALSE(text_rows.empty());
    EXPECT_GE(text_rows.front(), 32 - 12);
    EXPECT_LE(text_rows.back(), 80 + 4);
    for (int y : text_rows) EXPECT_FALSE(y > 51 && y < 80 - 12) << y;  // the empty fourth line
    EXPECT_GE(leftmost, 10);  // "press a key" from one column in
    EXPECT_LE(rightmost, 10 + 11 * 8);
    EXPECT_GT(rightmost, 10 + 9 * 8);
}

TEST_F(Popup, MessageBoxKeyForms) {
    enter(DISPLAY_640X200);
    keys({KEY_F1, key_of('7')});
    EXPECT_EQ(graphics_message_box("a", "b"), KEY_F1);
    EXPECT_EQ(graphics_message_box("a", "b"), '7');
}

TEST_F(Popup, ButtonIsDrawnCentredAndFramed) {
    enter(DISPLAY_640X480);
    Rect inner, button;
    open_popup(&inner, 17);
    display_ops.set_rect(&button, 20, 200, 120, 216);
    draw_button(&button, "EXIT", 16, 1);
    const int ox = kit_port(viewer_screen.popup_port)->origin_x,
              oy = kit_port(viewer_screen.popup_port)->origin_y;
    EXPECT_EQ(at(ox + 70, oy + 200), 1);   // top edge of the frame
    EXPECT_EQ(at(ox + 20, oy + 200), 14);  // a rounded corner leaves the corner pixel
    // The label's ink lies within its centred span: (100 - 4 * 8) / 2 from the left.
    int first = 1000, last = -1;
    for (int x = 30; x < 110; ++x)  // clear of the rounded corners
        for (int y = 202; y < 215; ++y)
            if (at(ox + x, oy + y) == 1) first = std::min(first, x), last = std::max(last, x);
    EXPECT_GE(first, 20 + 34);
    EXPECT_LE(last, 20 + 34 + 32);
    close_popup();
}

}  // namespace
}  // namespace virda::test
