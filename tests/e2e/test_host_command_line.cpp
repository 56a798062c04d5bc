// The programs started the way a Linux user starts them: host file names of every kind on
// the command line, -h/--help and --version, malformed host settings, and the last line of
// standard output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

const char* const PROGRAMS[] = {VIRDA_PROGRAM, VIRDA_ADI_PROGRAM};

// One diagonal, or both: told apart by how many pixels they light.
std::vector<uint8_t> drawing(bool both_diagonals) {
    DwgWriter w;
    w.header.ext_min = {0, 0, 0};
    w.header.ext_max = {10, 10, 0};
    w.line({0, 0, 0}, {10, 10, 0});
    if (both_diagonals) w.line({0, 10, 0}, {10, 0, 0});
    return w.build();
}

// Pixels of the drawing area (below virda's menu bar, inside the frame) that differ from its
// most common colour, the background.
size_t lit_pixels(const std::string& png) {
    host::IndexedImage image;
    if (!host::read_png(png, &image) || image.width < 8 || image.height < 32) return 0;
    size_t count[256] = {};
    for (int y = 20; y < image.height - 2; ++y)
        for (int x = 2; x < image.width - 2; ++x)
            ++count[image.pixels[size_t(y) * image.width + x]];
    size_t background = 0, total = 0;
    for (size_t n : count) {
        background = std::max(background, n);
        total += n;
    }
    return total - background;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

struct Machine : HeadlessMachine {
    Machine() : HeadlessMachine("virda-names") {}
    std::string outside = root.make_dir("elsewhere");  // not below C:

    RunResult run(const std::string& program, std::vector<std::string> args,
                  const std::string& keys,
                  const std::map<std::string, std::string>& env = {}) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        o.env["VIRDA_TRACE"] = "1";
        for (const auto& [k, v] : env) o.env[k] = v;
        return run_program(program, o);
    }
};

// Each argument opens the one-line drawing it names; F8 goes on to ZZZ.DWG (both lines) in
// the same directory and F7 back, neither beeping.
TEST(HostCommandLine, HostNamesOpenWhatTheyNameAndStepThroughItsDirectory) {
    struct Case {
        const char* what;
        const char* dir;  // below C: ("" is C: itself), or "<outside>"
        const char* host_name;
        const char* typed;        // relative to C:, or after the outside directory's path
        const char* handed_over;  // the DOS path the program gets ("" when kept as typed)
    } cases[] = {
        {"long host name", "", "entities-2d.dwg", "entities-2d.dwg", "C:\\ENTITI~1.DWG"},
        {"name with a blank", "", "House Plan.dwg", "House Plan.dwg", "C:\\HOUSEP~1.DWG"},
        {"long name in another case, no extension", "", "Site Layout.DWG", "site layout",
         "C:\\SITELA~1"},
        {"lower-case name", "", "plan.dwg", "plan.dwg", ""},
        {"relative path in a subdirectory", "dwgs", "dim.dwg", "dwgs/dim.dwg", "C:\\DWGS\\DIM.DWG"},
        {"short alias in a subdirectory", "Old Plans", "First Floor.dwg", "OLDPLA~1/FIRSTF~1.DWG",
         "C:\\OLDPLA~1\\FIRSTF~1.DWG"},
        {"absolute path outside the start directory", "<outside>", "Out Side.dwg", "/out side.dwg",
         "D:\\OUTSID~1.DWG"},
    };
    for (const char* program : PROGRAMS) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(program) + ": " + k.what);
            Machine m;
            const bool outside = std::string(k.dir) == "<outside>";
            std::string dir = outside  ? m.outside
                              : *k.dir ? m.root.make_dir(std::string("c/") + k.dir)
                                       : m.c;
            ASSERT_EQ(write_host_file(dir + "/" + k.host_name, drawing(false)), 1);
            ASSERT_EQ(write_host_file(dir + "/ZZZ.DWG", drawing(true)), 1);
            std::string typed = outside ? m.outside + k.typed : k.typed;
            RunResult r = m.run(program, {typed}, "Shot(named) F8 Shot(next) F7 Shot(back) Esc");
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err.find("exhausted"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("beep"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("message:"), std::string::npos) << r.err;
            EXPECT_EQ(r.out.find("Unable to open"), std::string::npos) << r.out;
            if (*k.handed_over)
                EXPECT_NE(r.err.find(std::string(" is ") + k.handed_over + "\n"), std::string::npos)
                    << r.err;
            else
                EXPECT_EQ(r.err.find("argument:"), std::string::npos) << r.err;
            const size_t named = lit_pixels(m.shots + "/named.png");
            const size_t next = lit_pixels(m.shots + "/next.png");
            EXPECT_GT(named, 0u);
            // ZZZ.DWG adds the other diagonal, some 450 pixels; the pointer's cross is in both.
            EXPECT_GT(next, named + 300);
            EXPECT_EQ(lit_pixels(m.shots + "/back.png"), named);
        }
    }
}

// A directory below C: is handed over as its DOS path, one outside C: as the root of a
// drive of its own; either way it is no file to open, so the banner shows.
TEST(HostCommandLine, DirectoriesAreHandedOverAsDirectories) {
    Machine m;
    m.root.make_dir("c/Long Folder");
    struct Case {
        std::string typed, handed_over;
    } cases[] = {{"Long Folder", "C:\\LONGFO~1"}, {m.outside, "D:\\"}, {m.outside + "/", "D:\\"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        RunResult r = m.run(VIRDA_PROGRAM, {k.typed}, "Shot(start) X");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(" is " + k.handed_over + "\n"), std::string::npos) << r.err;
        // The file manager starts in the directory handed over.
        const std::string path = k.handed_over.substr(2);
        EXPECT_NE(m.text_shot("start").find("Path: " + path + " "), std::string::npos)
            << m.text_shot("start");
        EXPECT_EQ(r.out.find("Unable to open"), std::string::npos) << r.out;
    }
}

// A name that exists nowhere reaches the program as typed, and so do its switches.
TEST(HostCommandLine, SwitchesAndMissingNamesStayAsTyped) {
    Machine m;
    RunResult r = m.run(VIRDA_PROGRAM, {"gone.dwg"}, "Shot(msg) Enter");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Unable to open GONE.DWG.  Press a key\n"), std::string::npos) << r.out;
    RunResult s = m.run(VIRDA_PROGRAM, {"/reconfig"}, "Shot(menu)");
    EXPECT_EQ(s.status, 3) << s.err;
    EXPECT_NE(m.text_shot("menu").find("Configuration Menu"), std::string::npos);
    EXPECT_EQ(s.err.find("argument:"), std::string::npos) << s.err;
}

// Asked for usage or the version, the programs answer on stdout and end: no window, no
// drives, no program home made.
TEST(HostCommandLine, HelpAndVersionAnswerWithoutStartingTheMachine) {
    for (const char* program : PROGRAMS) {
        const std::string name = std::string(program) == VIRDA_ADI_PROGRAM ? "virdaadi" : "virda";
        for (const char* ask : {"-h", "--help", "--version"}) {
            SCOPED_TRACE(name + " " + ask);
            ScratchDir scratch("virda-help");
            RunOptions o;
            o.args = {"PLAN.DWG", ask};
            o.env = {{"VIRDA_HOME", scratch / "home"}, {"VIRDA_DRIVES", "garbage"}};
            o.unset = {"VIRDA_HOST", "DISPLAY", "WAYLAND_DISPLAY"};
            o.default_config = false;
            RunResult r = run_program(program, o);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_FALSE(exists(scratch / "home"));
            if (std::string(ask) == "--version") {
                EXPECT_EQ(r.out, name + " 5.0\n");
                continue;
            }
            EXPECT_EQ(
                r.out.rfind("Usage: " + name + " [FILE | DIRECTORY | D:] [/RECONFIG] [/ACAD]\n", 0),
                0u)
                << r.out;
            for (const char* word : {"/RECONFIG", "/ACAD", "--version", "virdaadi", "VIRDA_HOST",
                                     "VIRDA_DRIVES", "VIRDA_HOME", "VIRDA_RESIDENT", "VIRDA_KEYS"})
                EXPECT_NE(r.out.find(word), std::string::npos) << word;
        }
    }
}

TEST(HostCommandLine, MalformedHostSettingsEndWithOneLineAndStatus2) {
    struct Case {
        const char* variable;
        const char* value;
        const char* fault;
    } cases[] = {
        {"VIRDA_RESIDENT", "bogus", "\"bogus\" is not NAME@HEX"},
        {"VIRDA_RESIDENT", "adi-display@7A,adi-digitizer@100", "hexadecimal number 00 to FF"},
        {"VIRDA_RESIDENT", "adi-printer@7A", "no resident driver named adi-printer"},
        {"VIRDA_RESIDENT", "adi-display@7A:caps=wide", "caps takes a hexadecimal word"},
        {"VIRDA_DRIVES", "garbage", "\"garbage\" is not LETTER=DIRECTORY"},
        {"VIRDA_DRIVES", "Z=/tmp", "Z: is the program's own drive"},
        {"VIRDA_DRIVES", "D=/no/such/dir", "/no/such/dir is not a directory"},
        {"VIRDA_COM1", "/no/such/tty", "no such device"},
        {"VIRDA_COM2", "/tmp", "not a terminal device"},
        {"VIRDA_TRACE", "yes", "use 1 (on) or 0 (off)"},
        {"VIRDA_DATA_DIR", "/no/such/data", "not a directory"},
        {"VIRDA_HOST", "x11", "unknown host (use sdl or headless)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.variable) + "=" + k.value);
        Machine m;
        RunOptions o = m.options("Shot(start) Enter");
        o.env["VIRDA_HOME"] = m.root / "new-home";
        o.default_config = false;
        o.env[k.variable] = k.value;
        RunResult r = run_program(VIRDA_PROGRAM, o);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(std::string(k.variable) + "=" + k.value + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(k.fault), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
        EXPECT_FALSE(exists(m.root / "new-home"));
        EXPECT_EQ(r.out, "");
    }
}

// The last line the program writes ends with a line break, so the shell's prompt does not
// follow it on the same line.
TEST(HostCommandLine, StandardOutputEndsWithALineBreak) {
    Machine m;
    RunOptions o = m.options("S");
    o.default_config = false;
    RunResult first = run_program(VIRDA_PROGRAM, o);
    EXPECT_EQ(first.status, 9) << first.err;
    ASSERT_GE(first.out.size(), 15u);
    EXPECT_EQ(first.out.substr(first.out.size() - 15), "Restart Virda!\n");
}

}  // namespace
}  // namespace virda::test
