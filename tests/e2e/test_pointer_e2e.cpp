// The pointing devices through the real program in the headless host: a test tablet on a
// pty moving the cursor in the file list and in the viewer, a held pick, a tablet that
// answers wrongly or not at all, our emulated digitizer from a script of reports, and the
// mouse in the file list.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "host/snapshot.h"
#include "support/default_config.h"
#include "support/dwg_writer.h"
#include "support/run_checks.h"
#include "support/run_program.h"
#include "support/test_tablet.h"

namespace virda::test {
namespace {

// Runs an action once the program has written a snapshot, from beside the running program.
class OnShot {
  public:
    OnShot(const std::string& path, std::function<void()> action)
        : thread_([this, path, action] {
              const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
              while (!stop_ && std::chrono::steady_clock::now() < give_up) {
                  if (std::filesystem::exists(path)) {
                      action();
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    ~OnShot() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Devices : HeadlessMachine {
    Devices(uint8_t pointer_kind, uint16_t display_device = 0) : HeadlessMachine("virda-pointer") {
        EXPECT_EQ(write_host_file(home + "/VIRDADEV.CFG",
                                  default_config_bytes({.display_device = display_device,
                                                        .pointer_kind = pointer_kind})),
                  1);
        DwgWriter w("AC1009");
        w.line({0, 0, 0}, {1, 1, 0});
        for (const char* name : {"A.DWG", "B.DWG", "C.DWG"})
            EXPECT_EQ(write_host_file(c + "/" + name, w.build()), 1);
    }
    RunResult run(const std::string& keys, std::map<std::string, std::string> env,
                  std::vector<std::string> args = {},
                  const std::string& program = VIRDA_PROGRAM) const {
        RunOptions o = options(keys);
        for (auto& [k, v] : env) o.env[k] = v;
        o.args = std::move(args);
        return run_program(program, o);
    }
    std::string shot(const std::string& name) const { return shots + "/" + name + ".png"; }
    host::IndexedImage image(const std::string& name) const {
        host::IndexedImage im;
        EXPECT_EQ(host::read_png(shot(name), &im), 1) << name;
        return im;
    }
    // The file list's row (1 the first) with the cursor bar: the one whose blank after the
    // first letter of the name has another background than an empty row's.
    int cursor_row(const std::string& name) const {
        const host::IndexedImage im = image(name);
        if (im.width < 640 || im.height < 400) return -1;
        auto background = [&](int row) { return im.pixels[size_t(row * 16) * im.width + 40 * 8]; };
        for (int row = 1; row <= 10; ++row)
            if (background(row) != background(11)) return row;
        return 0;
    }
};

TEST(PointerE2E, TheTabletMovesTheFileCursorAndAHeldPickViewsOnce) {
    TestTablet tablet;
    if (tablet.device().empty()) GTEST_SKIP() << "no pty can be made here";
    Devices m(2);
    tablet.place(0, 4000);
    // One step down (100 units while the file manager waits) once the file list is up; then
    // the pick, held from then on.
    OnShot down(m.shots + "/files.txt", [&] { tablet.place(0, 3900); });
    OnShot pick(m.shots + "/moved.txt", [&] { tablet.hold(1); });
    const RunResult r = m.run(
        "Enter Shot(files) Wait(1500) Shot(moved) Wait(1500) Shot(viewer) Esc Wait(300) "
        "Shot(back) Enter X",
        {{"VIRDA_COM1", tablet.device()}});
    expect_clean_end(r);
    EXPECT_EQ(m.cursor_row("files"), 1);
    EXPECT_EQ(m.cursor_row("moved"), 2);
    // The pick viewed the file: a graphics screen, and back in the file list on the same
    // file; the pick still held gave nothing more.
    EXPECT_FALSE(std::filesystem::exists(m.shots + "/viewer.txt"));
    EXPECT_EQ(m.image("viewer").height, 480);
    EXPECT_EQ(m.cursor_row("back"), 2);
    EXPECT_GT(tablet.reports_asked(), 10);
}

// Where the crosshair stands in `a` and in `b` (a picture of the same drawing with the
// crosshair moved): the two columns and the two rows that differ most between them; in each
// picture its own column and row are the ones with more pixels off the background.
struct Crosshairs {
    int ax = -1, ay = -1, bx = -1, by = -1;
};
Crosshairs crosshairs(const host::IndexedImage& a, const host::IndexedImage& b) {
    const int w = a.width, h = a.height;
    auto at = [w](const host::IndexedImage& im, int x, int y) {
        return im.pixels[size_t(y) * w + x];
    };
    std::vector<int> columns(w), rows(h), colours(16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ++colours[at(a, x, y)];
            if (at(a, x, y) != at(b, x, y)) ++columns[x], ++rows[y];
        }
    const uint8_t background =
        uint8_t(std::max_element(colours.begin(), colours.end()) - colours.begin());
    auto two_most = [](const std::vector<int>& counts) {
        int first = int(std::max_element(counts.begin(), counts.end()) - counts.begin()),
            second = -1;
        for (int i = 0; i < int(counts.size()); ++i)
            if (std::abs(i - first) > 2 && (second < 0 || counts[i] > counts[second])) second = i;
        return std::pair<int, int>{first, second};
    };
    auto off_background = [&](const host::IndexedImage& im, int i, bool column) {
        int n = 0;
        for (int j = 0; j < (column ? h : w); ++j)
            n += (column ? at(im, i, j) : at(im, j, i)) != background;
        return n;
    };
    auto own = [&](const host::IndexedImage& im, std::pair<int, int> two, bool column) {
        return off_background(im, two.first, column) >= off_background(im, two.second, column)
                   ? two.first
                   : two.second;
    };
    const auto xs = two_most(columns), ys = two_most(rows);
    if (xs.second < 0 || ys.second < 0) return {};
    return {own(a, xs, true), own(a, ys, false), own(b, xs, true), own(b, ys, false)};
}

TEST(PointerE2E, TheCrosshairFollowsTheTabletInTheViewer) {
    TestTablet tablet;
    if (tablet.device().empty()) GTEST_SKIP() << "no pty can be made here";
    Devices m(3);
    tablet.place(4000, 4000);
    // 400 units right and 200 up: 40 pixels right and 20 up at the viewer's divisors.
    OnShot move(m.shots + "/start.png", [&] { tablet.place(4400, 4200); });
    const RunResult r = m.run("Wait(300) Shot(start) Wait(1500) Shot(moved) Esc",
                              {{"VIRDA_COM2", tablet.device()}}, {"A.DWG"});
    expect_clean_end(r);
    const host::IndexedImage start = m.image("start"), moved = m.image("moved");
    ASSERT_EQ(start.width, moved.width);
    ASSERT_EQ(start.height, moved.height);
    const Crosshairs c = crosshairs(start, moved);
    EXPECT_EQ(c.bx - c.ax, 40) << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
    EXPECT_EQ(c.by - c.ay, -20);
}

// virdaadi divides a tablet's units by 32766 / W / 5: 6 on a 1024-pixel-wide driver screen,
// so the same move goes 4400 / 6 - 4000 / 6 = 67 pixels right and 34 up.
TEST(PointerE2E, VirdaadisTabletStepFollowsTheDriversScreenWidth) {
    TestTablet tablet;
    if (tablet.device().empty()) GTEST_SKIP() << "no pty can be made here";
    Devices m(3);
    tablet.place(4000, 4000);
    OnShot move(m.shots + "/start.png", [&] { tablet.place(4400, 4200); });
    const RunResult r =
        m.run("Wait(300) Shot(start) Wait(1500) Shot(moved) Esc",
              {{"VIRDA_COM2", tablet.device()}, {"VIRDA_RESIDENT", "adi-display@7A:mode=6"}},
              {"A.DWG"}, VIRDA_ADI_PROGRAM);
    expect_clean_end(r);
    const host::IndexedImage start = m.image("start"), moved = m.image("moved");
    ASSERT_EQ(start.width, 1024);
    ASSERT_EQ(moved.width, 1024);
    const Crosshairs c = crosshairs(start, moved);
    EXPECT_EQ(c.bx - c.ax, 67) << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
    EXPECT_EQ(c.by - c.ay, -34);
}

TEST(PointerE2E, ATabletThatAnswersWronglyEndsWithItsMessage) {
    TestTablet tablet;
    if (tablet.device().empty()) GTEST_SKIP() << "no pty can be made here";
    Devices m(2);
    tablet.set_answer(0x05);
    const RunResult r = m.run("Enter", {{"VIRDA_COM1", tablet.device()}});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("Error initializing tablet.  Check connections."), std::string::npos)
        << r.out;
    EXPECT_EQ(tablet.opened(), 1);
}

TEST(PointerE2E, ASilentTabletLeavesTheKeyboardWorking) {
    TestTablet tablet;
    if (tablet.device().empty()) GTEST_SKIP() << "no pty can be made here";
    Devices m(2);
    tablet.set_silent(true);  // it answers the opening, then no report ever comes
    const RunResult r = m.run("Enter Down Shot(moved) Enter X", {{"VIRDA_COM1", tablet.device()}});
    expect_clean_end(r);
    EXPECT_EQ(m.cursor_row("moved"), 2);
    EXPECT_GT(tablet.reports_asked(), 0);
}

TEST(PointerE2E, TheEmulatedDigitizerFromAScriptOfReports) {
    Devices m(1);
    // Directory level: the wait's first poll, then nothing (Enter comes from the keys). File
    // level: the first poll, then one step down.
    const std::string reports = m.root / "reports.txt";
    ASSERT_EQ(write_host_file(
                  reports, std::vector<uint8_t>{'2',  ' ', '0', ' ', '1', '0', '0', '0', '\n', '0',
                                                '\n', '2', ' ', '0', ' ', '1', '0', '0', '0',  '\n',
                                                '2',  ' ', '0', ' ', '9', '0', '0', '\n'}),
              1);
    const RunResult r = m.run("Enter Shot(moved) Enter X",
                              {{"VIRDA_RESIDENT", "adi-digitizer@79:script=" + reports}});
    expect_clean_end(r);
    EXPECT_EQ(m.cursor_row("moved"), 2);
}

TEST(PointerE2E, TheMouseMovesTheFileCursorAndIsCentredAgain) {
    // A pointer kind no menu writes (a damaged configuration) is served by the mouse, and
    // waited on as the mouse: it once ran the cursor down without ever reading a key.
    for (const uint8_t kind : {0x00, 0x7E, 0xFF}) {
        SCOPED_TRACE(int(kind));
        Devices m(kind);
        // 16 units down: one line; after it the mouse is at the centre again, so the same
        // move once more is one more line.
        const RunResult r = m.run(
            "Enter Mouse(0,16) Wait(100) Shot(one) Mouse(0,16) Wait(100) Shot(two) Enter X", {});
        expect_clean_end(r);
        EXPECT_EQ(m.cursor_row("one"), 2);
        EXPECT_EQ(m.cursor_row("two"), 3);
    }
}

TEST(PointerE2E, TheMenusPointerChoicesAreStartedAtTheNextStart) {
    TestTablet tablet;
    if (tablet.device().empty()) GTEST_SKIP() << "no pty can be made here";
    struct Case {
        const char* menu_keys;
        std::map<std::string, std::string> env;
        int status;
        const char* message;  // null: a clean start and end
    };
    const Case cases[] = {
        {"I Down Enter S",
         {{"VIRDA_RESIDENT", "none"}},
         1,
         "ADI digitizer driver not found at interrupt 0x79"},
        {"I Down Enter S", {{"VIRDA_RESIDENT", "adi-digitizer@79"}}, 0, nullptr},
        {"I End Enter S", {{"VIRDA_COM2", tablet.device()}}, 0, nullptr},
        {"I End Enter S", {}, 1, "Error initializing tablet.  Check connections."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.menu_keys + (" " + (k.env.empty() ? "" : k.env.begin()->second)));
        Devices m(0);
        EXPECT_EQ(m.run(k.menu_keys, {}, {"/RECONFIG"}).status, 9);
        const int opened = tablet.opened();
        const RunResult r = m.run("X Enter", k.env);
        EXPECT_EQ(r.status, k.status) << r.err;
        if (k.message) {
            EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
        }
        if (k.env.count("VIRDA_COM2")) {
            EXPECT_EQ(tablet.opened(), opened + 1);
        }
    }
}

}  // namespace
}  // namespace virda::test
