// The headless host as outside checks drive it: the forms a key script may take, where
// snapshots go, the final snapshot of an exhausted script, and the window host's refusal
// when there is no display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cp437.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

struct Machine : HeadlessMachine {
    Machine() : HeadlessMachine("virda-headless") {}
};

int characters_in(const std::string& utf8) {
    int n = 0;
    for (size_t i = 0; i < utf8.size(); ++n) {
        uint32_t u = 0;
        int len = host::decode_utf8(utf8.data() + i, utf8.size() - i, &u);
        if (len == 0) return -1;
        i += size_t(len);
    }
    return n;
}

TEST(HeadlessE2E, ScriptsSeparatedByBlanksOrCommasInlineOrFromAFile) {
    struct Case {
        const char* name;
        const char* script;
        bool from_file;
    } cases[] = {
        {"blanks", "Shot(screen) X", false},
        {"commas", "Shot(screen),X", false},
        {"commas and blanks", " Shot(screen) ,\tX ,", false},
        {"file", "Shot(screen)\nX\n", true},
        {"file with commas", "Shot(screen),X", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Machine m;
        std::string keys = k.script;
        if (k.from_file) {
            keys = m.root / "keys.txt";
            const std::string text = k.script;
            ASSERT_EQ(write_host_file(keys, {text.begin(), text.end()}), 1);
        }
        RunResult r = run_program(VIRDA_PROGRAM, m.options(keys));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(read_host_text(m.shots + "/screen.txt").find("Virda! Commands"),
                  std::string::npos);
    }
}

// Without VIRDA_SNAPSHOT_DIR the shots land in the current directory; the final text
// snapshot is the whole screen, 25 lines of 80 characters.
TEST(HeadlessE2E, ExhaustedScriptWritesFinalSnapshotsIntoTheCurrentDirectory) {
    Machine m;
    RunOptions o = m.options("Shot(first)");
    o.env.erase("VIRDA_SNAPSHOT_DIR");
    o.unset.push_back("VIRDA_SNAPSHOT_DIR");
    RunResult r = run_program(VIRDA_PROGRAM, o);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("headless: input script exhausted\n"), std::string::npos) << r.err;
    EXPECT_NE(read_host_text(m.c + "/first.png"), "");
    EXPECT_NE(read_host_text(m.c + "/final.png"), "");
    const std::string final_text = read_host_text(m.c + "/final.txt");
    EXPECT_NE(final_text.find("Virda! Commands"), std::string::npos);
    ASSERT_FALSE(final_text.empty());
    EXPECT_EQ(final_text.back(), '\n');
    const std::vector<std::string> lines = split_lines(final_text);
    ASSERT_EQ(lines.size(), 25u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(characters_in(lines[i]), 80) << "line " << i + 1;
    EXPECT_EQ(read_host_text(m.shots + "/final.txt"), "");
}

TEST(HeadlessE2E, WindowHostWithoutADisplayNamesTheHeadlessHost) {
    for (const char* host :
         std::vector<const char*>{"sdl", "", nullptr}) {  // nullptr: unset, the default host
        SCOPED_TRACE(host ? std::string("VIRDA_HOST=") + host : std::string("no VIRDA_HOST"));
        Machine m;
        RunOptions o = m.options("Enter");
        o.env.erase("VIRDA_HOST");
        if (host)
            o.env["VIRDA_HOST"] = host;
        else
            o.unset.push_back("VIRDA_HOST");
        o.env["SDL_VIDEODRIVER"] = "x11";  // and no X display to reach
        o.unset.insert(o.unset.end(), {"DISPLAY", "WAYLAND_DISPLAY"});
        RunResult r = run_program(VIRDA_PROGRAM, o);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("VIRDA_HOST=headless"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace virda::test
