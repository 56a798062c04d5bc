// The drawing information box through both programs in the headless host: the directory,
// the dates and the editing time of the current drawing, and the ways the box closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/dwg_writer.h"
#include "support/run_checks.h"
#include "support/run_program.h"
#include "support/screen_text.h"
#include "support/slide_writer.h"

namespace virda::test {
namespace {

struct Program {
    const char* path;
    bool adi;
};
const Program PROGRAMS[] = {{VIRDA_PROGRAM, false}, {VIRDA_ADI_PROGRAM, true}};

constexpr int LABEL_INK = 1, VALUE_INK = 4, BOX_BACK = 14;

// A directory of exactly 50 characters: 44 on the first line, "LMN\OP" on the second.
const std::string LONG_DIRECTORY = "ABCDEFGH\\IJKLMNOP\\QRSTUVWX\\YZABCDEF\\GHIJKLMN\\OP";

struct InfoMachine : HeadlessMachine {
    InfoMachine() : HeadlessMachine("virda-info") {}

    // The file at a directory of C: ("A\B"); returns its DOS path.
    std::string put(const std::string& dos_dir, const std::string& name,
                    const std::vector<uint8_t>& bytes) const {
        std::string host_dir = c + "/" + dos_dir;
        for (char& ch : host_dir)
            if (ch == '\\') ch = '/';
        std::filesystem::create_directories(host_dir);
        EXPECT_EQ(write_host_file(host_dir + "/" + name, bytes), 1);
        return "C:\\" + dos_dir + "\\" + name;
    }
    RunResult run(const Program& p, const std::string& file, const std::string& keys) const {
        RunOptions o = options(keys);
        o.args = {file};
        return run_program(p.path, o);
    }
    host::IndexedImage shot(const std::string& name) const {
        host::IndexedImage image;
        EXPECT_EQ(host::read_png(shots + "/" + name + ".png", &image), 1) << name;
        return image;
    }
};

std::vector<uint8_t> host_bytes(const std::string& path) {
    const std::string s = read_host_text(path);
    return {s.begin(), s.end()};
}

// virda writes in its menu font; virdaadi's driver in the kit's built-in one. The pen may
// have stood anywhere in the box at the top left, or on one given baseline.
TextPlace find(const host::IndexedImage& shot, const Program& p, int ink, const std::string& text,
               int baseline = -1, bool ink_only = false) {
    TextSearch s;
    if (!p.adi) s.font = host_bytes(std::string(VIRDA_SOURCE_DIR) + "/data/SYSTEM16.FNT");
    s.ink = ink;
    s.back = BOX_BACK;
    s.ink_only = ink_only;
    s.left = 0, s.right = 520;
    s.top = baseline < 0 ? 19 : baseline;
    s.bottom = baseline < 0 ? 150 : baseline;
    return find_text(shot, s, text);
}

struct Expected {
    std::string path1, path2;  // path2 empty: a one-line directory
    std::string created_date, created_time, updated_date, updated_time, days, edit_time;
};

// Every text of the box, each value on its label's line, the values in two aligned columns.
// virda's box is also checked at its place: the drawing port's origin is (1, 19) and at
// 640x480 a character is 10 pixels wide and a line 16 high.
void expect_box(const host::IndexedImage& shot, const Program& p, const Expected& e) {
    SCOPED_TRACE(p.adi ? "virdaadi" : "virda");
    // A value on its label's line; two blanks after it: nothing else follows it there.
    auto value = [&](const std::string& text, int baseline = -1) {
        return find(shot, p, VALUE_INK, text + "  ", baseline);
    };
    const TextPlace path_label = find(shot, p, LABEL_INK, "PATH");
    const TextPlace path1 = find(shot, p, VALUE_INK, e.path1);
    ASSERT_TRUE(path_label.found());
    ASSERT_TRUE(path1.found()) << e.path1;
    EXPECT_EQ(path1.baseline, path_label.baseline);
    if (!e.path2.empty()) {
        const TextPlace path2 = value(e.path2);
        ASSERT_TRUE(path2.found()) << e.path2;
        EXPECT_GT(path2.baseline, path1.baseline);
        EXPECT_GT(path2.x, path1.x);
    }
    struct Line {
        const char* label;
        std::string date, time;
    } lines[] = {{"DATE CREATED", e.created_date, e.created_time},
                 {"DATE LAST UPDATED", e.updated_date, e.updated_time},
                 {"TOTAL EDIT TIME", e.days, e.edit_time}};
    TextPlace first_date, first_time, last_label = path_label;
    for (const Line& l : lines) {
        const TextPlace label = find(shot, p, LABEL_INK, l.label);
        ASSERT_TRUE(label.found()) << l.label;
        const TextPlace date = value(l.date, label.baseline), time = value(l.time, label.baseline);
        ASSERT_TRUE(date.found()) << l.label << ": " << l.date;
        ASSERT_TRUE(time.found()) << l.label << ": " << l.time;
        EXPECT_GT(label.baseline, last_label.baseline) << l.label;
        EXPECT_GT(time.x, date.x) << l.label;
        if (!first_date.found()) first_date = date, first_time = time;
        EXPECT_EQ(date.x, first_date.x) << l.label;
        EXPECT_EQ(time.x, first_time.x) << l.label;
        last_label = label;
    }
    if (!p.adi) {
        EXPECT_EQ(path_label.x, 11);
        EXPECT_EQ(path_label.baseline, 35);
        EXPECT_EQ(path1.x, 51);
        EXPECT_EQ(first_date.x, 211);
        EXPECT_EQ(first_time.x, 351);
        EXPECT_EQ(last_label.baseline, 99);
    }
}

// The fixture's chosen values: seconds that must not show, a minute with its leading zero,
// the last minute of a day, several days of editing.
std::vector<uint8_t> dated_drawing() {
    DwgWriter w("AC1009");
    w.line({0, 0, 0}, {12, 9, 0});
    w.header.created_day = 2447958;  // 3/7/1990
    w.header.created_ms = 32730000;  // 9:05:30
    w.header.updated_day = 2451544;  // 12/31/1999
    w.header.updated_ms = 86399999;  // 23:59:59.999
    w.header.edit_days = 3;
    w.header.edit_ms = 7200000;  // 2:00
    return w.build();
}

const Expected DATED = {"C:\\ABCDEFGH\\IJKLMNOP\\QRSTUVWX\\YZABCDEF\\GHIJK",
                        "LMN\\OP",
                        "3/7/1990",
                        "9:05",
                        "12/31/1999",
                        "23:59",
                        "3 DAYS",
                        "2:00"};

// A pixel rectangle of a shot, inclusive.
std::vector<uint8_t> area(const host::IndexedImage& im, int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> out;
    for (int y = y0; y <= y1 && y < im.height; ++y)
        for (int x = x0; x <= x1 && x < im.width; ++x)
            out.push_back(im.pixels[static_cast<size_t>(y) * im.width + x]);
    return out;
}

// The box shows the fixture's values in both programs, and a key of any kind closes it just
// as EXIT does: virda puts back the screen it saved (the menu bar stays, entered with the
// pointer over its last entry), virdaadi draws the drawing again as it was. F5 is a key the
// bar ignores: one more wait, so that the shot shows the bar before the box.
TEST(InfoBox, ShowsTheDrawingsDatesAndClosesOnAnyKeyAsOnExit) {
    InfoMachine m;
    const std::string file = m.put(LONG_DIRECTORY, "DATED.DWG", dated_drawing());
    for (const Program& p : PROGRAMS) {
        SCOPED_TRACE(p.adi ? "virdaadi" : "virda");
        const std::string open =
            p.adi ? "Shot(before) I " : "Mouse(600,8) F5 F5 Shot(before) Click(1) ";
        TextPlace exit_label;
        for (const std::string closer : {"x", "Down", "EXIT"}) {
            SCOPED_TRACE(closer);
            std::string close = closer;
            if (closer == "EXIT") {
                ASSERT_TRUE(exit_label.found());
                close = "Mouse(" + std::to_string(exit_label.x + 5) + "," +
                        std::to_string(exit_label.baseline - 4) + ") Click(1)";
            }
            const RunResult r = m.run(p, file, open + "Shot(box) " + close + " Shot(after) Esc");
            expect_clean_end(r);
            const auto box = m.shot("box");
            if (closer == "x") {
                expect_box(box, p, DATED);
                exit_label = find(box, p, LABEL_INK, "EXIT", -1, true);
            }
            // Inside the viewport's frame, which a redraw clears when it is the only one.
            const auto before = area(m.shot("before"), 2, 20, 637, 477);
            EXPECT_EQ(area(m.shot("after"), 2, 20, 637, 477), before);
            EXPECT_NE(area(box, 2, 20, 637, 477), before);
        }
    }
}

// A slide has no dates: the box names its directory and shows the labels, but no values.
TEST(InfoBox, ASlideShowsItsDirectoryAndNoDates) {
    InfoMachine m;
    SlideWriter slide;
    slide.vector(0, 0, 639, 479).end();
    const std::string file = m.put("SLIDES", "ONE.SLD", slide.build());
    for (const Program& p : PROGRAMS) {
        SCOPED_TRACE(p.adi ? "virdaadi" : "virda");
        expect_clean_end(m.run(p, file, "I Shot(box) Esc Esc"));
        const auto box = m.shot("box");
        const TextPlace path = find(box, p, VALUE_INK, "C:\\SLIDES  ");
        const TextPlace created = find(box, p, LABEL_INK, "DATE CREATED");
        ASSERT_TRUE(path.found());
        ASSERT_TRUE(created.found());
        // Below the directory's line nothing is written in the values' colour.
        const auto below = area(box, 1, path.baseline + 4, 500, 130);
        EXPECT_EQ(std::count(below.begin(), below.end(), VALUE_INK), 0);
    }
}

// A drawing of the corpus whose dates --info reports: the box shows the same days and
// minutes, worked out here from --info's calendar text ("2021-08-15 02:04:58").
TEST(InfoBox, ACorpusDrawingShowsTheDatesThatInfoReports) {
    const std::string source = std::string(VIRDA_CORPUS_DIR) +
                               "/dwg/michal-josef-spacek__CAD-Format-DWG-AC1003/t/data/header/"
                               "dim_linear_measurements_scale_factor/D1.DWG";
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "the corpus is not here: " << source;
    RunOptions info;
    info.args = {"--info", source};
    const RunResult r = run_program(std::string(VIRDA_BINARY_DIR) + "/virda-render", info);
    ASSERT_EQ(r.status, 0) << r.err;
    auto calendar = [&](const char* key, std::string& date, std::string& time) {
        const size_t at = r.out.find(std::string("\"") + key + "\"");
        ASSERT_NE(at, std::string::npos) << key;
        const size_t text = r.out.find("\"text\": \"", at);
        ASSERT_NE(text, std::string::npos) << key;
        const std::string t = r.out.substr(text + 9, 19);  // YYYY-MM-DD HH:MM:SS
        date = std::to_string(std::stoi(t.substr(5, 2))) + "/" +
               std::to_string(std::stoi(t.substr(8, 2))) + "/" + std::to_string(std::stoi(t));
        time = std::to_string(std::stoi(t.substr(11, 2))) + ":" + t.substr(14, 2);
    };
    Expected e;
    e.path1 = "C:\\CORPUS";
    calendar("created", e.created_date, e.created_time);
    calendar("updated", e.updated_date, e.updated_time);
    const size_t days = r.out.find("\"days\": ");
    const size_t ms = r.out.find("\"milliseconds\": ", days);
    ASSERT_NE(ms, std::string::npos);
    e.days = std::to_string(std::stoul(r.out.substr(days + 8))) + " DAYS";
    const unsigned long s = std::stoul(r.out.substr(ms + 16)) / 1000;
    e.edit_time = std::to_string(s / 3600) + ":" + (s / 60 % 60 < 10 ? "0" : "") +
                  std::to_string(s / 60 % 60);

    InfoMachine m;
    const std::string file = m.put("CORPUS", "D1.DWG", host_bytes(source));
    for (const Program& p : PROGRAMS) {
        const RunResult run = m.run(p, file, "I Shot(box) Esc Esc");
        expect_clean_end(run);
        expect_box(m.shot("box"), p, e);
    }
}

}  // namespace
}  // namespace virda::test
