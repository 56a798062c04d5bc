// Slides and the hand-off through the real program in the headless host: `virda PLAN.SLD`
// shows the slide, F8 steps to the next slide, the Camera turns it; in the file list V
// shows a slide and A hands a drawing over; UTILITY, Acad hands over from the viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/default_config.h"
#include "support/dwg_writer.h"
#include "support/run_checks.h"
#include "support/run_program.h"
#include "support/slide_writer.h"

namespace virda::test {
namespace {

struct Slides : HeadlessMachine {
    Slides() : HeadlessMachine("virda-slides") {
        // Drawings and slides both listed.
        EXPECT_EQ(write_host_file(home + "/VIRDADEV.CFG", default_config_bytes({.file_filter = 2})),
                  1);
        SlideWriter a;
        a.colour(1).vector(0, 0, 639, 479).vector(0, 479, 639, 0);
        a.colour(3).polygon({{100, 100}, {300, 100}, {300, 300}, {200, 350}, {100, 300}}).end();
        put("PLAN.SLD", a.build());
        SlideWriter b(SlideWriter::Form::new_form, true);
        b.colour(2).vector(320, 0, 320, 479).offset_vector(5, 5, 100, 0).end();
        put("PLAN2.SLD", b.build());
        DwgWriter w("AC1009");
        w.header.ext_max = {10, 10, 0};
        w.line({0, 0, 0}, {10, 10, 0});
        put("HOUSE.DWG", w.build());
        std::filesystem::create_directories(c + "/DWG");
        put("DWG/HOUSE.DWG", w.build());
    }
    void put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        EXPECT_EQ(write_host_file(c + "/" + name, bytes), 1) << name;
    }
    RunResult run(const std::string& keys, std::vector<std::string> args = {}) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        o.env["VIRDA_TRACE"] = "1";
        return run_program(VIRDA_PROGRAM, o);
    }
    // The drawing area inside the frame (640x480, below the menu bar).
    std::vector<uint8_t> inner(const std::string& name) const {
        host::IndexedImage im;
        EXPECT_EQ(host::read_png(shots + "/" + name + ".png", &im), 1) << name;
        std::vector<uint8_t> out;
        for (int y = 20; y < 478 && y < im.height; ++y)
            for (int x = 2; x < 638 && x < im.width; ++x)
                out.push_back(im.pixels[size_t(y) * im.width + x]);
        return out;
    }
    // The script wherever on C: the program wrote it.
    std::string script() const {
        for (const auto& e : std::filesystem::recursive_directory_iterator(c)) {
            std::string n = e.path().filename().string();
            for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (n == "virda-a.scr") return read_host_text(e.path().string());
        }
        return "(none)";
    }
};

int lit(const std::vector<uint8_t>& pixels) {
    int n = 0;
    for (uint8_t p : pixels) n += p != 0;
    return n;
}

std::string pick(int x, int y) {
    return "Mouse(" + std::to_string(x) + "," + std::to_string(y) + ") Click(1) ";
}
// At 640x480: the Camera pop-up's RGHT and PLAN presets; UTILITY's first item, Acad. (F1
// puts the cursor back in the centre after a pop-up, so the cross-hair is where it was.)
const std::string RGHT = pick(357, 189), PLAN = pick(316, 189), ACAD = pick(205, 27);

TEST(SlidesE2E, ACommandLineSlideShowsStepsToTheNextAndTurnsWithTheCamera) {
    Slides m;
    const RunResult r = m.run("Shot(plan) F8 Shot(plan2) F7 Shot(back) C " + RGHT +
                                  "Shot(turned) C " + PLAN + "F1 Shot(plan_again) Esc",
                              {"PLAN.SLD"});
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0) << r.err;
    const std::vector<uint8_t> plan = m.inner("plan");
    EXPECT_GT(lit(plan), 2000);  // two diagonals and the outline of a polygon
    EXPECT_NE(m.inner("plan2"), plan);
    EXPECT_GT(lit(m.inner("plan2")), 400);
    EXPECT_EQ(m.inner("back"), plan);
    EXPECT_NE(m.inner("turned"), plan);
    EXPECT_EQ(m.inner("plan_again"), plan);
}

TEST(SlidesE2E, TheFileListViewsASlideAndHandsADrawingOver) {
    Slides m;
    // The root's files by name: HOUSE.DWG, PLAN.SLD, PLAN2.SLD. A on a slide is refused;
    // at the prompt 5 and a letter beep, Enter takes option 2.
    const RunResult r =
        m.run("Enter Down V Shot(slide) Esc A Shot(refused) Esc Up A Shot(prompt) 5 x Enter");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(lit(m.inner("slide")), 2000);
    EXPECT_NE(m.text_shot("refused").find("AutoCAD can only be"), std::string::npos);
    EXPECT_NE(m.text_shot("prompt").find("Current drawing: C:\\HOUSE"), std::string::npos);
    EXPECT_EQ(beeps(r), 2) << r.err;
    EXPECT_EQ(m.script(), "2\r\nC:\\HOUSE\r\n");
    EXPECT_NE(r.out.find("Run VIRDAB.BAT instead of VIRDA.EXE for automatic"), std::string::npos);
}

TEST(SlidesE2E, UtilityAcadHandsTheViewedDrawingOverAndBeepsOnASlide) {
    Slides m;
    const RunResult from_dwg = m.run("U " + ACAD + "Shot(prompt) 0 1", {"DWG/HOUSE.DWG"});
    EXPECT_EQ(from_dwg.status, 0) << from_dwg.err;
    EXPECT_EQ(beeps(from_dwg), 1);
    EXPECT_NE(m.text_shot("prompt").find("Current drawing: C:\\DWG\\HOUSE"), std::string::npos);
    EXPECT_EQ(m.text_shot("prompt").find("Option <2>: 0"), std::string::npos);  // no echo
    EXPECT_EQ(m.script(), "1\r\n");

    const RunResult from_slide = m.run("U " + ACAD + "Esc", {"PLAN.SLD"});
    expect_clean_end(from_slide);
    EXPECT_EQ(beeps(from_slide), 1);
    EXPECT_EQ(m.script(), "1\r\n");  // unchanged
}

}  // namespace
}  // namespace virda::test
