// virdaadi and its ADI display driver in the headless host: each kind of driver that
// VIRDA_RESIDENT can make, and the start from inside the CAD program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

struct Adi : HeadlessMachine {
    Adi() : HeadlessMachine("virda-adi") {
        const std::string plan =
            read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/samples/SAMPLE.DWG");
        EXPECT_EQ(write_host_file(c + "/PLAN.DWG", std::vector<uint8_t>(plan.begin(), plan.end())),
                  1);
    }
    RunResult run(const std::string& residents, const std::string& keys,
                  std::vector<std::string> args = {"PLAN.DWG"}) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        o.env["VIRDA_RESIDENT"] = residents;
        return run_program(VIRDA_ADI_PROGRAM, o);
    }
    // The pixels of a rectangle of the shot, inclusive.
    std::vector<uint8_t> area(const std::string& name, int x0, int y0, int x1, int y1) const {
        host::IndexedImage image;
        std::vector<uint8_t> out;
        if (!host::read_png(shots + "/" + name + ".png", &image)) return out;
        for (int y = y0; y <= y1 && y < image.height; ++y)
            for (int x = x0; x <= x1 && x < image.width; ++x)
                out.push_back(image.pixels[size_t(y) * image.width + x]);
        return out;
    }
    // Pixels of the shot in rows [y0, y1) that are not the background colour 0.
    size_t lit(const std::string& name, int y0, int y1) const {
        host::IndexedImage image;
        if (!host::read_png(shots + "/" + name + ".png", &image)) return 0;
        size_t n = 0;
        for (int y = y0; y < y1 && y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                n += image.pixels[size_t(y) * image.width + x] != 0;
        return n;
    }
};

TEST(AdiE2E, DriversThatCannotServeEndTheProgramWithTheirMessage) {
    struct Case {
        const char* residents;
        std::vector<std::string> lines;
    } cases[] = {
        {"none", {"\nADI display driver not found at interrupt 0x7A"}},
        {"adi-display@7B", {"\nADI display driver not found at interrupt 0x7A"}},
        {"adi-display@7A:packet=0",
         {"\nYour ADI driver does not support the packet interface.",
          "\nContact the graphics card manufacturer and request for a newer driver."}},
        {"adi-display@7A:level=0",
         {"\nAbnormal program termination.\nUnsuccessful ADI initialization\npress a key."}},
        {"adi-display@7A:caps=0x0020",
         {"\nAbnormal program termination.\nADI driver doesn't support AUI\npress a key."}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.residents);
        Adi m;
        RunResult r = m.run(k.residents, "Space");
        EXPECT_EQ(r.status, 1) << r.err;
        for (const std::string& line : k.lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    }
}

// The drawing and the menu bar come through the driver whatever it can do; the OPTIONS
// pull-down opens over the drawing and leaves nothing behind, put back by the driver or,
// when it keeps no screen areas, by drawing the viewport again.
TEST(AdiE2E, ViewsThroughEveryKindOfDriver) {
    for (const char* residents :
         {"adi-display@7A", "adi-display@7A:caps=0x0010", "adi-display@7A:caps=0x00B1",
          "adi-display@7A:caps=0x0030:cell=8x16:status=470"}) {
        SCOPED_TRACE(residents);
        Adi m;
        RunResult r = m.run(residents, "Shot(view) O Shot(menu) Esc Shot(back) Down Esc");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("exhausted"), std::string::npos) << r.err;
        EXPECT_GT(m.lit("view", 20, 470), 3000u);  // the floor plan
        EXPECT_GT(m.lit("view", 0, 14), 500u);     // the menu bar's texts and background
        // (below the pointer's reach from the menu bar)
        EXPECT_NE(m.area("menu", 60, 40, 260, 140), m.area("view", 60, 40, 260, 140));
        EXPECT_EQ(m.area("back", 60, 40, 260, 140), m.area("view", 60, 40, 260, 140));
    }
}

TEST(AdiE2E, FromInsideTheCadProgramItNeedsItsParameters) {
    Adi m;
    RunResult r = m.run("adi-display@7A", "Space", {"PLAN.DWG", "/ACAD"});
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char* line :
         {"\nYou must configure VIRDAADI.EXE before using Virda! inside AutoCAD.",
          "\nTo do this, type at the DOS prompt:\n\tVIRDAADI /RECONFIG",
          "\nSelect option \"A\" and respond to the prompts.", "\npress a key."})
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;

    // With the parameters as the configuration writes them it starts in graphics.
    std::vector<uint8_t> prm(58, 0);
    auto put = [&](int at, int v) {
        prm[at] = static_cast<uint8_t>(v & 0xFF);
        prm[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(0, 1), put(4, 0x8077), put(6, 6), put(8, 639), put(10, 479), put(20, 4), put(24, 1);
    put(26, 1), put(30, 0x30), put(44, 8), put(46, 14);
    ASSERT_EQ(write_host_file(m.home + "/VIRDAADI.PRM", prm), 1);
    r = m.run("adi-display@7A", "Shot(acad) Esc", {"PLAN.DWG", "/ACAD"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_GT(m.lit("acad", 20, 470), 3000u);

    // A short or damaged one is no description: the instructions again.
    for (size_t keep : {size_t(57), size_t(58)}) {
        std::vector<uint8_t> bad(prm.begin(), prm.begin() + keep);
        if (keep == 58) bad[47] = 0x10;  // a text line 4110 pixels high
        ASSERT_EQ(write_host_file(m.home + "/VIRDAADI.PRM", bad), 1);
        r = m.run("adi-display@7A", "Space", {"PLAN.DWG", "/ACAD"});
        EXPECT_EQ(r.status, 1) << keep;
        EXPECT_NE(r.out.find("\nSelect option \"A\" and respond"), std::string::npos) << r.out;
    }
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    const std::string s = read_host_text(path);
    return {s.begin(), s.end()};
}
int word_at(const std::vector<uint8_t>& b, size_t at) {
    return at + 2 <= b.size() ? b[at] | b[at + 1] << 8 : -1;
}

// [A]: No to both questions, "7" alone refused, "7b" taken; saving has the driver at 0x7B
// describe itself into VIRDAADI.PRM, then writes VIRDADEV.CFG.
TEST(AdiE2E, TheConfigurationWritesTheDriversParameters) {
    Adi m;
    const std::string keys = "A N N 7 Enter \"7b\" Enter Shot(adi) Space S";
    RunResult r = m.run("adi-display@7B:cell=8x16", keys, {"/RECONFIG"});
    EXPECT_EQ(r.status, 9) << r.err << r.out;
    const std::string screen = m.text_shot("adi");
    EXPECT_NE(screen.find("Configure ADI Display Driver"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Hexadecimal interrupt code <7A>: 7B"), std::string::npos) << screen;
    const std::vector<uint8_t> prm = file_bytes(m.home + "/VIRDAADI.PRM");
    ASSERT_EQ(prm.size(), 58u);
    EXPECT_EQ(word_at(prm, 0), 1);
    EXPECT_EQ(word_at(prm, 4), 0x8074);
    EXPECT_EQ(word_at(prm, 8), 639);
    EXPECT_EQ(word_at(prm, 46), 16);
    const std::vector<uint8_t> cfg = file_bytes(m.home + "/VIRDADEV.CFG");
    EXPECT_EQ(word_at(cfg, 13), 0x7B);
    EXPECT_EQ(word_at(cfg, 15), 0x8074);

    // Yes to both puts the bits back; the driver is not at 0x7B any more: the program ends
    // with the number, and neither file changes.
    r = m.run("adi-display@7A", "A Y Y Enter Shot(kept) Space S Space", {"/RECONFIG"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(m.text_shot("kept").find("Hexadecimal interrupt code <7A>: 7B"), std::string::npos);
    EXPECT_NE(r.out.find("\n ADI display driver not found at interrupt 0x7B "), std::string::npos)
        << r.out;
    EXPECT_EQ(file_bytes(m.home + "/VIRDADEV.CFG"), cfg);
    EXPECT_EQ(file_bytes(m.home + "/VIRDAADI.PRM"), prm);
}

}  // namespace
}  // namespace virda::test
