// Copying, deleting, renaming, tagging, directories, the filter and the drive through the
// real program in the headless host, on scratch drives C: and D:; and from the viewer, the
// UTILITY menu's file commands and display options.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/default_config.h"
#include "support/dwg_writer.h"
#include "support/run_checks.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

namespace fs = std::filesystem;

std::string sample() {
    return read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/samples/SAMPLE.DWG");
}

struct Drives : HeadlessMachine {
    std::string d = root.make_dir("d");
    explicit Drives(const ConfigBytes& config = {.file_filter = 2}) : HeadlessMachine("virda-ops") {
        EXPECT_EQ(write_host_file(home + "/VIRDADEV.CFG", default_config_bytes(config)), 1);
    }
    void put(const std::string& path, const std::string& bytes) const {
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_EQ(write_host_file(path, std::vector<uint8_t>(bytes.begin(), bytes.end())), 1);
    }
    RunResult run(const std::string& keys, std::vector<std::string> args = {}) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        o.env["VIRDA_TRACE"] = "1";
        o.env["VIRDA_DRIVES"] = "C=" + c + ";D=" + d;
        return run_program(VIRDA_PROGRAM, o);
    }
    host::IndexedImage image(const std::string& name) const {
        host::IndexedImage im;
        EXPECT_EQ(host::read_png(shots + "/" + name + ".png", &im), 1) << name;
        return im;
    }
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Typed over the "C:\" a destination prompt starts with.
std::string path_keys(const std::string& path) {
    return "Bksp Bksp Bksp \"" + path + "\" Enter ";
}

TEST(FileOpsE2E, TagCopyToANewDirectoryAndAnotherDriveThenDeleteAndRename) {
    Drives m;
    for (const char* n : {"A", "B", "C", "D"}) m.put(m.c + "/" + n + ".DWG", std::string(100, *n));
    m.put(m.d + "/C.DWG", "old C on D");
    // M makes NEW under the root; Enter opens the root's list: tag A, C and D (T moves down).
    // ^Copy to C:\NEW replacing all; ^Copy to D:\ asking for each: N keeps D's C.DWG.
    const std::string keys =
        "M \"new\" Enter Enter T Down T T Shot(tagged) Ctrl-C " + path_keys("C:\\NEW") +
        "Y Ctrl-C " + path_keys("D:\\") +
        "N N "
        // Copy onto itself is refused. The cursor is on D.DWG: D with N keeps it, with Y
        // deletes it.
        "C Enter Shot(itself) Esc "
        "D N D Y Shot(deleted) "
        // On C.DWG: R to an existing name is refused; to a new name it is renamed (keeping
        // its tag); to another extension it leaves the list and the totals.
        "R \"b.dwg\" Enter Shot(refused) Esc R \"e.dwg\" Enter Shot(renamed) "
        "R \"e.txt\" Enter Shot(gone) Enter X";
    const RunResult r = m.run(keys);
    expect_clean_end(r);
    const std::string tagged = m.text_shot("tagged");
    EXPECT_TRUE(has(tagged, "3    ")) << tagged;
    EXPECT_TRUE(has(tagged, "300")) << tagged;
    for (const char* n : {"A", "C", "D"}) {
        EXPECT_EQ(read_host_text(m.c + "/NEW/" + n + ".DWG"), std::string(100, *n)) << n;
    }
    EXPECT_FALSE(fs::exists(m.c + "/NEW/B.DWG"));
    EXPECT_EQ(read_host_text(m.d + "/A.DWG"), std::string(100, 'A'));
    EXPECT_EQ(read_host_text(m.d + "/C.DWG"), "old C on D");
    EXPECT_EQ(read_host_text(m.d + "/D.DWG"), std::string(100, 'D'));
    EXPECT_TRUE(has(m.text_shot("itself"), "Can't copy a file"));
    EXPECT_FALSE(fs::exists(m.c + "/D.DWG"));
    EXPECT_TRUE(has(m.text_shot("deleted"), "2    ")) << m.text_shot("deleted");
    EXPECT_TRUE(has(m.text_shot("refused"), "Unable to rename:"));
    EXPECT_TRUE(has(m.text_shot("renamed"), "E        DWG")) << m.text_shot("renamed");
    EXPECT_TRUE(has(m.text_shot("renamed"), "2    "));
    EXPECT_EQ(read_host_text(m.c + "/A.DWG"), std::string(100, 'A'));
    EXPECT_EQ(read_host_text(m.c + "/B.DWG"), std::string(100, 'B'));
    EXPECT_EQ(read_host_text(m.c + "/E.TXT"), std::string(100, 'C'));
    EXPECT_FALSE(fs::exists(m.c + "/C.DWG"));
    EXPECT_FALSE(has(m.text_shot("gone"), "E        DWG"));
    EXPECT_TRUE(has(m.text_shot("gone"), "1    ")) << m.text_shot("gone");
}

TEST(FileOpsE2E, DirectoriesFiltersAndDrivesRebuildTheCatalogue) {
    Drives m;
    m.put(m.c + "/FULL/A.DWG", "a");
    m.put(m.c + "/S.SLD", "s");
    m.put(m.d + "/ON_D.DWG", "d");
    // Down to FULL: D refused (not empty); M makes SUB under it (the cursor stays on FULL),
    // Down and D remove it again; F 1 lists drawings only (S.SLD goes); S Q is refused;
    // S D changes to drive D:.
    const std::string keys =
        "Down D Y Shot(not_empty) Esc M \"sub\" Enter Shot(made) Down D Y "
        "Shot(removed) F 1 Shot(drawings) S Q Shot(bad_drive) Esc S D "
        "Shot(drive_d) X";
    const RunResult r = m.run(keys);
    expect_clean_end(r);
    EXPECT_TRUE(has(m.text_shot("not_empty"), "Unable to delete:"));
    EXPECT_TRUE(fs::exists(m.c + "/FULL/A.DWG"));
    EXPECT_TRUE(has(m.text_shot("made"), "SUB"));
    EXPECT_FALSE(fs::exists(m.c + "/FULL/SUB"));
    EXPECT_FALSE(has(m.text_shot("removed"), "SUB"));
    EXPECT_TRUE(has(m.text_shot("drawings"), "*.DWG"));
    EXPECT_FALSE(has(m.text_shot("drawings"), "S        SLD"));
    EXPECT_TRUE(has(m.text_shot("bad_drive"), "Invalid drive specified"));
    EXPECT_TRUE(has(m.text_shot("drive_d"), "ON_D"));
}

TEST(FileOpsE2E, FileManagementOffRefusesTheCommands) {
    Drives m({.file_filter = 2, .file_management = 0});
    m.put(m.c + "/A.DWG", "a");
    const RunResult r = m.run("Enter D Shot(refused) Esc Enter X");
    expect_clean_end(r);
    EXPECT_TRUE(has(m.text_shot("refused"), "File management functions"));
    EXPECT_TRUE(fs::exists(m.c + "/A.DWG"));
}

// The viewer at 640x480: U opens UTILITY's pull-down, whose items have a 16-pixel cell each
// from y = 19.
std::string pick(int x, int y) {
    return "Mouse(" + std::to_string(x) + "," + std::to_string(y) + ") Click(1) ";
}
std::string utility(int item) {  // 1 Acad ... 8 Area Fills
    return "U " + pick(200, 19 + 16 * (item - 1) + 8);
}
enum { COPY = 2, DELETE, RENAME, ARC_RES, LINETYPES, SHX_FILES, AREA_FILLS };

// The drawing area without the crosshair's lines through the viewport's centre, where the
// cursor stands after a redraw.
std::vector<uint8_t> drawing_area(const host::IndexedImage& im) {
    std::vector<uint8_t> out;
    for (int y = 20; y <= 477; ++y)
        for (int x = 2; x <= 637; ++x)
            if (x != 319 && y != 248)
                out.push_back(im.pixels[static_cast<size_t>(y) * im.width + x]);
    return out;
}

TEST(FileOpsE2E, TheViewerCopiesRenamesAndDeletesTheShownDrawing) {
    Drives m;
    const std::string plan = sample();
    m.put(m.c + "/PLAN.DWG", plan);
    const std::string keys = "Shot(shown) " + utility(COPY) + path_keys("D:\\") + utility(RENAME) +
                             "\"house.dwg\" Enter Shot(renamed) " + utility(DELETE) +
                             "N Shot(kept) " + utility(DELETE) + "Y Shot(deleted) Esc";
    const RunResult r = m.run(keys, {"PLAN.DWG"});
    expect_clean_end(r);
    EXPECT_EQ(read_host_text(m.d + "/PLAN.DWG"), plan);
    EXPECT_FALSE(fs::exists(m.c + "/PLAN.DWG"));
    EXPECT_FALSE(fs::exists(m.c + "/HOUSE.DWG"));
    // Renamed, the drawing stays shown; N keeps it; Y deletes it and the viewport empties.
    EXPECT_TRUE(drawing_area(m.image("renamed")) == drawing_area(m.image("shown")));
    EXPECT_TRUE(drawing_area(m.image("kept")) == drawing_area(m.image("shown")));
    EXPECT_FALSE(drawing_area(m.image("deleted")) == drawing_area(m.image("shown")));
}

TEST(FileOpsE2E, TheViewersCopyAsksBeforeReplacingAndRefusesItsOwnDirectory) {
    Drives m;
    const std::string plan = sample();
    m.put(m.c + "/PLAN.DWG", plan);
    m.put(m.d + "/PLAN.DWG", "old plan on D");
    // Onto itself: refused. To D:, where PLAN.DWG exists: N keeps it.
    RunResult r = m.run(
        utility(COPY) + path_keys("C:\\") + "Esc " + utility(COPY) + path_keys("D:\\") + "N Esc",
        {"PLAN.DWG"});
    expect_clean_end(r);
    EXPECT_TRUE(has(r.err, "message: Can't copy a file / onto itself")) << r.err;
    EXPECT_TRUE(has(r.err, "message: File already exists. / Overwrite? (Y/N)")) << r.err;
    EXPECT_EQ(read_host_text(m.d + "/PLAN.DWG"), "old plan on D");
    // Y replaces it, and the drawing shown is open again afterwards.
    r = m.run(utility(COPY) + path_keys("D:\\") + "Y Home Esc", {"PLAN.DWG"});
    expect_clean_end(r);
    EXPECT_EQ(read_host_text(m.d + "/PLAN.DWG"), plan);
    EXPECT_EQ(read_host_text(m.c + "/PLAN.DWG"), plan);
    EXPECT_FALSE(has(r.err, "Error re-opening")) << r.err;
}

TEST(FileOpsE2E, ARefusedDeleteFromTheViewerKeepsTheDrawingOpenAndShown) {
    Drives m;
    m.put(m.c + "/PLAN.DWG", sample());
    ASSERT_EQ(chmod((m.c + "/PLAN.DWG").c_str(), 0444), 0);
    const std::string keys =
        "Shot(shown) " + utility(DELETE) + "Y Esc Shot(after) Home Shot(redrawn) Esc";
    const RunResult r = m.run(keys, {"PLAN.DWG"});
    chmod((m.c + "/PLAN.DWG").c_str(), 0644);
    expect_clean_end(r);
    EXPECT_TRUE(has(r.err, "message: Delete error: / Access denied")) << r.err;
    EXPECT_TRUE(fs::exists(m.c + "/PLAN.DWG"));
    // Still open: a redraw draws it from the file again.
    EXPECT_TRUE(drawing_area(m.image("redrawn")) == drawing_area(m.image("shown")));
}

TEST(FileOpsE2E, TheDisplayOptionsChangeThePicture) {
    Drives m({.low_resolution_arcs = 0,
              .linetypes_enabled = 0,
              .shape_text_enabled = 0,
              .area_fills_enabled = 0,
              .file_filter = 2});
    m.put(m.c + "/PLAN.DWG", sample());
    const std::string keys = "Shot(plain) " + utility(LINETYPES) + "Y Shot(linetypes) " +
                             utility(AREA_FILLS) + "Y Shot(fills) " + utility(ARC_RES) +
                             "Y Shot(arcs) " + utility(LINETYPES) + "N Shot(unchanged) Esc";
    const RunResult r = m.run(keys, {"PLAN.DWG"});
    expect_clean_end(r);
    EXPECT_FALSE(drawing_area(m.image("linetypes")) == drawing_area(m.image("plain")));
    EXPECT_FALSE(drawing_area(m.image("fills")) == drawing_area(m.image("linetypes")));
    EXPECT_FALSE(drawing_area(m.image("arcs")) == drawing_area(m.image("fills")));
    EXPECT_TRUE(drawing_area(m.image("unchanged")) == drawing_area(m.image("arcs")));
}

TEST(FileOpsE2E, TheFilesBoxOpensADrawingOfAnotherDirectoryIntoTheViewport) {
    Drives m;
    const std::string plan = sample();
    m.put(m.c + "/PLAN.DWG", plan);
    m.put(m.c + "/SUB/OTHER.DWG", plan);
    m.put(m.c + "/SUB/SMALL.DWG", "x");
    // At 640x480 the box's port lies at (115, 173): the tree's rows from y 189, 16 pixels
    // each (SUB the second), the file list's from x 387. Esc closes it as it was; picking
    // SUB and then OTHER.DWG loads that; deleting it from the viewer removes C:\SUB's file.
    const std::string keys = "Enter V Shot(plan) F Shot(box) Esc Shot(esc) F " + pick(200, 213) +
                             pick(420, 197) + "Shot(other) " + utility(DELETE) +
                             "Y Shot(deleted) Esc Enter X";
    const RunResult r = m.run(keys);
    expect_clean_end(r);
    const host::IndexedImage box = m.image("box");
    EXPECT_EQ(box.pixels[static_cast<size_t>(180) * box.width + 300], 14);  // the box's yellow
    EXPECT_TRUE(drawing_area(m.image("esc")) == drawing_area(m.image("plan")));
    EXPECT_TRUE(drawing_area(m.image("other")) == drawing_area(m.image("plan")));
    EXPECT_FALSE(fs::exists(m.c + "/SUB/OTHER.DWG"));
    EXPECT_EQ(read_host_text(m.c + "/PLAN.DWG"), plan);
    EXPECT_TRUE(fs::exists(m.c + "/SUB/SMALL.DWG"));
}

}  // namespace
}  // namespace virda::test
