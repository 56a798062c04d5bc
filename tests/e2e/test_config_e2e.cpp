// The configuration menu in the real programs: the first start, saving, discarding, the
// dark-vectors question, the tablet entry, the files-to-display question, and the swap
// variables at start-up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

// The first-start test goes through its whole sequence once with each of these; the other tests
// here start virda alone.
const char* const PROGRAMS[] = {VIRDA_PROGRAM, VIRDA_ADI_PROGRAM};

// What a first [S] writes: nothing chosen (display class 1), file management on, the ADI
// defaults, env_confirmed 1.
const std::vector<uint8_t> FIRST_SAVE = default_config_bytes({.display_class = 1});

// Runs of one Machine share its home directory, so a configuration saved by one run is what the
// next one starts with. Tests with several cases build a new Machine inside the loop to keep one
// case's files out of the next.
struct Machine : HeadlessMachine {
    Machine() : HeadlessMachine("virda-config-e2e") {}

    // first_start: the home has no VIRDADEV.CFG unless the test wrote one.
    RunResult run(const std::string& program, std::vector<std::string> args,
                  const std::string& keys, bool first_start = false,
                  std::map<std::string, std::string> env = {}) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        // The flag is about the file, not the number of starts: the first-start test passes true
        // for its second run too, so that run depends on the configuration just saved.
        o.default_config = !first_start;
        // Assigned name by name, so a variable that options() has set is replaced only when the
        // caller gives the same name.
        for (auto& [k, v] : env) o.env[k] = v;
        return run_program(program, o);
    }
    std::string shot(const std::string& name) const { return text_shot(name); }
    std::vector<std::string> shot_rows(const std::string& name) const {
        return split_lines(text_shot(name));
    }
    // A file that does not exist reads as no bytes at all, so comparing it with an expected record
    // fails instead of stopping the test.
    std::vector<uint8_t> home_file(const std::string& name) const {
        std::string s = read_host_text(home + "/" + name);
        return {s.begin(), s.end()};
    }
    // A failed ASSERT returns from this helper only, not from the test that called it; the test
    // goes on and its own checks run against whatever is in the home. The same holds for
    // write_drawing.
    void write_config(const std::vector<uint8_t>& bytes) const {
        ASSERT_EQ(write_host_file(home + "/VIRDADEV.CFG", bytes), 1);
    }
    // The drawing gets no entities: the tests that use it look at which screen comes up and at its
    // size, not at lines.
    void write_drawing(const std::string& name) const {
        DwgWriter w("AC1009");
        ASSERT_EQ(write_host_file(c + "/" + name, w.build()), 1);
    }
};

// Copied bytewise because the records put doubles at odd offsets such as 11 and 19. Nothing checks
// the range: at + 8 must not exceed the record's size.
void put_double(std::vector<uint8_t>& r, size_t at, double v) {
    std::memcpy(r.data() + at, &v, 8);  // the test machine is little-endian like the file
}
// Low byte first: 1016 is 0x03F8 and is stored as F8 03.
void put_word(std::vector<uint8_t>& r, size_t at, uint16_t v) {
    r[at] = static_cast<uint8_t>(v & 0xFF);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The record starts as 134 zeros and is compared whole, so a byte not set here is also checked, as
// zero.
std::vector<uint8_t> expected_plot_record() {
    std::vector<uint8_t> r(134, 0);
    r[10] = 1;
    put_double(r, 11, 1.0);
    put_double(r, 19, 1.0);
    put_double(r, 43, 10.5);
    put_double(r, 51, 8.0);
    put_word(r, 77, 1016);
    put_word(r, 79, 1016);
    put_double(r, 90, 0.01);
    put_word(r, 117, 1);
    // The words 1 to 7 go to offsets 120, 122 and so on to 132; the last one fills bytes 132 and
    // 133, the end of the record.
    for (uint16_t i = 0; i < 7; ++i) put_word(r, 120 + 2 * i, static_cast<uint16_t>(i + 1));
    return r;
}

// Differs from the plot record in more than its numbers: byte 10, the double at 90 and the seven
// words from 120 stay zero, and the values at 43 and 51 change places.
std::vector<uint8_t> expected_print_record() {
    std::vector<uint8_t> r(134, 0);
    put_double(r, 11, 1.0);
    put_double(r, 19, 1.0);
    put_double(r, 43, 8.0);
    put_double(r, 51, 10.5);
    put_word(r, 77, 120);
    put_word(r, 79, 72);
    put_word(r, 117, 1);
    return r;
}

TEST(ConfigE2E, FirstStartShowsTheMenuSavingRestartsThenTheDrawingIsViewed) {
    for (const char* program : PROGRAMS) {
        SCOPED_TRACE(program);
        Machine m;
        m.write_drawing("PLAN.DWG");
        RunResult r = m.run(program, {"PLAN.DWG"}, "Shot(menu) S", true);
        EXPECT_EQ(r.status, 9) << r.err;
        EXPECT_NE(r.out.find("\nRestart Virda!"), std::string::npos) << r.out;
        std::string menu = m.shot("menu");
        EXPECT_NE(menu.find("Configuration Menu"), std::string::npos) << menu;
        bool adi = std::string(program) == VIRDA_ADI_PROGRAM;
        // Comparing two truth values checks both directions: the entry must be there in virdaadi
        // and must be missing in virda.
        EXPECT_EQ(menu.find("[A]    -> Configure ADI display driver.") != std::string::npos, adi);

        EXPECT_EQ(m.home_file("VIRDADEV.CFG"), FIRST_SAVE);
        EXPECT_EQ(m.home_file("VIRDAPLA.CFG"), expected_plot_record());
        EXPECT_EQ(m.home_file("VIRDAPLB.CFG"), expected_plot_record());
        EXPECT_EQ(m.home_file("VIRDAPRA.CFG"), expected_print_record());
        EXPECT_EQ(m.home_file("VIRDAPRB.CFG"), expected_print_record());

        // The second start views the drawing named on the command line.
        RunResult again = m.run(program, {"PLAN.DWG"}, "Shot(view) Esc", true);
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(m.shot("view").find("Configuration Menu"), std::string::npos);
        EXPECT_EQ(again.out.find("Restart Virda!"), std::string::npos);
        // The two absence checks above would also hold for empty text; a picture with bytes in it
        // shows that the shot was really taken.
        EXPECT_FALSE(read_host_text(m.shots + "/view.png").empty());
    }
}

TEST(ConfigE2E, LowerCaseReconfigEntersTheMenuAndEscKeepsTheFile) {
    Machine m;
    // The stored display is 3, while the keys below pick the last one in the list, so a choice
    // written in spite of Esc would change the file.
    const std::vector<uint8_t> before = default_config_bytes({.display_device = 3,
                                                              .pointer_kind = 2,
                                                              .low_resolution_arcs = 1,
                                                              .linetypes_enabled = 1,
                                                              .shape_text_enabled = 1,
                                                              .area_fills_enabled = 1,
                                                              .file_filter = 2,
                                                              .file_management = 0,
                                                              .start_with_last_view = 1,
                                                              .env_confirmed = 0,
                                                              .dark_on_light = 1});
    m.write_config(before);
    RunResult r =
        m.run(VIRDA_PROGRAM, {"/reconfig"}, "Shot(menu) D End Enter y E n n n n n 1 n n Enter Esc");
    // Leaving with Esc gives the same status and restart text as saving with S, so only the file
    // comparison below tells discarding from saving.
    EXPECT_EQ(r.status, 9) << r.err;
    EXPECT_NE(r.out.find("\nRestart Virda!"), std::string::npos) << r.out;
    std::vector<std::string> rows = m.shot_rows("menu");
    ASSERT_GT(rows.size(), 7u);
    EXPECT_NE(rows[5].find("EGA 640x350, 640x350 16 color"), std::string::npos) << rows[5];
    EXPECT_NE(rows[7].find("Tablet on COM1"), std::string::npos) << rows[7];
    EXPECT_EQ(m.home_file("VIRDADEV.CFG"), before);
    EXPECT_TRUE(read_host_text(m.home + "/VIRDAPLA.CFG").empty());  // not a first configuration
}

TEST(ConfigE2E, ChoosingADisplayAlwaysAsksTheDarkVectorsQuestion) {
    struct Case {
        const char* keys;
        uint8_t display, display_class, dark;
    };
    // Enter alone takes the list's first display, number 1; two Downs before it take number 3. The
    // answers y and n end up as 1 and 0 in the file's last byte.
    const Case cases[] = {
        {"D Enter Shot(question) y Shot(after) S", 1, 1, 1},            // CGA, no colours
        {"D Down Down Enter Shot(question) n Shot(after) S", 3, 2, 0},  // EGA 640x350
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        Machine m;
        RunResult r = m.run(VIRDA_PROGRAM, {}, k.keys, true);
        EXPECT_EQ(r.status, 9) << r.err;
        std::vector<std::string> q = m.shot_rows("question");
        // Stops the test before q[3] is read from a shot with too few rows. The position 9 below
        // counts bytes, which equals the screen column only while no multi-byte character stands
        // before the text.
        ASSERT_GT(q.size(), 3u);
        EXPECT_EQ(q[3].find("Do you want dark vectors on a light background?"), 9u)
            << m.shot("question");  // no frame yet
        EXPECT_NE(m.shot("after").find("Configuration Menu"), std::string::npos);
        std::vector<uint8_t> cfg = m.home_file("VIRDADEV.CFG");
        ASSERT_EQ(cfg.size(), 21u);
        EXPECT_EQ(cfg[0], k.display);
        EXPECT_EQ(cfg[2], k.display_class);
        EXPECT_EQ(cfg[20], k.dark);
    }
}

TEST(ConfigE2E, TabletOnCom1IsSavedAsPointerKind2AndShownNextTime) {
    Machine m;
    RunResult r = m.run(VIRDA_PROGRAM, {}, "I Down Down Shot(list) Enter S", true);
    EXPECT_EQ(r.status, 9) << r.err;
    EXPECT_NE(m.shot("list").find("Select Input Device"), std::string::npos);
    std::vector<uint8_t> cfg = m.home_file("VIRDADEV.CFG");
    ASSERT_EQ(cfg.size(), 21u);
    EXPECT_EQ(cfg[4], 0);
    EXPECT_EQ(cfg[5], 0);  // input_device 0
    EXPECT_EQ(cfg[6], 2);  // pointer_kind: tablet on COM1

    // A new process, so the menu can name the tablet only from the saved file.
    RunResult again = m.run(VIRDA_PROGRAM, {"/RECONFIG"}, "Shot(menu) Esc");
    EXPECT_EQ(again.status, 9) << again.err;
    std::vector<std::string> rows = m.shot_rows("menu");
    ASSERT_GT(rows.size(), 7u);
    EXPECT_NE(rows[7].find("Input Device or Mouse : Tablet on COM1"), std::string::npos) << rows[7];
}

TEST(ConfigE2E, FilesToDisplayTakesOnly1To3) {
    Machine m;
    RunResult r =
        m.run(VIRDA_PROGRAM, {}, "E y y y y y 7 0 a Shot(waiting) 2 Shot(taken) n n Enter S", true);
    EXPECT_EQ(r.status, 9) << r.err;
    // The blanks at the end of both expected texts count: after 7, 0 and a the field must still be
    // empty, and after 2 it must hold that one digit and nothing more.
    std::vector<std::string> waiting = m.shot_rows("waiting"), taken = m.shot_rows("taken");
    ASSERT_GT(taken.size(), 13u);
    ASSERT_GT(waiting.size(), 13u);
    // (The rows are UTF-8: the frame's characters take three bytes.)
    EXPECT_NE(waiting[13].find("Files to display on start-up:          "), std::string::npos)
        << waiting[13];
    EXPECT_NE(taken[13].find("Files to display on start-up: 2        "), std::string::npos)
        << taken[13];
    std::vector<uint8_t> cfg = m.home_file("VIRDADEV.CFG");
    ASSERT_EQ(cfg.size(), 21u);
    // The stored value is one less than the key pressed: 2 is saved as 1.
    EXPECT_EQ(cfg[11], 1);  // slides only
    EXPECT_EQ(cfg[19], 0);  // the environment screen was completed
}

// The display chosen in the menu is the screen the viewer opens on the next start.
TEST(ConfigE2E, ChosenDisplayIsTheViewersScreen) {
    struct Case {
        const char* keys;
        uint32_t width, height;
    };
    const Case cases[] = {
        {"D Down Down Enter n S", 640, 350},  // EGA 640x350
        {"D Enter n S", 640, 200},            // CGA 640x200
        {"D End Enter n S", 1920, 1080},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        Machine m;
        m.write_drawing("PLAN.DWG");
        // This run gets no drawing and only saves the choice; the n in the keys answers the
        // dark-vectors question that follows choosing a display.
        EXPECT_EQ(m.run(VIRDA_PROGRAM, {}, k.keys, true).status, 9);
        RunResult r = m.run(VIRDA_PROGRAM, {"PLAN.DWG"}, "Shot(view) Esc");
        EXPECT_EQ(r.status, 0) << r.err;
        std::string png = read_host_text(m.shots + "/view.png");
        // A PNG has an 8-byte signature, then the first chunk's 4-byte length and 4-byte type, so
        // the width is at 16 and the height at 20, ending at byte 24.
        ASSERT_GE(png.size(), 24u);
        // PNG numbers are big-endian. Each char goes through uint8_t first because char may be
        // signed: 640 is 00 00 02 80, and a sign-extended 80 would set all the upper bits of the
        // result.
        auto be32 = [&](size_t at) {
            return static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24 |
                   static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(png[at + 3]));
        };
        EXPECT_EQ(be32(16), k.width);  // the image header's width and height
        EXPECT_EQ(be32(20), k.height);
    }
}

TEST(ConfigE2E, SwapVariablesAtStartUp) {
    struct Case {
        const char* ems;
        const char* ext;
        const char* message;  // null: none
    };
    // The two sizes are one K apart and fall on either side of what is accepted: 1024K passes in
    // silence, 1023K brings the message.
    const Case cases[] = {
        {nullptr, "1024K", nullptr},
        {nullptr, "1023K", "Invalid VIRDAEXT"},
        {"on", nullptr, nullptr},
        {"extended", nullptr, "Invalid VIRDAEMS"},
    };
    for (const Case& k : cases) {
        // The null tests are needed because a std::string must not be built from a null pointer.
        SCOPED_TRACE(std::string(k.ems ? k.ems : "-") + " " + (k.ext ? k.ext : "-"));
        Machine m;
        m.write_drawing("PLAN.DWG");
        std::map<std::string, std::string> env;
        // Null leaves the variable out of the environment altogether, which is not the same as
        // setting it to an empty value.
        if (k.ems) env["VIRDAEMS"] = k.ems;
        if (k.ext) env["VIRDAEXT"] = k.ext;
        // The exit status is not looked at; the same keys serve the cases with and without a
        // message, and the verdict comes from the first screen alone.
        m.run(VIRDA_PROGRAM, {"PLAN.DWG"}, "Shot(start) Enter Esc", false, env);
        std::string s = m.shot("start");
        if (k.message) {
            EXPECT_NE(s.find(k.message), std::string::npos) << s;
            EXPECT_NE(s.find("value."), std::string::npos) << s;
        } else {
            // The bare word covers the messages of both variables.
            EXPECT_EQ(s.find("Invalid"), std::string::npos) << s;
        }
    }
}

}  // namespace
}  // namespace virda::test
