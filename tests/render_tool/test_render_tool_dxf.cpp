// virda-render --dxf: the drawing as release 12 DXF, read back as group pairs (and by ezdxf
// where it is installed): tables, blocks kept as blocks with their entities, every kind of
// entity with its values, and per kind as many entities as --info counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

// Converts drawings built with DwgWriter, damaged copies of them and a corpus through
// virda-render, then checks the DXF that comes back. The text goes through parse, which sorts
// group pairs into sections, tables, blocks and entities; kinds and find then query those records.
// Where a Python with ezdxf is found, two embedded scripts act as a second reader: ezdxf_check
// compares its entity counts with those of --info, and compare_rendering lays its line work over
// the PNG. Without ezdxf those comparisons are skipped, so checks that need no outside reader come
// first in each test that has both.
const std::string TOOL = std::string(VIRDA_BINARY_DIR) + "/virda-render";

RunResult run(const std::string& program, std::vector<std::string> args) {
    RunOptions o;
    o.args = std::move(args);
    o.timeout_ms = 60000;
    return run_program(program, o);
}

// One entity or table record: its kind and its groups in order.
struct Record {
    std::string kind;
    std::vector<std::pair<int, std::string>> groups;
    // The nth counter goes down only on a matching code, because && stops at the first false test.
    // So get(49, 1) passes over the first group 49 and returns the second. A group that is not
    // there gives an empty string.
    std::string get(int code, int nth = 0) const {
        for (const auto& [c, v] : groups)
            if (c == code && nth-- == 0) return v;
        return "";
    }
    // A missing group reads as 0, just like a written zero, so use get where its presence matters.
    double number(int code, int nth = 0) const { return std::atof(get(code, nth).c_str()); }
};

// The result of parse. The records keep file order, which the tests rely on when they take the
// first match or count from the end.
struct Dxf {
    std::vector<std::string> sections;
    std::vector<Record> tables, entities;
    std::map<std::string, std::vector<Record>> blocks;  // by name, the BLOCK record first
    // Set only when the EOF pair is the very last one; text after it leaves this false.
    bool ends_with_eof = false;
    // Empty when the text split cleanly into pairs. A later fault replaces an earlier one.
    std::string fault;
};

// Walks the text two lines at a time, a group code and its value. Code 0 starts a record or a
// section mark, and any other code adds a group to the last record of the list that into points
// at. For 0 SECTION, 2 ENTITIES, 0 LINE, 8 WALLS, the second pair sets the section, the third
// pushes a LINE and the fourth gives it a group 8.
Dxf parse(const std::string& text) {
    Dxf d;
    const std::vector<std::string> lines = split_lines(text);
    // Parsing goes on after this fault; the loop's bound leaves the unpaired last line unread.
    if (lines.size() % 2) d.fault = "an odd number of lines";
    std::string section, block;
    // Null while groups have no record to belong to, as in HEADER or after ENDBLK, and such groups
    // are dropped. Pointing into d.blocks is sound because adding to a std::map does not move its
    // other elements.
    std::vector<Record>* into = nullptr;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        char* end = nullptr;
        // strtol skips leading blanks, so right-aligned codes such as " 10" are read. If it finds
        // no digits, end stays at the start of the line.
        const long code = std::strtol(lines[i].c_str(), &end, 10);
        if (end == lines[i].c_str()) {
            d.fault = "not a group code at line " + std::to_string(i + 1);
            break;
        }
        const std::string& value = lines[i + 1];
        if (code != 0) {
            if (into && !into->empty()) into->back().groups.emplace_back(int(code), value);
            // The name of a section is the group 2 directly after 0 SECTION, so the value one pair
            // back is checked too. Otherwise a group 2 inside HEADER could pass for a section
            // name.
            if (code == 2 && !into && i >= 2 && lines[i - 1] == "SECTION") {
                section = value;
                d.sections.push_back(value);
            }
            // The "?" marks a BLOCK whose name has not come yet. The record is made when its group
            // 2 arrives, so that name and any groups before it are not among the record's groups;
            // the base point and flags after it are.
            if (code == 2 && block == "?") {
                block = value;
                d.blocks[block].push_back({"BLOCK", {}});
                into = &d.blocks[block];
            }
            continue;
        }
        // Clearing into here lets the next group 2 be taken as a section name and not as a group
        // of the last record.
        if (value == "SECTION" || value == "ENDSEC") {
            into = nullptr;
            continue;
        }
        if (value == "EOF") {
            // With 10 lines in all, EOF has to be the pair at index 8, as 8 + 2 = 10.
            d.ends_with_eof = i + 2 == lines.size();
            break;
        }
        if (section == "TABLES") {
            into = &d.tables;
        } else if (section == "ENTITIES") {
            into = &d.entities;
        } else if (section == "BLOCKS") {
            if (value == "BLOCK") {
                // The record waits for its name, since the list it goes into is keyed by it.
                block = "?";
                into = nullptr;
                continue;
            }
            // ENDBLK is not stored, so the count of kinds in a block shows BLOCK and its entities
            // but no end mark.
            if (value == "ENDBLK") {
                into = nullptr;
                continue;
            }
        }
        // Records in HEADER, or in BLOCKS outside a block, find into null and are passed over.
        if (into) into->push_back({value, {}});
    }
    return d;
}

// Counts all records, SEQEND and BLOCK included. Comparing the whole map with an expected one also
// catches kinds that should not be there.
std::map<std::string, int> kinds(const std::vector<Record>& rs) {
    std::map<std::string, int> m;
    for (const Record& r : rs) ++m[r.kind];
    return m;
}

// Gives the first match in file order, or null. A negative code matches on the kind alone. Values
// are compared as text, so "1" does not match "1.0". The pointer goes into rs and holds only while
// that vector lives unchanged.
const Record* find(const std::vector<Record>& rs, const std::string& kind, int code = -1,
                   const std::string& value = "") {
    for (const Record& r : rs)
        if (r.kind == kind && (code < 0 || r.get(code) == value)) return &r;
    return nullptr;
}

// A python with ezdxf, when there is one.
std::string python_with_ezdxf() {
    for (const char* p : {"/usr/bin/python3", "python3"}) {
        // Going through env finds the bare name on the PATH. A missing interpreter and a missing
        // module both end with a non-zero status, so either way the next candidate is tried.
        const RunResult r = run("/usr/bin/env", {p, "-c", "import ezdxf"});
        if (r.status == 0) return p;
    }
    return "";
}

// Reads DXF files with ezdxf, audits each and prints, for each file, a line with its name
// and the count of each kind in model space, an insert's attributes and a polyline's
// vertices counted as kinds of their own.
const char EZDXF_COUNTS[] = R"(
import sys, ezdxf, collections
for path in sys.argv[1:]:
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:
        print(path, "error", str(e).replace(" ", "_"))
        continue
    audit = doc.audit()
    c = collections.Counter()
    for e in doc.modelspace():
        c[e.dxftype()] += 1
        if e.dxftype() == "INSERT" and e.attribs: c["ATTRIB"] += len(e.attribs)
        if e.dxftype() == "POLYLINE": c["VERTEX"] += len(e.vertices)
    line = [path] + ["error " + str(x.message).replace(" ", "_") for x in audit.errors]
    print(" ".join(line + ["%s=%d" % (k, c[k]) for k in sorted(c)]))
)";

// ezdxf's word on each file: "" when it reads and audits the file without an error and
// counts what --info counts, else what differs.
std::map<std::string, std::string> ezdxf_check(
    const std::string& python, const ScratchDir& dir,
    const std::map<std::string, std::map<std::string, int>>& expected) {
    const std::string script = dir / "counts.py";
    // The array's size includes the closing NUL of the literal, which must not end up in the
    // script, hence the - 1.
    write_host_file(script,
                    std::vector<uint8_t>(EZDXF_COUNTS, EZDXF_COUNTS + sizeof EZDXF_COUNTS - 1));
    std::vector<std::string> args = {python, script};
    for (const auto& [path, counts] : expected) args.push_back(path);
    const RunResult r = run("/usr/bin/env", args);
    std::map<std::string, std::string> verdict;
    // Each file starts as unread, and only a line of output about it clears that. If the script
    // dies halfway, the files it did not reach still fail, with its error text.
    for (const auto& [path, counts] : expected) verdict[path] = "not read: " + r.err;
    for (const std::string& line : split_lines(r.out)) {
        std::vector<std::string> words;
        // The min turns "no more blanks" into the end of the line. For "a b" the words start at 0
        // and 2, then at becomes 4 and the loop ends. Even an empty line yields one empty word, so
        // words[0] exists. A path with a blank in it would be split here and keep its "not read"
        // verdict.
        for (size_t at = 0; at <= line.size();) {
            const size_t sp = std::min(line.find(' ', at), line.size());
            words.push_back(line.substr(at, sp - at));
            at = sp + 1;
        }
        const auto want = expected.find(words[0]);
        // Lines that do not begin with one of the paths asked for are ignored.
        if (want == expected.end()) continue;
        std::map<std::string, int> got;
        std::string& v = verdict[words[0]];
        v.clear();
        for (size_t i = 1; i < words.size(); ++i) {
            const size_t eq = words[i].find('=');
            // Words without "=" come from the script's error reports; they go into the verdict and
            // make it non-empty. "LINE=3" instead becomes got["LINE"] = 3.
            if (eq == std::string::npos) {
                v += words[i] + " ";
                continue;
            }
            got[words[i].substr(0, eq)] = std::atoi(words[i].c_str() + eq + 1);
        }
        // The maps are compared whole, so a kind found on one side only is a difference.
        if (got != want->second) {
            v += "ezdxf counts";
            for (const auto& [k, n] : got) v += " " + k + "=" + std::to_string(n);
            v += ", --info";
            for (const auto& [k, n] : want->second) v += " " + k + "=" + std::to_string(n);
        }
    }
    return verdict;
}

// The kinds of --info's entity counts, by type code, as the DXF names them; the end of a
// sequence is not an entity of its own to a DXF reader.
std::map<std::string, int> kinds_of_info(const std::string& info) {
    // Several codes can share a name: 1 and 21 are both LINE, 10 and 11 both SOLID. That is why
    // the counts are added up below. Codes not in this table are left out of the result.
    static const std::map<int, const char*> names = {
        {1, "LINE"},    {2, "POINT"},     {3, "CIRCLE"},    {4, "SHAPE"},   {7, "TEXT"},
        {8, "ARC"},     {9, "TRACE"},     {10, "SOLID"},    {11, "SOLID"},  {14, "INSERT"},
        {15, "ATTDEF"}, {16, "ATTRIB"},   {19, "POLYLINE"}, {20, "VERTEX"}, {21, "LINE"},
        {22, "3DFACE"}, {23, "DIMENSION"}};
    std::map<std::string, int> m;
    const size_t at = info.find("\"entities\": {");
    if (at == std::string::npos) return m;
    // 13 is the length of the text searched for, brace included. The counts end at the first
    // closing brace, so the object must hold no nested one.
    const std::string counts = info.substr(at + 13, info.find('}', at) - at - 13);
    size_t p = 0;
    // For "1": 5, "21": 1 the first round reads type 1 and count 5, the second type 21 and count
    // 1, and LINE ends up as 6.
    while ((p = counts.find('"', p)) != std::string::npos) {
        const int type = std::atoi(counts.c_str() + p + 1);
        const size_t colon = counts.find(':', p);
        const int n = std::atoi(counts.c_str() + colon + 1);
        if (auto it = names.find(type); it != names.end()) m[it->second] += n;
        // Moving on to the comma steps over the key's closing quote, which the search would
        // otherwise take for the start of the next key.
        p = counts.find(',', colon);
        if (p == std::string::npos) break;
    }
    return m;
}

// A drawing with every kind the DXF holds.
DwgWriter every_kind() {
    DwgWriter w("AC1009");
    w.header.ext_max = {40, 30, 0};
    const uint16_t dashed = w.add_linetype("DASHED", {0.5, -0.25});
    const uint16_t walls = w.add_layer("WALLS", 1, dashed);
    const uint8_t italic = static_cast<uint8_t>(w.add_style("ITALIC", "italic"));
    // The base point is off the origin so that the test can tell it is written into the BLOCK
    // record as groups 10 and 20.
    const uint16_t door = w.begin_block("DOOR", {1, 2, 0});
    w.arc({0, 0, 0}, 1.0, 0.0, 1.5707963);
    w.line({0, 0, 0}, {1, 0, 0});
    w.attdef({0, 1, 0}, 0.2, "D1", "Door number", "NUMBER");
    w.end_block();
    const uint16_t dim = w.begin_block("*D1", {0, 0, 0});
    w.line({0, 0, 0}, {10, 0, 0});
    w.end_block();

    // Colour 3 differs from the layer's own colour 1, so the test can tell the two apart.
    w.line({0, 0, 0}, {40, 0, 0}, {.layer = walls, .colour = 3, .thickness = 2.0});
    w.point({5, 5, 0});
    w.circle({10, 5, 0}, 2, {.extrusion = Vec3{0, 0, -1}});
    // Angles are given in radians here, while DXF holds degrees: the end angle 2.0 should come
    // back as about 114.59.
    w.arc({10, 5, 0}, 3, 0.5, 2.0);
    w.shape({1, 1, 0}, 1.0, 65, 0.25, 0);
    w.text({1, 8, 0}, 0.5, "PLAN",
           {.rotation = 1.5707963267948966, .width_factor = 0.8, .style = italic, .generation = 2});
    w.trace({0, 10, 0}, {5, 10, 0}, {0, 11, 0}, {5, 11, 0});
    // SOLID and TRACE take their corners in zigzag order, the third below or above the first,
    // whereas a 3DFACE goes round its outline.
    w.solid({6, 10, 0}, {9, 10, 0}, {6, 12, 0}, {9, 12, 0});
    // With attributes_follow set, the attributes and the end of the sequence have to come right
    // after the insert.
    w.insert(door, {20, 5, 0},
             {.rotation = 1.5707963267948966,
              .columns = 3,
              .rows = 2,
              .column_spacing = 4,
              .row_spacing = 5,
              .attributes_follow = true},
             {.layer = walls});
    // No layer is given here on purpose: the test expects the attribute on WALLS, the layer of its
    // insert.
    w.attrib({20, 6, 0}, 0.2, "101", "NUMBER");
    w.end_sequence();
    w.dimension(dim, {.insertion = Vec3{0, 20, 0}, .text = "10"});
    // The first vertex carries a bulge of 0.5 and widths 0.1 and 0.2, which the test looks for in
    // groups 42, 40 and 41. This must stay the first polyline, as find returns the first one.
    w.polyline_with({{0, 25, 0.5, 0.1, 0.2}, {10, 25}, {10, 28}}, {.start_width = 0.05});
    // A 2 by 2 mesh, so exactly four vertices have to follow before the sequence is ended.
    w.polyline({.flags = 0x10, .m_count = 2, .n_count = 2});
    for (const Vec3 v : {Vec3{30, 0, 0}, Vec3{31, 0, 1}, Vec3{30, 1, 1}, Vec3{31, 1, 2}})
        w.vertex(v, {.mesh = true}, {.elevation = v.z});
    w.end_sequence();
    // This line and the face must stay the last two entities, in this order: the test finds the 3D
    // line as the last but one.
    w.line3d({0, 0, 0}, {5, 5, 5});
    w.face3d({0, 0, 1}, {1, 0, 1}, {1, 1, 2}, {0, 1, 2}, 0x02);
    return w;
}

TEST(RenderToolDxf, EveryKindGoesIntoTheFileWithItsValuesAndBlocksStayBlocks) {
    ScratchDir dir("render-dxf");
    DwgWriter w = every_kind();
    // The patches have to be made before build() is called. They should show up as $LUNITS 4 and
    // $LUPREC 3, where 3 stands for a fraction of 1/2^3.
    w.patch_u16(0x164, 4);  // architectural units
    w.patch_u16(0x166, 3);  // to 1/8
    const std::string dwg = dir / "PLAN.DWG", dxf = dir / "PLAN.DXF";
    ASSERT_EQ(write_host_file(dwg, w.build()), 1);
    const RunResult r = run(TOOL, {dwg, "--dxf", dxf});
    ASSERT_EQ(r.status, 0) << r.err;
    const Dxf d = parse(read_host_text(dxf));
    ASSERT_EQ(d.fault, "");
    EXPECT_TRUE(d.ends_with_eof);
    EXPECT_EQ(d.sections, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
    // parse drops the header's variables, so these are looked up in the raw text, blanks before
    // the group codes included.
    const std::string file = read_host_text(dxf);
    EXPECT_NE(file.find("$EXTMAX\n 10\n40\n 20\n30\n"), std::string::npos);
    EXPECT_NE(file.find("$LUNITS\n 70\n4\n  9\n$LUPREC\n 70\n3\n"), std::string::npos);

    // The drawing's own entities, one for each record, the 3D line as a line in space.
    const std::map<std::string, int> want = {
        {"LINE", 2},   {"POINT", 1},     {"CIRCLE", 1},   {"ARC", 1},    {"SHAPE", 1},
        {"TEXT", 1},   {"TRACE", 1},     {"SOLID", 1},    {"INSERT", 1}, {"ATTRIB", 1},
        {"SEQEND", 3}, {"DIMENSION", 1}, {"POLYLINE", 2}, {"VERTEX", 7}, {"3DFACE", 1}};
    // The lines inside DOOR and *D1 are not counted here. The 7 vertices are 3 of the curve and 4
    // of the mesh, and the 3 SEQENDs close the insert's attributes and the two polylines.
    EXPECT_EQ(kinds(d.entities), want);

    // Tables: the layer with its colour and linetype, the linetype's pattern, the style.
    const Record* layer = find(d.tables, "LAYER", 2, "WALLS");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->get(62), "1");
    EXPECT_EQ(layer->get(6), "DASHED");
    const Record* lt = find(d.tables, "LTYPE", 2, "DASHED");
    ASSERT_TRUE(lt);
    EXPECT_EQ(lt->get(73), "2");
    // 0.5 and -0.25 are exact in binary, so the dashes can be compared without a tolerance.
    EXPECT_EQ(lt->number(49, 0), 0.5);
    EXPECT_EQ(lt->number(49, 1), -0.25);
    const Record* style = find(d.tables, "STYLE", 2, "ITALIC");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->get(3), "italic");

    // Blocks are kept: the insert names its block, which holds its own entities at its base.
    ASSERT_EQ(d.blocks.count("DOOR"), 1u);
    const std::vector<Record>& block = d.blocks.at("DOOR");
    // The first record of a block's list is its BLOCK, with the base point given to begin_block.
    EXPECT_EQ(block[0].number(10), 1);
    EXPECT_EQ(block[0].number(20), 2);
    EXPECT_EQ(kinds(block),
              (std::map<std::string, int>{{"BLOCK", 1}, {"ARC", 1}, {"LINE", 1}, {"ATTDEF", 1}}));
    EXPECT_EQ(find(block, "ATTDEF")->get(2), "NUMBER");
    EXPECT_EQ(find(block, "ATTDEF")->get(3), "Door number");
    ASSERT_EQ(d.blocks.count("*D1"), 1u);
    // Flag 1 marks an anonymous block, the kind a dimension's picture is kept in.
    EXPECT_EQ(d.blocks.at("*D1")[0].get(70), "1");

    const std::vector<Record>& e = d.entities;
    const Record* line = find(e, "LINE", 8, "WALLS");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->get(62), "3");
    EXPECT_EQ(line->get(39), "2");
    EXPECT_EQ(line->number(11), 40);
    EXPECT_EQ(find(e, "CIRCLE")->get(230), "-1");
    EXPECT_NEAR(find(e, "ARC")->number(51), 2.0 * 180 / M_PI, 1e-9);
    const Record* text = find(e, "TEXT");
    EXPECT_EQ(text->get(1), "PLAN");
    EXPECT_NEAR(text->number(50), 90, 1e-9);
    EXPECT_EQ(text->number(41), 0.8);
    EXPECT_EQ(text->get(7), "ITALIC");
    EXPECT_EQ(text->get(71), "2");
    // The shape is named by its number, 65, as given to the writer.
    EXPECT_EQ(find(e, "SHAPE")->get(2), "65");
    const Record* insert = find(e, "INSERT");
    EXPECT_EQ(insert->get(2), "DOOR");
    EXPECT_EQ(insert->get(66), "1");
    // Groups 70 and 71 are the columns and rows of the array, 44 and 45 the spacing between them.
    EXPECT_EQ(insert->get(70), "3");
    EXPECT_EQ(insert->get(71), "2");
    EXPECT_EQ(insert->number(44), 4);
    EXPECT_EQ(insert->number(45), 5);
    EXPECT_NEAR(insert->number(50), 90, 1e-9);
    const Record* attrib = find(e, "ATTRIB");
    EXPECT_EQ(attrib->get(1), "101");
    EXPECT_EQ(attrib->get(2), "NUMBER");
    EXPECT_EQ(attrib->get(8), "WALLS");  // on layer 0, it follows its insert
    EXPECT_EQ(find(e, "DIMENSION")->get(2), "*D1");
    EXPECT_EQ(find(e, "DIMENSION")->get(1), "10");
    const Record* vertex = find(e, "VERTEX");
    EXPECT_EQ(vertex->number(42), 0.5);
    EXPECT_EQ(vertex->number(40), 0.1);
    EXPECT_EQ(vertex->number(41), 0.2);
    EXPECT_EQ(find(e, "POLYLINE")->number(40), 0.05);
    // Flag 16 picks the mesh, where a plain search would give the curve before it.
    const Record* mesh = find(e, "POLYLINE", 70, "16");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->get(71), "2");
    EXPECT_EQ(mesh->get(72), "2");
    const Record* line3d = &e[e.size() - 2];
    EXPECT_EQ(line3d->kind, "LINE");
    EXPECT_EQ(line3d->number(31), 5);
    EXPECT_EQ(find(e, "3DFACE")->get(70), "2");

    const std::string python = python_with_ezdxf();
    // A skip leaves the test at this point, but the checks above have already run and their
    // failures still count.
    if (python.empty()) GTEST_SKIP() << "ezdxf is not installed (python3-ezdxf)";
    const RunResult info = run(TOOL, {"--info", dwg});
    EXPECT_EQ(ezdxf_check(python, dir, {{dxf, kinds_of_info(info.out)}})[dxf], "");
}

TEST(RenderToolDxf, DamagedCopiesEndWithAFileOrARefusal) {
    ScratchDir dir("render-dxf-damage");
    DwgWriter w = every_kind();
    const std::vector<uint8_t> bytes = w.build();
    const std::string dwg = dir / "DAMAGED.DWG", dxf = dir / "d.dxf";
    // Each round damages one byte of a fresh copy, and the step of 7 keeps the number of program
    // runs down while still spreading them over the whole file.
    for (size_t at = 0x80; at < bytes.size(); at += 7) {
        std::vector<uint8_t> copy = bytes;
        copy[at] ^= 0xFF;
        ASSERT_EQ(write_host_file(dwg, copy), 1);
        // Without this, a DXF left by an earlier round could be read as the output of this one.
        std::filesystem::remove(dxf);
        RunOptions o;
        o.args = {dwg, "--dxf", dxf};
        o.timeout_ms = 10000;
        // AddressSanitizer exits with 1 by default, which would look like an ordinary refusal.
        // With 86 a report fails the status check below.
        o.env["ASAN_OPTIONS"] = "exitcode=86";
        o.env["UBSAN_OPTIONS"] = "exitcode=86:print_stacktrace=1";
        const RunResult r = run_program(TOOL, o);
        ASSERT_TRUE(r.status == 0 || r.status == 1) << "byte " << at << ": " << r.err;
        // Whatever the damage, what is written is whole: sections closed, sequences ended.
        if (r.status == 0) {
            const Dxf d = parse(read_host_text(dxf));
            EXPECT_EQ(d.fault, "") << "byte " << at;
            EXPECT_TRUE(d.ends_with_eof) << "byte " << at;
        }
    }
}

TEST(RenderToolDxf, TheWholeCorpusConvertsInOneBatchAndReadsBackWithItsCounts) {
    const std::filesystem::path corpus = std::filesystem::path(VIRDA_CORPUS_DIR) / "dwg";
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    ScratchDir dir("render-dxf-corpus");
    // A copy of its own: other tests open the same drawings, and an open drawing is locked.
    const std::filesystem::path copy = dir / "corpus";
    std::filesystem::copy(VIRDA_CORPUS_DIR "/dwg", copy, std::filesystem::copy_options::recursive);
    // Copies of read-only files can be read-only too, so the owner gets write permission on each
    // entry. The iterator does not visit the root directory itself, hence the separate call after
    // the loop.
    for (const auto& f : std::filesystem::recursive_directory_iterator(copy))
        std::filesystem::permissions(f.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    const std::string out = dir / "out";
    const RunResult batch =
        run(TOOL, {"--format", "dxf", "--recursive", "--jobs", "3", "--out-dir", out, copy});
    // The exit status is not checked, because one refused drawing is enough to make it non-zero.
    // The loop below settles file by file which drawings had to convert.
    EXPECT_NE(batch.out.find("converted "), std::string::npos) << batch.out << batch.err;
    std::map<std::string, std::map<std::string, int>> expected;
    for (const auto& f : std::filesystem::recursive_directory_iterator(copy)) {
        std::string ext = f.path().extension().string();
        // Folding the case takes in .dwg as well as .DWG. The cast to unsigned char is needed
        // because toupper is undefined for negative values.
        for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (!f.is_regular_file() || ext != ".DWG") continue;
        // The batch repeats the input tree under --out-dir, so copy/a/b.dwg is expected at
        // out/a/b.dxf.
        const std::filesystem::path rel = f.path().lexically_relative(copy);
        const std::string dxf = (std::filesystem::path(out) / rel).replace_extension(".dxf");
        const RunResult info = run(TOOL, {"--info", f.path().string()});
        // A drawing the reader refuses is refused alike by the batch.
        EXPECT_EQ(std::filesystem::exists(dxf), info.status == 0) << f.path();
        if (info.status != 0) continue;
        const Dxf d = parse(read_host_text(dxf));
        EXPECT_EQ(d.fault, "") << f.path();
        EXPECT_TRUE(d.ends_with_eof) << f.path();
        expected[dxf] = kinds_of_info(info.out);
    }
    // Without this, a corpus in which no drawing could be read would pass with nothing compared.
    EXPECT_FALSE(expected.empty());
    const std::string python = python_with_ezdxf();
    if (python.empty()) GTEST_SKIP() << "ezdxf is not installed (python3-ezdxf)";
    for (const auto& [path, verdict] : ezdxf_check(python, dir, expected))
        EXPECT_EQ(verdict, "") << path;
}

// What ezdxf's drawing front end draws of a DXF, as straight segments in world coordinates
// ("x1 y1 x2 y2" a line): inserts expanded, curves flattened, filled shapes by their outline.
// Texts are left out: ezdxf sets them in its own fonts.
const char EZDXF_SEGMENTS[] = R"(
import sys, ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.backend import Backend
from ezdxf.addons.drawing.text import FontMeasurements

class Segments(Backend):
    def __init__(self):
        super().__init__()
        self.out = []
    def line(self, a, b):
        self.out.append("%.9g %.9g %.9g %.9g" % (a.x, a.y, b.x, b.y))
    def chain(self, pts, closed):
        pts = list(pts)
        for a, b in zip(pts, pts[1:]): self.line(a, b)
        if closed and len(pts) > 2: self.line(pts[-1], pts[0])
    def draw_point(self, pos, properties): self.line(pos, pos)
    def draw_line(self, start, end, properties): self.line(start, end)
    def draw_solid_lines(self, lines, properties):
        for a, b in lines: self.line(a, b)
    def draw_path(self, path, properties): self.chain(path.flattening(0.001), False)
    def draw_filled_paths(self, paths, holes, properties):
        for p in list(paths) + list(holes): self.chain(p.flattening(0.001), True)
    def draw_filled_polygon(self, points, properties): self.chain(points, True)
    def draw_text(self, text, transform, properties, cap_height): pass
    def get_font_measurements(self, cap_height, font=None):
        return FontMeasurements(baseline=0, cap_height=cap_height, x_height=cap_height / 2,
                                descender_height=cap_height / 4)
    def get_text_line_width(self, text, cap_height, font=None): return len(text) * cap_height
    def set_background(self, color): pass
    def clear(self): pass
    def finalize(self): pass

doc = ezdxf.readfile(sys.argv[1])
b = Segments()
Frontend(RenderContext(doc), b).draw_layout(doc.modelspace(), finalize=True)
print("\n".join(b.out))
)";

// The drawing area of the 640 x 480 screen: below the 18-pixel menu bar, inside the frame.
constexpr int AREA_LEFT = 1, AREA_TOP = 19, AREA_RIGHT = 638, AREA_BOTTOM = 478;

// One byte for each pixel of a 640 x 480 picture, row by row, 1 where something is lit.
struct Mask {
    std::vector<uint8_t> lit = std::vector<uint8_t>(640 * 480, 0);
    int count() const { return static_cast<int>(std::count(lit.begin(), lit.end(), 1)); }
    // Looks through a square of 2d + 1 pixels a side, cut off at the picture's edges. With d = 2
    // that is 5 x 5 in the middle and 3 x 3 in a corner.
    bool near(int x, int y, int d) const {
        for (int v = std::max(0, y - d); v <= std::min(479, y + d); ++v)
            for (int u = std::max(0, x - d); u <= std::min(639, x + d); ++u)
                if (lit[size_t(v) * 640 + u]) return true;
        return false;
    }
    // Lit pixels that other has nothing lit within d pixels of.
    int unmatched(const Mask& other, int d) const {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (lit[size_t(y) * 640 + x] && !other.near(x, y, d)) ++n;
        return n;
    }
};

// ezdxf's segments laid over Virda's picture: the two boxes of what is lit made to coincide
// (one scale for both axes, y downwards), each segment set down pixel by pixel. "" when
// each picture lights the other's pixels to within two pixels, all but one in a hundred.
std::string compare_rendering(const std::string& python, const ScratchDir& dir,
                              const std::string& dwg) {
    const std::string png = dir / "r.png", dxf = dir / "r.dxf", script = dir / "segments.py";
    // One run writes both the picture and the DXF, so the two come from the same reading of the
    // drawing.
    RunResult r = run(TOOL, {dwg, "-o", png, "--dxf", dxf});
    if (r.status != 0) return "virda-render: " + r.err;
    write_host_file(
        script, std::vector<uint8_t>(EZDXF_SEGMENTS, EZDXF_SEGMENTS + sizeof EZDXF_SEGMENTS - 1));
    r = run("/usr/bin/env", {python, script, dxf});
    if (r.status != 0) return "ezdxf: " + r.err;
    host::IndexedImage im;
    if (!host::read_png(png, &im) || im.width != 640 || im.height != 480) return "no picture";
    Mask virda, reader;
    // The box starts inside out, so the first lit pixel sets all four sides; px1 still at -1
    // afterwards means that nothing was lit.
    int px0 = 640, py0 = 480, px1 = -1, py1 = -1;
    for (int y = AREA_TOP; y <= AREA_BOTTOM; ++y)
        for (int x = AREA_LEFT; x <= AREA_RIGHT; ++x)
            if (im.pixels[size_t(y) * 640 + x] != 0) {
                virda.lit[size_t(y) * 640 + x] = 1;
                px0 = std::min(px0, x), px1 = std::max(px1, x);
                py0 = std::min(py0, y), py1 = std::max(py1, y);
            }
    std::vector<std::array<double, 4>> segments;
    double wx0 = 1e300, wy0 = 1e300, wx1 = -1e300, wy1 = -1e300;
    for (const std::string& line : split_lines(r.out)) {
        std::array<double, 4> s{};
        // Lines that do not hold four numbers, such as an empty one, are skipped.
        if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &s[0], &s[1], &s[2], &s[3]) != 4) continue;
        segments.push_back(s);
        wx0 = std::min({wx0, s[0], s[2]}), wx1 = std::max({wx1, s[0], s[2]});
        wy0 = std::min({wy0, s[1], s[3]}), wy1 = std::max({wy1, s[1], s[3]});
    }
    if (segments.empty() || px1 < 0) return "nothing drawn";
    // The longer side of the world box sets the scale, as it loses least to rounding. The lower
    // bound of 1e-12 avoids dividing by zero when all segments lie on one point.
    const double scale = (wx1 - wx0) >= (wy1 - wy0) ? (px1 - px0) / std::max(wx1 - wx0, 1e-12)
                                                    : (py1 - py0) / std::max(wy1 - wy0, 1e-12);
    for (const auto& s : segments) {
        // The lowest world y goes to py1, the bottom of the lit box, as screen rows grow
        // downwards. With scale 10, px0 100, py1 400 and a world box starting at 0,0, the point
        // 2,3 lands on 120,370.
        const double ax = px0 + (s[0] - wx0) * scale, ay = py1 - (s[1] - wy0) * scale;
        const double bx = px0 + (s[2] - wx0) * scale, by = py1 - (s[3] - wy0) * scale;
        // At least two steps for each pixel along the longer axis leave no gaps: a length of 10
        // pixels gives 21 steps. The added 1 keeps a point's zero length from dividing by zero
        // below.
        const int steps =
            1 + static_cast<int>(2 * std::max(std::fabs(bx - ax), std::fabs(by - ay)));
        for (int i = 0; i <= steps; ++i) {
            const int x = static_cast<int>(std::lround(ax + (bx - ax) * i / steps));
            const int y = static_cast<int>(std::lround(ay + (by - ay) * i / steps));
            if (x >= 0 && y >= 0 && x < 640 && y < 480) reader.lit[size_t(y) * 640 + x] = 1;
        }
    }
    const int lost = virda.unmatched(reader, 2), extra = reader.unmatched(virda, 2);
    // Kept in whole numbers: of 300 lit pixels, 3 unmatched ones pass (300 > 300 is false) and 4
    // fail. Both directions are needed, as one finds missing line work and the other surplus.
    if (lost * 100 > virda.count() || extra * 100 > reader.count())
        return std::to_string(lost) + " of Virda's " + std::to_string(virda.count()) +
               " pixels and " + std::to_string(extra) + " of ezdxf's " +
               std::to_string(reader.count()) + " have nothing lit within two pixels";
    return "";
}

TEST(RenderToolDxf, ADxfReadersRenderingLightsThePicturesPixels) {
    const std::string python = python_with_ezdxf();
    if (python.empty()) GTEST_SKIP() << "ezdxf is not installed (python3-ezdxf)";
    ScratchDir dir("render-dxf-picture");
    // Inserts (an array, a turned and stretched copy), wide and curved polylines, circles,
    // arcs, a solid and a face: what both draw alike (texts are left out, see above).
    DwgWriter w("AC1009");
    // Extents with room around everything: nothing is cut off at the edge of the picture.
    w.header.ext_min = {-2, -2, 0};
    w.header.ext_max = {42, 32, 0};
    const uint16_t door = w.begin_block("DOOR", {0, 0, 0});
    w.arc({0, 0, 0}, 2.0, 0.0, 1.5707963);
    w.line({0, 0, 0}, {2, 0, 0});
    w.circle({1, 1, 0}, 0.5);
    w.end_block();
    w.insert(door, {2, 2, 0}, {.columns = 3, .rows = 2, .column_spacing = 5, .row_spacing = 6});
    w.insert(door, {30, 5, 0}, {.x_scale = 2.0, .rotation = 0.5});
    // Flag 1 closes the polyline, so a segment back to the first vertex belongs to the picture
    // too.
    w.polyline_with({{0, 20, 0, 0.4, 0.4}, {12, 20, -0.3}, {16, 28, 0.2}, {4, 28}},
                    {.flags = 0x01});
    w.circle({30, 20, 0}, 5);
    w.arc({30, 20, 0}, 7, 1.0, 4.0);
    w.solid({20, 1, 0}, {26, 1, 0}, {20, 4, 0}, {26, 4, 0});
    w.face3d({34, 26, 0}, {39, 26, 0}, {39, 29, 0}, {34, 29, 0});
    w.line({0, 0, 0}, {40, 30, 0});
    const std::string dwg = dir / "KINDS.DWG";
    ASSERT_EQ(write_host_file(dwg, w.build()), 1);
    EXPECT_EQ(compare_rendering(python, dir, dwg), "");

    const std::filesystem::path corpus = std::filesystem::path(VIRDA_CORPUS_DIR) / "dwg";
    // A plain return and not a skip: the drawing built above has been compared already, so the
    // test has a result without the corpus.
    if (!std::filesystem::is_directory(corpus)) return;
    for (const auto& f : std::filesystem::recursive_directory_iterator(corpus)) {
        const std::string p = f.path().string();
        // Not the corpus's polyline: it is spline-fitted, and ezdxf draws its frame too.
        const bool wanted = p.find("/insert/") != std::string::npos ||
                            p.find("/arc/") != std::string::npos ||
                            p.find("/circle/") != std::string::npos;
        if (!f.is_regular_file() || !wanted) continue;
        // A copy of its own: other tests open the same drawings, and an open drawing is locked.
        const std::string copy = dir / "CORPUS.DWG";
        // The same name serves for each drawing in turn, so the previous copy has to be
        // overwritten.
        std::filesystem::copy_file(f.path(), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(compare_rendering(python, dir, copy), "") << p;
    }
}

}  // namespace
}  // namespace virda::test
