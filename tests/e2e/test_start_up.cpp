// The real programs under the headless host: what the user sees at start-up for the file
// named on the command line, the messages of opening a drawing, fatal device errors and the
// end of an exhausted key script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

// One machine: drive C: and the program's home Z: in scratch directories, snapshots in a
// third.
struct Machine : HeadlessMachine {
    Machine() : HeadlessMachine("virda-e2e") {}

    RunResult run(const std::string& program, std::vector<std::string> args,
                  const std::string& keys, std::map<std::string, std::string> env = {}) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        for (auto& [k, v] : env) o.env[k] = v;
        return run_program(program, o);
    }
    std::string shot(const std::string& name) const { return text_shot(name); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        ASSERT_EQ(write_host_file(c + "/" + name, bytes), 1);
    }
    void write_drawing(const std::string& name, const std::string& version = "AC1009") const {
        DwgWriter w(version);
        write(name, w.build());
    }
    // VIRDADEV.CFG with defaults except the pointer kind.
    void configure_pointer(uint8_t kind) const {
        const std::vector<uint8_t> cfg = default_config_bytes({.pointer_kind = kind});
        ASSERT_EQ(write_host_file(home + "/VIRDADEV.CFG", cfg), 1);
    }
};

const char* const PROGRAMS[] = {VIRDA_PROGRAM, VIRDA_ADI_PROGRAM};

TEST(StartUp, RefusedOrMissingFileIsReportedAndEndsAfterAKey) {
    struct Case {
        const char* arg;
        const char* message;
    };
    const Case cases[] = {
        {"NOTE.TXT", "Unable to open NOTE.TXT.  Press a key"},
        {"plan", "Unable to open PLAN.DWG.  Press a key"},  // no extension: a drawing
        {"C:\\OLD.D\\PLAN", "Unable to open C:\\OLD.D\\PLAN.  Press a key"},  // last dot decides
    };
    for (const char* program : PROGRAMS) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(program) + " " + k.arg);
            Machine m;
            m.write("NOTE.TXT", {'h', 'i'});
            RunResult r = m.run(program, {k.arg}, "Shot(msg) Enter");
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
            EXPECT_NE(m.shot("msg").find(k.message), std::string::npos);
            // The file manager is not shown: the program ended after one key.
            EXPECT_EQ(m.shot("msg").find("Virda! v5.0"), std::string::npos);
        }
    }
}

TEST(StartUp, NameWithoutExtensionOpensTheDrawing) {
    Machine m;
    m.write_drawing("PLAN.DWG");
    RunResult r = m.run(VIRDA_PROGRAM, {"plan"}, "Esc", {{"VIRDA_TRACE", "1"}});
    // The viewer showed PLAN.DWG without complaint, and Esc ended the program.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("message:"), std::string::npos) << r.err;
}

// Opening happens on the viewer's screen, so the messages come in its graphics box; the trace
// names them (the text-mode box is checked where the drawing is opened in text mode).
TEST(StartUp, OpeningMessagesAreShownAndEndAfterAKey) {
    struct Case {
        const char* name;
        const char* arg;
        const char* message;
    };
    const Case cases[] = {
        {"locked", "C:\\LOCKED.DWG", "message: The drawing you wish / to view is in use."},
        {"old", "C:\\OLD.DWG", "message: Not a drawing or / unsupported version"},
        {"empty", "EMPTY.DWG", "message: Not a drawing or / unsupported version"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Machine m;
        m.write_drawing("LOCKED.DWG");
        m.write("LOCKED.DWK", {});
        m.write_drawing("OLD.DWG", "AC1001");
        m.write("EMPTY.DWG", {});
        RunResult r = m.run(VIRDA_PROGRAM, {k.arg}, "Enter Esc", {{"VIRDA_TRACE", "1"}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    }
}

// The command-line check opens the file exclusively before the viewer does, so a drawing
// that another program holds is refused there; "Error opening:" is for a file taken between
// the two (tests/dwg covers it).
TEST(StartUp, DrawingHeldByAnotherProgramIsRefusedAtTheCommandLine) {
    Machine m;
    m.write_drawing("HELD.DWG");
    int fd = open((m.c + "/HELD.DWG").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    RunResult r = m.run(VIRDA_PROGRAM, {"HELD.DWG"}, "Shot(msg) Enter");
    close(fd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(m.shot("msg").find("Unable to open HELD.DWG.  Press a key"), std::string::npos);
}

TEST(StartUp, ExhaustedKeyScriptEndsWithStatus3) {
    Machine m;
    RunResult r = m.run(VIRDA_PROGRAM, {}, "");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("headless: input script exhausted"), std::string::npos) << r.err;
    EXPECT_NE(m.shot("final").find("Virda! Commands"), std::string::npos);
}

TEST(StartUp, WithoutADrawingTheFileManagerRunsAndXEndsNormally) {
    Machine m;
    RunResult r = m.run(VIRDA_PROGRAM, {}, "Shot(screen) X");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string screen = m.shot("screen");
    EXPECT_NE(screen.find("Directory Tree"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Virda! Commands"), std::string::npos) << screen;
}

TEST(StartUp, CtrlBreakNeverEndsTheProgram) {
    Machine m;
    RunResult r = m.run(VIRDA_PROGRAM, {}, "Ctrl-Break Shot(still) X");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(m.shot("still").find("Virda! Commands"), std::string::npos);
}

TEST(StartUp, PointerDeviceThatCannotStartIsFatal) {
    struct Case {
        uint8_t kind;
        const char* resident;
        const char* message;
    };
    const Case cases[] = {
        {1, "none", "ADI digitizer driver not found at interrupt 0x79"},
        {2, "none", "Error initializing tablet.  Check connections."},
        {3, "none", "Error initializing tablet.  Check connections."},
    };
    for (const char* program : PROGRAMS) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(program) + " " + k.message);
            Machine m;
            m.configure_pointer(k.kind);
            RunResult r = m.run(program, {}, "Shot(fatal) Enter", {{"VIRDA_RESIDENT", k.resident}});
            EXPECT_EQ(r.status, 1) << r.err;
            std::string expected = std::string("Abnormal program termination.\n") + k.message;
            EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
            // The screen was cleared first: the message starts on row 2 after the line feed.
            std::string s = m.shot("fatal");
            EXPECT_EQ(s.find("Abnormal program termination."), s.find('\n') + 1) << s;
            EXPECT_NE(s.find("press a key."), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace virda::test
