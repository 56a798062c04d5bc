#include <memory>

#include "test_kit_support.h"

namespace virda::kit_test {
namespace {

using KitText = KitTest;
using KitMouse = KitTest;

// A font of two characters, 'A' 3 wide (a vertical bar in its first column) and 'B' 10 wide
// (two bytes a row, its last column set), 4 rows high with the baseline 3 rows down.
std::vector<uint8_t> tiny_font() {
    std::vector<uint8_t> f = {'V', 'F', 'N', 'T', 4, 'A', 'B', 3, 3, 10};
    for (int row = 0; row < 4; ++row) f.push_back(0x80);
    for (int row = 0; row < 4; ++row) {
        f.push_back(0x00);
        f.push_back(0x40);
    }
    return f;
}

TEST_F(KitText, DrawsOnTheBaselineInThePenColourAndAdvances) {
    const std::vector<uint8_t> font = tiny_font();
    ASSERT_TRUE(kit::use_font(font.data(), font.size()));
    EXPECT_EQ(kit::font_height(), 4);
    EXPECT_EQ(kit::char_width('A'), 3);
    EXPECT_EQ(kit::char_width('B'), 10);
    EXPECT_EQ(kit::char_width('Z'), 3);  // not in the font: drawn as its first character

    kit::back_color(1);
    kit::pen_color(14);
    kit::move_to(20, 10);
    kit::draw_string("AB");
    EXPECT_EQ(kit::pen_x(), 33);
    EXPECT_EQ(kit::pen_y(), 10);
    for (int y = 7; y <= 10; ++y) {
        EXPECT_EQ(at(20, y), 14);  // A's bar, rows from baseline - 3
        EXPECT_EQ(at(21, y), 1);   // the cell's background
        EXPECT_EQ(at(32, y), 14);  // B's last column
    }
    EXPECT_EQ(at(20, 6), 0);
    EXPECT_EQ(at(20, 11), 0);
    EXPECT_EQ(at(33, 8), 0);
}

TEST_F(KitText, TheImageIsCopiedSoTheCallerMayFreeIt) {
    kit::Port earlier;
    kit::init_port(&earlier);  // made before any font was loaded: follows the loaded one
    auto buffer = std::make_unique<uint8_t[]>(2200);
    const std::vector<uint8_t> font = tiny_font();
    std::copy(font.begin(), font.end(), buffer.get());
    ASSERT_TRUE(kit::use_font(buffer.get()));  // a 2200-byte block holding a shorter file
    buffer.reset();
    kit::Port later;
    kit::init_port(&later);  // ports made afterwards use the loaded font too
    kit::set_port(&later);
    EXPECT_EQ(kit::char_width('B'), 10);
    kit::move_to(0, 5);
    kit::draw_char('A');
    EXPECT_EQ(at(0, 2), 15);
    kit::set_port(&earlier);
    EXPECT_EQ(kit::char_width('B'), 10);
}

TEST_F(KitText, InvalidImagesLeaveTheBuiltInFont) {
    const std::vector<uint8_t> good = tiny_font();
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        size_t size;
    } cases[] = {
        {"bad magic", {'X', 'F', 'N', 'T', 4, 'A', 'B', 3, 3, 10}, 0},
        {"last before first", {'V', 'F', 'N', 'T', 4, 'B', 'A', 3, 3, 10}, 0},
        {"baseline below the glyphs", {'V', 'F', 'N', 'T', 4, 'A', 'B', 5, 3, 10}, 0},
        {"zero height", {'V', 'F', 'N', 'T', 0, 'A', 'B', 0, 3, 10}, 0},
        {"bitmaps cut short", good, good.size() - 1},
        {"widths cut short", good, 9},
        {"header only", good, 7},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t size = c.size ? c.size : c.image.size();
        ASSERT_TRUE(kit::use_font(good.data(), good.size()));
        EXPECT_FALSE(kit::use_font(c.image.data(), size));
        EXPECT_EQ(kit::font_height(), 8);  // the built-in 8x8 font
        EXPECT_EQ(kit::char_width('W'), 8);
    }
    EXPECT_FALSE(kit::use_font(nullptr, 100));
}

TEST_F(KitText, ExclusiveOrTextLeavesTheBackground) {
    const std::vector<uint8_t> font = tiny_font();
    ASSERT_TRUE(kit::use_font(font.data(), font.size()));
    kit::back_color(4);
    kit::raster_op(2);
    kit::move_to(0, 3);
    kit::draw_char('A');
    EXPECT_EQ(at(0, 0), 15);
    EXPECT_EQ(at(1, 0), 0);
}

TEST_F(KitMouse, LimitsClampInEitherCornerOrder) {
    kit::start_mouse(0);
    kit::limit_mouse(100, 80, 10, 20);
    struct Case {
        int x, y, want_x, want_y;
    } cases[] = {{50, 50, 50, 50}, {0, 0, 10, 20}, {500, 500, 100, 80}, {-32768, 79, 10, 79}};
    for (const Case& c : cases) {
        int16_t x, y, b;
        kit::host_mouse_moved_to(c.x, c.y);
        kit::read_mouse(&x, &y, &b);
        EXPECT_EQ(x, c.want_x) << c.x;
        EXPECT_EQ(y, c.want_y) << c.y;
        kit::move_pointer(int16_t(c.x), int16_t(c.y));
        kit::read_mouse(&x, &y, &b);
        EXPECT_EQ(x, c.want_x) << c.x;
        EXPECT_EQ(y, c.want_y) << c.y;
    }
}

TEST_F(KitMouse, ScaledMotionKeepsItsRemainders) {
    kit::start_mouse(0);
    kit::limit_mouse(-32767, -32767, 32767, 32767);
    kit::move_pointer(0, 0);
    kit::scale_mouse(24, 16);
    int16_t x, y, b;
    kit::host_mouse_moved_by(1, -1);  // 1.5 each way
    kit::host_mouse_moved_by(1, -1);
    kit::read_mouse(&x, &y, &b);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -3);
    kit::scale_mouse(1, 1);
    kit::scale_mouse(1, 0);  // refused
    kit::host_mouse_moved_by(5, 7);
    kit::read_mouse(&x, &y, &b);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 4);
}

TEST_F(KitMouse, AClickIsPressedForOneReadThenReleased) {
    kit::start_mouse(0);
    int16_t x, y, b;
    kit::host_mouse_click(kit::MOUSE_PICK);
    kit::read_mouse(&x, &y, &b);
    EXPECT_EQ(b, kit::MOUSE_PICK);
    kit::read_mouse(&x, &y, &b);
    EXPECT_EQ(b, 0);
    kit::host_mouse_buttons(kit::MOUSE_SECOND);
    kit::host_mouse_click(kit::MOUSE_PICK);
    kit::read_mouse(&x, &y, &b);
    EXPECT_EQ(b, kit::MOUSE_PICK | kit::MOUSE_SECOND);
    kit::read_mouse(&x, &y, &b);
    EXPECT_EQ(b, kit::MOUSE_SECOND);
}

// A host holds a button change until the program has read the one before.
TEST_F(KitMouse, AHostChangeIsUnseenUntilTheProgramReadsTheButtons) {
    kit::start_mouse(0);
    EXPECT_TRUE(kit::host_mouse_seen());
    kit::host_mouse_buttons(kit::MOUSE_PICK);
    EXPECT_FALSE(kit::host_mouse_seen());
    int x, y;
    kit::pointer_position(&x, &y);  // a host drawing the pointer reads no buttons
    EXPECT_FALSE(kit::host_mouse_seen());
    int16_t b;
    kit::read_mouse(nullptr, nullptr, &b);
    EXPECT_TRUE(kit::host_mouse_seen());
    kit::host_mouse_buttons(kit::MOUSE_PICK);  // no change
    EXPECT_TRUE(kit::host_mouse_seen());
    kit::host_mouse_click(kit::MOUSE_SECOND);
    EXPECT_FALSE(kit::host_mouse_seen());
}

// A press and its release both before the program reads (a quick click on the text screen)
// still give one read with the button down; a press the program saw gives none.
TEST_F(KitMouse, APressReleasedBeforeAnyReadIsKeptAsAClick) {
    kit::start_mouse(0);
    int16_t b;
    kit::host_mouse_buttons(kit::MOUSE_PICK);
    kit::host_mouse_buttons(0);
    kit::read_mouse(nullptr, nullptr, &b);
    EXPECT_EQ(b, kit::MOUSE_PICK);
    kit::read_mouse(nullptr, nullptr, &b);
    EXPECT_EQ(b, 0);
    kit::host_mouse_buttons(kit::MOUSE_SECOND);
    kit::read_mouse(nullptr, nullptr, &b);
    EXPECT_EQ(b, kit::MOUSE_SECOND);
    kit::host_mouse_buttons(0);
    kit::read_mouse(nullptr, nullptr, &b);
    EXPECT_EQ(b, 0);
}

TEST_F(KitMouse, HideAndShowNest) {
    kit::start_mouse(0);
    EXPECT_FALSE(kit::pointer_visible());
    kit::show_pointer();
    EXPECT_TRUE(kit::pointer_visible());
    kit::hide_pointer();
    kit::hide_pointer();
    kit::show_pointer();
    EXPECT_FALSE(kit::pointer_visible());
    kit::show_pointer();
    EXPECT_TRUE(kit::pointer_visible());
    // The viewer shows five times and hides once to reach a known state: hidden.
    for (int i = 0; i < 5; ++i) kit::show_pointer();
    kit::hide_pointer();
    EXPECT_FALSE(kit::pointer_visible());
    kit::show_pointer();
    EXPECT_TRUE(kit::pointer_visible());
}

}  // namespace
}  // namespace virda::kit_test
