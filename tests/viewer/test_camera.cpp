// The Camera pop-up: presets, typed angles and the numeric field editor.
#include <cmath>

#include "display/display_state.h"
#include "geometry/fit.h"
#include "viewer/camera.h"
#include "viewer/popup.h"
#include "viewer/test_loop_fixture.h"

namespace virda::test {
namespace {

// The square root of one half: both components of a unit vector at 45 degrees.
constexpr double R = 0.70710678118654752;

// Starts each test in plan view of a drawing in viewport 0. Tests queue their picks and keys first
// and then call the dialog, which consumes them.
class Camera : public LoopMachine {
  protected:
    void SetUp() override {
        LoopMachine::SetUp();
        enter(DISPLAY_640X480);
        set_viewport_file(viewports[0], "PLAN.DWG");
        // The extents have to be set before look(), which passes them on to fit the view.
        drawing.ext_min = {0, 0, 0};
        drawing.ext_max = {100, 75, 10};
        look(0, 0, 1);
    }
    static void look(double x, double y, double z) {
        set_view_direction(x, y, z, drawing.ext_min, drawing.ext_max, display_state.pixel_aspect);
    }
    // Numbering starts at 9 because 0 to 8 are the preset cells. These run down the columns: 3, 4
    // and 5 are BACK, PLAN and FRNT.
    enum Element { EXIT = 9, LONGITUDE, LATITUDE };
    // A pick on a preset (0-8) or another element, placed when the pop-up is up.
    void pick(int element) {
        // The element is captured by value because the step runs after pick() has returned. The
        // port is looked up inside the step since the pop-up is not open before then.
        step([element] {
            const kit::Port& p = *kit_port(viewer_screen.popup_port);
            // The layout is worked out from the area two pixels inside the port: a port 100 wide
            // gives columns 2 to 97, as its last column is 99.
            Rect inner;
            inner =
                Rect{2, 2, static_cast<int16_t>(p.width - 3), static_cast<int16_t>(p.height - 3)};
            const CameraLayout l = camera_layout(inner);
            const Rect& r = element < 9            ? l.cells[element]
                            : element == EXIT      ? l.exit
                            : element == LONGITUDE ? l.longitude
                                                   : l.latitude;
            // The layout is relative to the port, so the origin is added to aim at the element's
            // centre on the screen.
            kit::host_mouse_moved_to(p.origin_x + (r.left + r.right) / 2,
                                     p.origin_y + (r.top + r.bottom) / 2);
            kit::host_mouse_click(kit::MOUSE_PICK);
        });
        // The button tracks the pointer first; the pick is seen at the next poll.
    }
    // Enter ends the field and leaves the pop-up open, so several fields can be queued for one
    // dialog.
    void type_into(int field, const std::string& s) {
        pick(field);
        text(s);
        key(KEY_ENTER);
    }
    static void expect_direction(double x, double y, double z) {
        const Vector3& d = viewport_now().view_direction;
        EXPECT_NEAR(d.x, x, 1e-9);
        EXPECT_NEAR(d.y, y, 1e-9);
        EXPECT_NEAR(d.z, z, 1e-9);
    }
};

TEST_F(Camera, PresetsFromTheDesignersTable) {
    struct Case {
        const char* what;
        int latitude_typed;  // -1: none; -2: start from a view 30 degrees above the x axis
        int preset;
        bool changed;
        double x, y, z;
    };
    // Side presets change the longitude and keep the latitude. At latitude 90 the horizontal part
    // is zero, so FRNT from plan changes nothing; at latitude 0 its longitude of -90 gives (0, -1,
    // 0).
    const Case cases[] = {
        {"PLAN from latitude 30", -2, 4, true, 0, 0, 1},
        {"FRNT from plan stays plan", -1, 5, false, 0, 0, 1},
        {"FRNT after latitude 0", 0, 5, true, 0, -1, 0},
        {"RGHT with latitude 0", 0, 7, true, 1, 0, 0},
        {"BACK", 0, 3, true, 0, 1, 0},
        {"LEFT", 0, 1, true, -1, 0, 0},
        {"top right corner", 0, 6, true, R, R, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.latitude_typed == -2)
            look(std::cos(M_PI / 6), 0, 0.5);
        else
            look(0, 0, 1);
        // The latitude is queued ahead of the preset, so the pick acts on the typed value.
        if (c.latitude_typed >= 0) type_into(LATITUDE, std::to_string(c.latitude_typed));
        pick(c.preset);
        EXPECT_EQ(camera_dialog(), c.changed);
        expect_direction(c.x, c.y, c.z);
        // An empty queue shows that the dialog used up each queued step before it returned.
        EXPECT_TRUE(host2.steps.empty());
    }
}

TEST_F(Camera, TheMarginsBetweenPresetButtonsPickTheirCell) {
    struct Case {
        const char* what;
        // Whole cells are counted from the grid's corner and pixels added: columns 1 with dx -1 is
        // the last pixel column of the first cell column, which still belongs to LEFT.
        int columns, dx, rows, dy;  // grid area's top left + units and pixels
        double x, y, z;
    };
    const Case cases[] = {
        {"left of the top left button", 0, 0, 0, 1, -R, R, 0},
        {"right of the LEFT button", 1, -1, 1, 0, -1, 0, 0},
        {"below the RGHT button", 2, 0, 2, -1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        look(0, 0, 1);
        type_into(LATITUDE, "0");  // so that every longitude shows in the direction
        step([c] {
            const kit::Port& p = *kit_port(viewer_screen.popup_port);
            Rect inner;
            inner =
                Rect{2, 2, static_cast<int16_t>(p.width - 3), static_cast<int16_t>(p.height - 3)};
            const CameraLayout l = camera_layout(inner);
            kit::host_mouse_moved_to(p.origin_x + l.grid.left + c.columns * l.c + c.dx,
                                     p.origin_y + l.grid.top + c.rows * l.r + c.dy);
            kit::host_mouse_click(kit::MOUSE_PICK);
        });
        EXPECT_TRUE(camera_dialog());
        expect_direction(c.x, c.y, c.z);
        EXPECT_TRUE(host2.steps.empty());
    }
}

TEST_F(Camera, TypedAnglesAreReducedAndTakeEffectOnExitOrEsc) {
    struct Case {
        const char* what;
        std::string longitude, latitude;
        uint16_t end;  // EXIT picked (0) or a key
        double lon_deg, lat_deg;
    };
    // Whole turns are dropped: 400 - 360 = 40 and -400 + 360 = -40. A latitude of 120 is not
    // folded back, so with longitude 0 the direction is about (-0.5, 0, 0.866), pointing to the
    // far side of the vertical.
    const Case cases[] = {
        {"400 gives 40", "400", "0", 0, 40, 0},
        {"-400 gives -40", "-400", "0", 0, -40, 0},
        {"370 latitude is 10", "0", "370", KEY_ESC, 0, 10},
        {"latitude beyond 90 is kept", "0", "120", KEY_ESC, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        look(0, 0, 1);
        type_into(LONGITUDE, c.longitude);
        type_into(LATITUDE, c.latitude);
        if (c.end)
            key(c.end);
        else
            pick(EXIT);
        EXPECT_TRUE(camera_dialog());
        // The expected vector is computed from the reduced angles: the cosine of the latitude
        // scales the horizontal part and its sine is the height.
        const double lon = c.lon_deg * M_PI / 180, lat = c.lat_deg * M_PI / 180;
        expect_direction(std::cos(lon) * std::cos(lat), std::sin(lon) * std::cos(lat),
                         std::sin(lat));
    }
}

TEST_F(Camera, ClosingWithoutAChangeKeepsTheZoom) {
    look(1, 1, 0);  // the corner preset's direction, recomputed from its angles on closing
    // Scaling both axes by four stands for a zoom that a fresh fit would undo.
    viewports[0].scale_x *= 4;
    viewports[0].scale_y *= 4;
    const double zoomed = viewports[0].scale_y;
    key(KEY_ESC);
    EXPECT_FALSE(camera_dialog());
    // Exact equality is intended: the scale must not be touched at all when nothing changed, even
    // if recomputing the direction introduces a rounding difference.
    EXPECT_EQ(viewports[0].scale_y, zoomed);
    // Any change fits the viewport afresh.
    pick(4);
    EXPECT_TRUE(camera_dialog());
    // PLAN differs from the direction (1, 1, 0), so this time the fit replaces the zoomed scale
    // with the full one.
    EXPECT_EQ(viewports[0].scale_y, viewports[0].full_scale_y);
}

TEST_F(Camera, AnglesShownInDegrees) {
    char text[64];
    struct Case {
        double degrees;
        const char* shown;
    };
    // Numbers are right-aligned in seven characters, the sign included: -135 takes four and gets
    // three blanks.
    const Case cases[] = {{0, "      0"}, {90, "     90"}, {-135, "   -135"}, {40, "     40"}};
    for (const Case& c : cases) {
        format_degrees(c.degrees * M_PI / 180, text, sizeof text);
        EXPECT_STREQ(text, c.shown);
    }
    // Starting from 1 shows that both results are really written.
    double lon = 1, lat = 1;
    angles_from_direction(0, 0, 1, &lon, &lat);  // plan view opens as 0 and 90
    EXPECT_EQ(lon, 0);
    EXPECT_DOUBLE_EQ(lat, M_PI / 2);
    // In a double, 1 + 1e-15 is still greater than 1 and so outside the domain of the arcsine.
    angles_from_direction(0, 0, 1 + 1e-15, &lon, &lat);  // no NaN from a rounding error
    EXPECT_DOUBLE_EQ(lat, M_PI / 2);
}

// Drives the numeric editor directly, without the dialog around it, by queueing a case's keys
// before each call.
TEST_F(Camera, FieldEditor) {
    struct Case {
        const char* what;
        // Control keys carry their ASCII code in the low byte: 0x320D ends in 0D (carriage
        // return), 0x1A1B in 1B (escape) and 0x2308 in 08 (backspace). The field holds nine
        // characters, so in the last case the final 0 is refused with a beep.
        std::vector<uint16_t> keys;
        double result;  // degrees; the old value is 30
        int beeps;
    };
    const uint16_t a = 'a';
    const Case cases[] = {
        {"a number", {'1', '2', KEY_ENTER}, 12, 0},
        {"a letter is refused", {'1', '2', a, KEY_ENTER}, 12, 1},
        {"incomplete number keeps the old", {'1', '-', '2', KEY_ENTER}, 30, 0},
        {"nothing typed keeps the old", {KEY_ENTER}, 30, 0},
        {"Esc keeps the old", {'5', KEY_ESC}, 30, 0},
        {"backspace", {'5', '7', KEY_BKSP, '.', '5', KEY_ENTER}, 5.5, 0},
        {"Ctrl-M ends like Enter", {'7', 0x320D}, 7, 0},
        {"Ctrl-[ ends like Esc", {'7', 0x1A1B}, 30, 0},
        {"Ctrl-H removes like backspace", {'7', 0x2308, '8', KEY_ENTER}, 8, 0},
        {"a tenth character is refused",
         {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', KEY_ENTER},
         123456789,
         1},
    };
    Rect inner;
    // One pop-up serves all the cases, so the field rectangle from its layout stays valid until
    // close_popup().
    open_popup(&inner, 17);
    const CameraLayout l = camera_layout(inner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint16_t k : c.keys) key(k);
        double value = 30 * M_PI / 180;
        // The beep count keeps running across cases, so each case compares the difference.
        const int before = beeps();
        enter_number(&l.longitude, value);
        EXPECT_NEAR(value, c.result, 1e-9);
        EXPECT_EQ(beeps() - before, c.beeps);
    }
    close_popup();
}

}  // namespace
}  // namespace virda::test
