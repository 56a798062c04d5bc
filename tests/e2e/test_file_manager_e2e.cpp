// The file manager through the real program in the headless host, on scratch drives: the
// command screen with the tree and the previewed files, moving through more directories
// than the window holds, the file list with its sorting, viewing and coming back, stepping
// to the next file in the viewer, and the end. Whole text screens are compared with the
// expected screens kept in tests/e2e/fixtures/.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/default_config.h"
#include "support/dwg_writer.h"
#include "support/run_checks.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

// The default settings with both drawings and slides listed.
std::vector<uint8_t> config_both() {
    return default_config_bytes({.file_filter = 2});
}

struct FileManager : HeadlessMachine {
    FileManager() : HeadlessMachine("virda-files") {
        EXPECT_EQ(write_host_file(home + "/VIRDADEV.CFG", config_both()), 1);
    }
    // A file under C: dated 5 January 1990 at the given time.
    void file(const std::string& path, const std::vector<uint8_t>& bytes, int hour = 0,
              int minute = 7) const {
        const std::string host = c + "/" + path;
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        EXPECT_EQ(write_host_file(host, bytes), 1) << host;
        std::tm tm{};
        tm.tm_year = 90, tm.tm_mon = 0, tm.tm_mday = 5, tm.tm_hour = hour, tm.tm_min = minute,
        tm.tm_isdst = -1;
        const time_t t = std::mktime(&tm);
        utimbuf times{t, t};
        utime(host.c_str(), &times);
    }
    void file(const std::string& path, size_t size, int hour = 0, int minute = 7) const {
        file(path, std::vector<uint8_t>(size, 'x'), hour, minute);
    }
    void dir(const std::string& path) const { std::filesystem::create_directories(c + "/" + path); }
    RunResult run(const std::string& keys, std::vector<std::string> args = {}) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        o.env["VIRDA_TRACE"] = "1";
        return run_program(VIRDA_PROGRAM, o);
    }
    // A text shot with the disk's free and used figures (which depend on the machine) blanked.
    std::string screen(const std::string& name) const {
        static const std::regex figures("(Free Space|Used Space): [0-9]+ *");
        std::string s = text_shot(name);
        EXPECT_FALSE(s.empty()) << name;
        std::string out;
        for (const std::string& line : split_lines(s)) {
            std::smatch m;
            std::string l = line;
            if (std::regex_search(l, m, figures))
                l.replace(
                    static_cast<size_t>(m.position(0)), static_cast<size_t>(m.length(0)),
                    m.str(1) + ": " +
                        std::string(static_cast<size_t>(m.length(0)) - m.str(1).size() - 2, '#'));
            out += l + "\n";
        }
        return out;
    }
    host::IndexedImage image(const std::string& name) const {
        host::IndexedImage im;
        EXPECT_EQ(host::read_png(shots + "/" + name + ".png", &im), 1) << name;
        return im;
    }
};

std::string fixture_path(const std::string& name) {
    return std::string(VIRDA_SOURCE_DIR) + "/tests/e2e/fixtures/" + name + ".txt";
}
std::string fixture(const std::string& name) {
    return read_host_text(fixture_path(name));
}

// The screen compared with its fixture; with VIRDA_UPDATE_FIXTURES=1 in the environment
// the fixture is written from the screen instead (check the new text by eye).
void expect_screen(const std::string& got, const std::string& name) {
    if (const char* update = std::getenv("VIRDA_UPDATE_FIXTURES"); update && *update == '1') {
        std::filesystem::create_directories(
            std::filesystem::path(fixture_path(name)).parent_path());
        std::ofstream(fixture_path(name), std::ios::binary) << got;
    }
    EXPECT_EQ(got, fixture(name)) << name;
}

// The row (1-based) of a text screen.
std::string row(const std::string& screen, int n) {
    const std::vector<std::string> rows = split_lines(screen);
    return n >= 1 && n <= static_cast<int>(rows.size()) ? rows[static_cast<size_t>(n) - 1] : "";
}

// A small tree of drawings: nested and last children, a drawing and a slide of one name,
// a text file that is not listed.
void small_tree(const FileManager& m) {
    const std::string plan =
        read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/samples/SAMPLE.DWG");
    m.file("PLAN.DWG", std::vector<uint8_t>(plan.begin(), plan.end()), 0, 7);
    m.file("PLAN.SLD", 300, 12, 30);
    m.file("README.TXT", 10);
    m.file("HOUSE.DWG", 12345678, 23, 59);
    m.file("ACAD/DWG/FLOOR.DWG", 0);
    m.dir("ACAD/SHX");
    m.file("ARCHIVE/OLD.DWG", 77);
}

TEST(FileManagerE2E, CommandScreenFileListAndHelpPagesMatchTheirScreens) {
    FileManager m;
    small_tree(m);
    const RunResult r =
        m.run("Shot(start) Space Shot(help1) Enter Right Shot(by_size) Enter Shot(back) X");
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0) << r.err;
    expect_screen(m.screen("start"), "command_screen");
    expect_screen(m.screen("help1"), "help_page_1");
    expect_screen(m.screen("by_size"), "file_list_by_size");
    // Back at the directory level the list is in name order again: the tree and the list
    // as at the start.
    for (int n = 1; n <= 18; ++n)
        EXPECT_EQ(row(m.screen("back"), n), row(m.screen("start"), n)) << "row " << n;
}

TEST(FileManagerE2E, CursorMovesThroughMoreDirectoriesThanTheWindowHolds) {
    FileManager m;
    for (int i = 1; i <= 15; ++i) m.dir((i < 10 ? "D0" : "D") + std::to_string(i));
    m.file("D12/IN12.DWG", 5);
    std::string keys;
    for (int i = 0; i < 12; ++i) keys += "Down ";
    keys +=
        "Shot(down12) PgDn Shot(pgdn) PgUp Shot(pgup) PgUp Shot(pgup2) Up Shot(up) Enter "
        "Shot(enter_empty) Q Shot(unknown) Esc X";
    const RunResult r = m.run(keys);
    expect_clean_end(r);
    struct Case {
        const char* shot;
        const char* first_row;  // the tree window's first row
        const char* path;
    };
    for (const Case& k : {Case{"down12", "D02", "\\D12"}, Case{"pgdn", "D12", "\\D15"},
                          Case{"pgup", "D12", "\\D12"}, Case{"pgup2", "D02", "\\D02"},
                          Case{"up", "D01", "\\D01"}}) {
        SCOPED_TRACE(k.shot);
        const std::string s = m.screen(k.shot);
        EXPECT_NE(row(s, 2).find(k.first_row), std::string::npos) << s;
        EXPECT_NE(row(s, 24).find(std::string("Path: ") + k.path + " "), std::string::npos) << s;
    }
    // The directory under the cursor has its files previewed.
    EXPECT_NE(row(m.screen("down12"), 2).find("IN12     DWG"), std::string::npos);
    EXPECT_NE(row(m.screen("up"), 8).find("No DWGs or SLDs Present"), std::string::npos);
    EXPECT_EQ(m.screen("enter_empty"), m.screen("up"));  // no files: Enter does nothing
    EXPECT_NE(m.screen("unknown").find("Unknown directory"), std::string::npos);
    EXPECT_NE(m.screen("unknown").find("level command"), std::string::npos);
}

TEST(FileManagerE2E, ViewingComesBackToTheSameCursorAndF8StepsToTheNextFile) {
    FileManager m;
    const std::string plan =
        read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/samples/SAMPLE.DWG");
    m.file("A.DWG", std::vector<uint8_t>(plan.begin(), plan.end()));
    DwgWriter w("AC1009");
    w.line({0, 0, 0}, {12, 9, 0});
    m.file("B.DWG", w.build());
    m.file("C.DWG", std::vector<uint8_t>(plan.begin(), plan.end()));
    const RunResult r = m.run(
        "Enter Down Shot(before) V Shot(b) Esc Shot(after) Up V Shot(a) F8 Shot(next) F7 "
        "Shot(a_again) Esc X");
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0) << r.err;
    EXPECT_EQ(m.screen("after"), m.screen("before"));
    // The drawing area inside the viewport's frame (640x480: below the menu bar).
    auto inner = [&](const std::string& name) {
        const host::IndexedImage im = m.image(name);
        std::vector<uint8_t> out;
        for (int y = 20; y < 478 && y < im.height; ++y)
            for (int x = 2; x < 638 && x < im.width; ++x)
                out.push_back(im.pixels[size_t(y) * im.width + x]);
        return out;
    };
    EXPECT_EQ(inner("next"), inner("b"));  // F8 from A.DWG is B.DWG, as B viewed itself
    EXPECT_NE(inner("a"), inner("b"));
    EXPECT_EQ(inner("a_again"), inner("a"));
}

TEST(FileManagerE2E, ATreeTenLevelsDeepListsNineAndGoesOn) {
    FileManager m;
    std::string deep;
    for (int i = 1; i <= 10; ++i) deep += (i > 1 ? "/L" : "L") + std::to_string(i);
    m.file(deep + "/TEN.DWG", 1);
    m.file(deep.substr(0, deep.rfind('/')) + "/NINE.DWG", 1);
    const RunResult r = m.run("PgDn Shot(deepest) X");
    expect_clean_end(r);
    const std::string s = m.screen("deepest");
    EXPECT_NE(row(s, 11).find("└─L9"), std::string::npos) << s;
    EXPECT_EQ(s.find("L10"), std::string::npos) << s;
    EXPECT_NE(row(s, 24).find("Path: \\L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\L9 "), std::string::npos)
        << s;
    EXPECT_NE(row(s, 2).find("NINE     DWG"), std::string::npos) << s;
}

TEST(FileManagerE2E, FileLevelSortsBySizeAndDateKeepingNameOrderForEqualKeys) {
    FileManager m;
    m.file("A.DWG", 30, 9, 0);
    m.file("B.DWG", 10, 10, 0);
    m.file("C.DWG", 30, 8, 0);
    m.file("D.DWG", 10, 9, 0);
    // Then, at the file level: a command that is not available, a tag, and X, which ends
    // the program from there.
    const RunResult r = m.run(
        "Enter Right Shot(size) Right Shot(date) Left Shot(size_again) Left Shot(name) "
        "Left Shot(left) Enter Enter P Shot(plot) Esc T X");
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0) << r.err;
    EXPECT_NE(m.screen("plot").find("Plot function is"), std::string::npos);
    EXPECT_NE(m.screen("plot").find("not available."), std::string::npos);
    auto order = [&](const std::string& shot) {
        std::string names;
        // The name after the divider (the tree holds only the root: no connectors).
        for (int n = 2; n <= 5; ++n) {
            const std::string line = row(m.screen(shot), n);
            names += line.substr(line.find("│") + std::string("│").size() + 1, 1);
        }
        return names;
    };
    EXPECT_EQ(order("size"), "BDAC");
    EXPECT_EQ(order("date"), "CDAB");  // D and A at 9:00 keep their order by size
    EXPECT_EQ(order("size_again"), "DBCA");
    EXPECT_EQ(order("name"), "ABCD");
    EXPECT_EQ(order("left"), "CADB");  // from name order A comes before D
}

TEST(FileManagerE2E, ManyDrawingsModeCataloguesADirectoryOnlyWhileItIsOpen) {
    FileManager m;
    std::vector<uint8_t> config = config_both();
    config[17] = 1;  // more than 3000 drawings
    ASSERT_EQ(write_host_file(m.home + "/VIRDADEV.CFG", config), 1);
    m.file("A.DWG", 1);
    m.file("SUB/B.DWG", 2);
    m.dir("EMPTY");
    // The tree: the root, EMPTY, SUB.
    const RunResult r = m.run(
        "Shot(start) Enter Shot(root_files) Enter Shot(closed) Down Enter Shot(empty) "
        "Down Enter Shot(sub_files) Enter X");
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 1) << r.err;  // Enter on the directory without drawings
    EXPECT_EQ(row(m.screen("start"), 2).find("A        DWG"), std::string::npos);  // no preview
    EXPECT_NE(row(m.screen("root_files"), 2).find("A        DWG"), std::string::npos);
    EXPECT_EQ(row(m.screen("closed"), 2).find("A        DWG"), std::string::npos);
    EXPECT_NE(row(m.screen("sub_files"), 2).find("B        DWG"), std::string::npos);
    EXPECT_NE(row(m.screen("empty"), 24).find("Path: \\EMPTY "), std::string::npos);
}

TEST(FileManagerE2E, ADirectoryArgumentStartsTheTreeThere) {
    FileManager m;
    m.file("TOP.DWG", 1);
    m.file("ACAD/IN.DWG", 1);
    m.file("ACAD/DWG/DEEP.DWG", 1);
    const RunResult r = m.run("Shot(start) Down Shot(sub) X", {"ACAD"});
    expect_clean_end(r);
    const std::string start = m.screen("start");
    EXPECT_NE(row(start, 2).find(".\\ACAD"), std::string::npos) << start;
    EXPECT_NE(row(start, 3).find("\u2514\u2500DWG"), std::string::npos) << start;
    EXPECT_NE(row(start, 2).find("IN       DWG"), std::string::npos) << start;
    EXPECT_NE(row(start, 24).find("Path: \\ACAD "), std::string::npos) << start;
    EXPECT_NE(row(m.screen("sub"), 24).find("Path: \\ACAD\\DWG "), std::string::npos);
    EXPECT_NE(row(m.screen("sub"), 2).find("DEEP     DWG"), std::string::npos);
}

}  // namespace
}  // namespace virda::test
