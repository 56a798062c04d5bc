// A drive named on the command line: the file manager of either program starts on it.
#include <gtest/gtest.h>

#include <string>

#include "support/dwg_writer.h"
#include "support/run_checks.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

TEST(DriveArgumentE2E, TheFileManagerStartsOnTheNamedDrive) {
    HeadlessMachine m("virda-drive");
    const std::string d = m.root.make_dir("d");
    ASSERT_EQ(write_host_file(m.c + "/ONC.DWG", {'x'}), 1);
    ASSERT_EQ(write_host_file(d + "/OND.DWG", {'x'}), 1);
    for (const char* program : {VIRDA_PROGRAM, VIRDA_ADI_PROGRAM}) {
        SCOPED_TRACE(program);
        // A small letter as typed; a drive that does not exist is no drive argument.
        for (const char* arg : {"d:", "Q:"}) {
            RunOptions o = m.options("Shot(start) X");
            o.env["VIRDA_DRIVES"] = "C=" + m.c + ";D=" + d;
            o.args = {arg};
            expect_clean_end(run_program(program, o));
            const std::string s = m.text_shot("start");
            const bool on_d = arg[0] == 'd';
            EXPECT_EQ(s.find("Current Disk Drive: D") != std::string::npos, on_d) << s;
            EXPECT_EQ(s.find("OND      DWG") != std::string::npos, on_d) << s;
            EXPECT_EQ(s.find("ONC      DWG") != std::string::npos, !on_d) << s;
        }
    }
}

}  // namespace
}  // namespace virda::test
