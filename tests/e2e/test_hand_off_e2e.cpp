// The hand-off from the viewer with the keyboard alone, in both programs: UTILITY, Enter on
// its first item, an option; the script is written and each program names its own batch
// file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

TEST(HandOffE2E, BothProgramsWriteTheScriptAndNameTheirBatchFile) {
    const struct {
        const char* program;
        const char* batch_line;
    } cases[] = {
        {VIRDA_PROGRAM, "Run VIRDAB.BAT instead of VIRDA.EXE for automatic\nloading of drawing."},
        {VIRDA_ADI_PROGRAM,
         "Run VIRDAAB.BAT instead of VIRDAADI.EXE for automatic\nloading of drawings."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.program);
        HeadlessMachine m("virda-handoff");
        DwgWriter w("AC1009");
        w.line({0, 0, 0}, {12, 9, 0});
        ASSERT_EQ(write_host_file(m.c + "/PLAN.DWG", w.build()), 1);
        RunOptions o = m.options("U Enter Shot(prompt) 2");
        o.args = {"PLAN.DWG"};
        const RunResult r = run_program(k.program, o);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(m.text_shot("prompt").find("Current drawing: C:\\PLAN"), std::string::npos);
        EXPECT_EQ(read_host_text(m.c + "/VIRDA-A.SCR"), "2\r\nC:\\PLAN\r\n");
        EXPECT_NE(r.out.find(k.batch_line), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace virda::test
