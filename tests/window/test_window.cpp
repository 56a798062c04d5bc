// The window host in a real X window (a private Xvfb): each mode at its own screen shape, a
// quick click that counts, the title, and nothing on stderr but the program's own words.
// Where Xvfb cannot start, the tests skip saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/dwg_writer.h"
#include "support/run_program.h"
#include "window/background_process.h"
#include "window/x_session.h"

namespace virda::test {
namespace {

constexpr int DESKTOP_W = 1600, DESKTOP_H = 1200;
constexpr uint8_t DISPLAY_640X480 = 4, DISPLAY_1920X1080 = 8;  // display ids in VIRDA.DEV

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool empty() const { return right < left; }
    bool operator==(const Box&) const = default;
};

// The drawing's one circle is red; smoothing blends it with the black around it.
bool reddish(uint32_t rgb) {
    const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    return r >= 0x40 && g * 2 < r && b * 2 < r;
}

// The red pixels' bounds, below the menu bar.
Box red_box(const WindowImage& im) {
    Box box{im.width, im.height, -1, -1};
    for (int y = im.height / 16; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (reddish(im.at(x, y))) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The viewer on a drawing of one red circle in the middle of its view, in a window of a
// private X server.
struct WindowRun {
    explicit WindowRun(uint8_t display_id) : machine("virda-window"), x(DESKTOP_W, DESKTOP_H) {
        const std::vector<uint8_t> config = default_config_bytes({.display_device = display_id});
        EXPECT_EQ(write_host_file(machine.home + "/VIRDADEV.CFG", config), 1);
        DwgWriter w;
        w.circle({6, 4.5, 0}, 4, {.colour = 1});
        EXPECT_EQ(write_host_file(machine.c + "/PLAN.DWG", w.build()), 1);
    }

    // Starts the program; false (with the reason) when there is no X server to show it on.
    bool start(std::string* why, const std::vector<std::string>& args = {"PLAN.DWG"}) {
        if (!x.ok()) {
            *why = x.failure();
            return false;
        }
        // The sound device is left to the machine: without one the program must stay quiet.
        program = std::make_unique<BackgroundProcess>(
            VIRDA_PROGRAM, args, machine.c,
            std::map<std::string, std::string>{{"VIRDA_HOST", "sdl"},
                                               {"DISPLAY", x.name()},
                                               {"SDL_VIDEODRIVER", "x11"},
                                               {"VIRDA_DRIVES", "C=" + machine.c},
                                               {"VIRDA_HOME", machine.home},
                                               {"VIRDA_RESIDENT", "none"},
                                               // The display libraries (D-Bus, X) keep what
                                               // they allocate to the end of the process.
                                               {"ASAN_OPTIONS", "detect_leaks=0"}},
            std::vector<std::string>{"SDL_AUDIODRIVER", "VIRDAEMS", "VIRDAEXT", "VIRDA_TRACE"},
            machine.root / "out.txt", machine.root / "err.txt");
        return true;
    }

    // Waits until the window shows a picture that is unchanged for a few looks and satisfies
    // done; false when none came within the time.
    bool settled(WindowImage* image, Box* box, const std::function<bool(const Box&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        Box last;
        int same = 0;
        while (std::chrono::steady_clock::now() < deadline && program->running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            window = x.main_window();
            if (!window || !x.capture(window, image)) continue;
            const Box b = red_box(*image);
            same = b == last ? same + 1 : 0;
            last = b;
            if (same >= 3 && done(b)) {
                *box = b;
                return true;
            }
        }
        return false;
    }

    std::string err() const { return read_host_text(machine.root / "err.txt"); }

    HeadlessMachine machine;
    XSession x;
    std::unique_ptr<BackgroundProcess> program;
    unsigned long window = 0;
};

TEST(Window, TheFullHdModeKeepsItsShapeAndItsCirclesRound) {
    WindowRun run(DISPLAY_1920X1080);
    std::string why;
    if (!run.start(&why)) GTEST_SKIP() << why;
    WindowImage image;
    Box circle;
    ASSERT_TRUE(run.settled(&image, &circle, [](const Box& b) { return b.width() > 100; }))
        << run.err();
    // 16:9 on the desktop, scaled down to fit nine tenths of it.
    EXPECT_EQ(image.width, 1440);
    EXPECT_EQ(image.height, 810);
    EXPECT_NEAR(double(circle.width()) / circle.height(), 1.0, 0.02)
        << circle.width() << " x " << circle.height();
    EXPECT_EQ(run.x.title(run.window), "PLAN.DWG - Virda");
    run.program->stop();
    // No sound device and no words from the libraries: nothing at all here.
    EXPECT_EQ(run.err(), "");
}

TEST(Window, AQuickClickPicks) {
    WindowRun run(DISPLAY_640X480);
    std::string why;
    if (!run.start(&why)) GTEST_SKIP() << why;
    if (!XSession::have_xdotool())
        GTEST_SKIP() << "xdotool is missing (scripts/install-deps installs it)";
    WindowImage image;
    Box before;
    ASSERT_TRUE(run.settled(&image, &before, [](const Box& b) { return b.width() > 100; }))
        << run.err();
    WindowGeometry g;
    ASSERT_TRUE(run.x.geometry(run.window, &g));
    ASSERT_EQ(g.width, 1280);  // twice 640x480 fits the desktop
    // Screen pixel (sx, sy) of the 640x480 screen on the desktop.
    auto at = [&](int sx, int sy) {
        return std::to_string(g.x + sx * g.width / 640 + 1) + " " +
               std::to_string(g.y + sy * g.height / 480 + 1);
    };
    // Enter starts a zoom box at the crosshair; one pick a little way off closes it.
    ASSERT_EQ(
        run.x.xdotool("mousemove " + at(319, 248) + " sleep 0.5 key Return sleep 0.5 mousemove " +
                      at(379, 293) + " sleep 0.5 click 1"),
        0);
    Box after;
    EXPECT_TRUE(run.settled(&image, &after, [&](const Box& b) { return !(b == before); }))
        << "the zoom box is still open: the click was lost";
}

// As a new user: `virda` in a folder of drawings shows the file manager; Enter opens the
// file list, V views the drawing under the cursor, Esc comes back; a quick click of the pick
// button on the file list views it again (the press and the release reach the window between
// two reads of the mouse), and X ends the program.
TEST(Window, FromTheFileManagerToTheDrawingAndBack) {
    WindowRun run(DISPLAY_640X480);
    std::string why;
    if (!run.start(&why, {})) GTEST_SKIP() << why;
    if (!XSession::have_xdotool())
        GTEST_SKIP() << "xdotool is missing (scripts/install-deps installs it)";
    WindowImage image;
    Box box;
    // The command screen's red frame spans the window; the drawing's red circle does not.
    auto command_screen = [](const Box& b) { return b.width() > 1200; };
    auto drawing = [](const Box& b) { return b.width() > 100 && b.width() < 1100; };
    ASSERT_TRUE(run.settled(&image, &box, command_screen)) << run.err();
    ASSERT_EQ(run.x.xdotool("key --delay 300 Return v"), 0);
    EXPECT_TRUE(run.settled(&image, &box, drawing)) << "the drawing did not come up";
    ASSERT_EQ(run.x.xdotool("key Escape"), 0);
    EXPECT_TRUE(run.settled(&image, &box, command_screen)) << "no way back";
    WindowGeometry g;
    ASSERT_TRUE(run.x.geometry(run.window, &g));
    const std::string middle =
        std::to_string(g.x + g.width / 2) + " " + std::to_string(g.y + g.height / 2);
    ASSERT_EQ(run.x.xdotool("mousemove " + middle + " sleep 0.5 click 1"), 0);
    EXPECT_TRUE(run.settled(&image, &box, drawing)) << "the click was lost";
    ASSERT_EQ(run.x.xdotool("key Escape"), 0);
    EXPECT_TRUE(run.settled(&image, &box, command_screen)) << "no way back after the click";
    ASSERT_EQ(run.x.xdotool("key --delay 300 Return x"), 0);
    for (int i = 0; i < 100 && run.program->running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(run.program->running());
    EXPECT_EQ(run.program->exit_status(), 0) << run.err();
}

// Without a display the program says so in one line of its own: no complaints of the
// libraries tried on the way (display protocols, the sound system) before it.
TEST(Window, NoDisplayIsOneLineOfTheProgramsOwn) {
    HeadlessMachine machine("virda-window");
    RunOptions o;
    o.cwd = machine.c;
    o.env = {{"VIRDA_HOST", "sdl"},
             {"VIRDA_DRIVES", "C=" + machine.c},
             {"VIRDA_HOME", machine.home},
             {"VIRDA_RESIDENT", "none"}};
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER",
               "SDL_AUDIODRIVER"};
    const RunResult r = run_program(VIRDA_PROGRAM, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("virda: no display available", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("use VIRDA_HOST=headless\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
}  // namespace virda::test
