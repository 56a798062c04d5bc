/*
 * Writes generated drawings to the test machine's drive C:, opens them and checks the shared
 * `drawing` record, the message box text and the file locking. A case usually goes from DwgWriter
 * through put() to open_drawing(), which returns 1 on success and 0 on refusal. Because `drawing`
 * outlives each open, several cases open one file after another to prove that nothing carries
 * over. A refusal waits for a key, so ENTER has to be queued before the open; box_lines() then
 * reads the text that was on screen at that wait.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>

#include "display/display_state.h"
#include "dwg/drawing.h"
#include "services/messages.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

class Header : public ShellMachine {
  protected:
    void SetUp() override {
        ShellMachine::SetUp();
        // One test sets screen_aspect to 2.0; resetting here keeps that from leaking into the next
        // test.
        reset_display_state();
    }
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        write(c + "/" + name, bytes);
    }
    // The two lines of the message box shown at the last wait, or "" when none was shown.
    std::string box_lines() const {
        std::string s = at_wait();
        if (s.empty()) return "";
        // The captured screen is one string with 81 characters per row, so row 8 column 24 is at 7
        // * 81 + 24 = 591. An all-blank row trims to "", because erasing up to npos empties the
        // line and npos + 1 wraps to 0.
        auto row = [&](int r) {
            std::string line = s.substr(static_cast<size_t>(r - 1) * 81 + 24, 31);
            line.erase(0, line.find_first_not_of(' '));
            line.erase(line.find_last_not_of(' ') + 1);
            return line;
        };
        return row(8) + "|" + row(9);
    }
};

TEST_F(Header, VersionDecidesWhetherAndHowItIsRead) {
    struct Case {
        const char* version;
        int opens;
        int is_r10;
    };
    // Of the versions listed, AC1002 to AC1011 open, and is_r10 is set from AC1006 on. The refused
    // AC2.10 directly follows AC1011, so its expected 0 also shows that the flag does not survive
    // from the drawing before.
    const Case cases[] = {
        {"AC1001", 0, 0},
        {"AC1002", 1, 0},
        {"AC1005", 1, 0},
        {"AC1006", 1, 1},
        {"AC1009", 1, 1},
        {"AC1011", 1, 1},
        // Other formats: an older one whose string sorts above, and the later releases.
        {"AC2.10", 0, 0},
        {"AC1012", 0, 0},
        {"AC1014", 0, 0},
        {"AC1015", 0, 0},
        {"AB9999", 0, 0},
        {"ac1009", 0, 0},  // byte order: lower case sorts above
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        DwgWriter w(k.version);
        w.header.view_target = {1, 2, 3};
        put("V.DWG", w.build());
        // Forgets screens seen in earlier cases, so that an empty list after the open means this
        // case showed no box.
        host.seen.clear();
        keys({KEY_ENTER});
        EXPECT_EQ(open_drawing("C:\\V.DWG", 0), k.opens);
        EXPECT_EQ(drawing.is_r10, k.is_r10);
        if (k.opens) {
            EXPECT_TRUE(host.seen.empty());
        } else {
            EXPECT_EQ(box_lines(), "Not a drawing or|unsupported version");
        }
        // The file always holds 3 here. Versions before AC1006 open but leave z at 0, as does a
        // refused file.
        EXPECT_EQ(drawing.view_target.z, k.is_r10 ? 3.0 : 0.0);
        close_drawing();
        // A successful open never consumes the ENTER; left queued, it would answer a later wait.
        host.keys.clear();
    }
}

TEST_F(Header, RecordAndVariablesAsWritten) {
    DwgWriter w("AC1009");
    w.add_layer("WALLS", 1);
    w.add_layer("DOORS", 2);
    w.line({0, 0, 0}, {1, 1, 0});
    w.header.ext_min = {-1, -2, -3};
    w.header.ext_max = {10, 20, 30};
    w.header.ltscale = 2.5;
    w.header.view_direction = {1, -1, 1};
    w.header.created_day = 2448000;
    w.header.updated_ms = 4000;
    w.header.edit_days = 3;
    w.header.edit_ms = 77;
    put("R.DWG", w.build());
    ASSERT_EQ(open_drawing("C:\\R.DWG", 0), 1);
    const DrawingHeader& h = drawing.header;
    EXPECT_EQ(h.entities_start, w.layout.entities_start);
    EXPECT_EQ(h.entities_end, w.layout.entities_end);
    EXPECT_EQ(h.blocks_start, w.layout.blocks_start);
    EXPECT_EQ(h.extras_start, w.layout.extras_start);
    EXPECT_EQ(h.layer_table.count, 3);  // "0" and the two
    EXPECT_EQ(h.layer_table.start, w.layout.layer_table);
    // The record size comes from the writer, which picks it for the version, rather than from a
    // fixed number in the test.
    EXPECT_EQ(h.layer_table.record_size, w.layer_record_size);
    EXPECT_EQ(h.linetype_table.start, w.layout.linetype_table);
    EXPECT_EQ(h.style_table.start, w.layout.style_table);
    EXPECT_EQ(h.view_table.start, w.layout.view_table);
    EXPECT_EQ(drawing.ext_min.y, -2);
    EXPECT_EQ(drawing.ext_max.z, 30);
    EXPECT_EQ(drawing.ltscale, 2.5);
    EXPECT_EQ(drawing.view_direction.y, -1);
    EXPECT_EQ(drawing.date_created.julian_day, 2448000u);
    EXPECT_EQ(drawing.date_updated.milliseconds, 4000u);
    EXPECT_EQ(drawing.edit_time_days, 3u);
    EXPECT_EQ(drawing.edit_time_ms, 77u);
    EXPECT_GE(drawing.drawing_handle, 0);
    // Held exclusively while open, free again after closing.
    EXPECT_EQ(open_shared("C:\\R.DWG", "rb"), nullptr);
    close_drawing();
    close_drawing();  // safe twice
    dos::Stream* again = open_shared("C:\\R.DWG", "rb");
    EXPECT_NE(again, nullptr);
    dos::fclose(again);
}

TEST_F(Header, SavedViewFittedToTheDrawingArea) {
    struct Case {
        double screen_aspect, view_aspect;
        double cx, cy, height;
    };
    // A saved view centred at (6, 4.5), 9 high.
    const Case cases[] = {
        {2.0, 1.0, 6 + 4.5, 4.5, 9},    // wider area: height and left edge kept
        {4.0 / 3, 4.0 / 3, 6, 4.5, 9},  // same shape: unchanged
        {1.0, 2.0, 6, 4.5 + 4.5, 18},   // taller area: width and bottom edge kept
        {1.0, 0.0, 6, 4.5, 9},          // no aspect in the file: left as stored
    };
    for (const Case& k : cases) {
        double cx = 6, cy = 4.5, h = 9;
        // The centre and height are changed in place. In the first case the saved view is 9 wide
        // with its left edge at 6 - 4.5 = 1.5; at aspect 2 it becomes 18 wide, so the centre moves
        // to 1.5 + 9 = 10.5.
        fit_saved_view(k.screen_aspect, k.view_aspect, cx, cy, h);
        EXPECT_DOUBLE_EQ(cx, k.cx) << k.screen_aspect << " " << k.view_aspect;
        EXPECT_DOUBLE_EQ(cy, k.cy);
        EXPECT_DOUBLE_EQ(h, k.height);
        // With no view aspect the saved width is unknown, so there are no edges to compare.
        if (k.view_aspect <= 0) continue;
        // The fitted view fills the area; its left and bottom edges are the saved view's.
        const double width = std::max(h * k.screen_aspect, 9 * k.view_aspect);
        EXPECT_NEAR(cx - width / 2, 6 - 9 * k.view_aspect / 2, 1e-9);
        EXPECT_NEAR(cy - h / 2, 0.0, 1e-9);
    }
    // Through opening, with the display's aspect.
    DwgWriter w("AC1009");
    w.header.view_aspect = 1.0;
    put("S.DWG", w.build());
    // Must be set before the open, since the saved view is fitted during it. The expected 10.5 and
    // 9 are those of the first case above.
    display_state.screen_aspect = 2.0;
    ASSERT_EQ(open_drawing("C:\\S.DWG", 1), 1);
    EXPECT_DOUBLE_EQ(drawing.view_centre_x, 10.5);
    EXPECT_DOUBLE_EQ(drawing.view_height, 9);
}

TEST_F(Header, TruncatedHeaderKeepsOnlyWhatWasRead) {
    // Opened first with values unlike the defaults, so that anything left over from it would show
    // up in the cut drawing below.
    DwgWriter full("AC1009");
    full.header.ext_max = {50, 60, 70};
    full.header.ltscale = 4;
    put("FULL.DWG", full.build());
    ASSERT_EQ(open_drawing("C:\\FULL.DWG", 0), 1);
    close_drawing();

    DwgWriter w("AC1009");
    w.header.ext_min = {1, 2, 3};
    std::vector<uint8_t> bytes = w.build();
    bytes.resize(0xA0);  // inside ext_max
    put("CUT.DWG", bytes);
    ASSERT_EQ(open_drawing("C:\\CUT.DWG", 0), 1);
    EXPECT_EQ(drawing.ext_min.z, 3);
    EXPECT_EQ(drawing.ext_max.x, 0);  // not the previous drawing's
    EXPECT_EQ(drawing.ltscale, 1.0);
    EXPECT_EQ(drawing.date_created.julian_day, 0u);
    close_drawing();

    // Cuts the same bytes again, from 160 down to 48. The drawing still opens, with an entity
    // start of 0 instead of an error.
    bytes.resize(0x30);  // inside the header record
    put("CUT.DWG", bytes);
    ASSERT_EQ(open_drawing("C:\\CUT.DWG", 0), 1);
    EXPECT_EQ(drawing.header.entities_start, 0u);
}

TEST_F(Header, LockFileAndHeldDrawingAreRefused) {
    struct Case {
        const char* path;
        bool lock_file;
        const char* lines;
    };
    // The second line of the error box is the path from its last backslash on, so the SUB
    // directory does not appear in it.
    const Case cases[] = {
        {"C:\\PLAN.DWG", true, "The drawing you wish|to view is in use."},
        {"C:\\PLAN.DWG", false, "Error opening:|\\PLAN.DWG"},
        {"C:\\SUB\\PLAN.DWG", false, "Error opening:|\\PLAN.DWG"},
        {"PLAN.DWG", false, "Error opening:|PLAN.DWG"},  // no backslash: the whole name
    };
    root.make_dir("c/SUB");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        DwgWriter w("AC1009");
        put("PLAN.DWG", w.build());
        put("SUB/PLAN.DWG", w.build());
        ::unlink((c + "/PLAN.DWK").c_str());
        // The lock file is empty: its presence beside the drawing is enough for the refusal.
        if (k.lock_file) put("PLAN.DWK", {});
        std::string host_path =
            c + (std::string(k.path).find("SUB") != std::string::npos ? "/SUB" : "") + "/PLAN.DWG";
        int fd = -1;
        if (!k.lock_file) {
            // A flock belongs to the open file description, so it conflicts with another open even
            // inside this process. LOCK_NB makes a failure show at once instead of hanging the
            // test.
            fd = ::open(host_path.c_str(), O_RDONLY);
            ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        host.seen.clear();
        keys({KEY_ENTER});
        EXPECT_EQ(open_drawing(k.path, 0), 0);
        // Closing the descriptor drops the lock, leaving the drawing free for the next case.
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(box_lines(), k.lines);
        close_drawing();
    }
}

}  // namespace
}  // namespace virda::test
