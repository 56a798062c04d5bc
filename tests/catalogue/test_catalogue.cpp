// The catalogue on scratch drives: the scan with its labels and connectors, what is
// catalogued, the limits of depth and path length, the threaded trees under insertion,
// removal and re-sorting, and the paths and names it answers.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "catalogue_fixture.h"

namespace virda::test {
namespace {

using CatalogueScan = CatalogueDrive;

TEST_F(CatalogueScan, DirectoriesInSearchOrderWithConnectorsForNestedAndLastChildren) {
    dir("A/A1");
    dir("A/A2/X");
    dir("A/A2/Y");
    dir("B");
    dir("C/C1");
    scan_drive();
    const std::vector<std::string> expected = {
        "\\", "+-A", "| +-A1", "| `-A2", "|   +-X", "|   `-Y", "+-B", "`-C", "  `-C1",
    };
    EXPECT_EQ(labels(), expected);
    EXPECT_EQ(dir_at(4)->depth, 3);
    EXPECT_EQ(catalogue.scan_tail, dir_at(8));
    EXPECT_EQ(dir_at(8)->prev, dir_at(7));
}

TEST_F(CatalogueScan, DrawingsAndSlidesByTheFilterDrawingFirstOthersLeftOut) {
    for (const char* name : {"PLAN.SLD", "PLAN.DWG", "README.TXT", "PLANS.DWG", "NOEXT", "A.DWK"})
        file(name);
    dir("SUB.DWG");  // a directory named like a drawing is a directory
    struct Case {
        uint8_t filter;
        std::vector<std::string> root_files;
    };
    for (const Case& k : {Case{2, {"PLAN.DWG", "PLAN.SLD", "PLANS.DWG"}},
                          Case{0, {"PLAN.DWG", "PLANS.DWG"}}, Case{1, {"PLAN.SLD"}}}) {
        scan_drive(k.filter);
        EXPECT_EQ(names(catalogue.dir_list), k.root_files) << int(k.filter);
        EXPECT_EQ(labels().size(), 2u);
    }
    // Many-drawings mode catalogues the directories only.
    reset_catalogue();
    catalogue.many_drawings = 1;
    create_root();
    scan_directory("C:", false);
    EXPECT_EQ(catalogue.dir_list->files, nullptr);
    EXPECT_EQ(labels().size(), 2u);
}

TEST_F(CatalogueScan, TooDeepOrTooLongDirectoriesAreLeftOutAndTheScanGoesOn) {
    // Ten levels below the root: the tenth is not catalogued (nor its files); the program
    // goes on with everything else.
    std::string deep;
    for (int i = 1; i <= 10; ++i) deep += (i > 1 ? "/L" : "L") + std::to_string(i);
    dir(deep);
    file(deep + "/TEN.DWG");
    file(deep.substr(0, deep.rfind('/')) + "/NINE.DWG");
    // A path longer than current_path holds (9 names of 8 characters: 81 characters).
    std::string long_path;
    for (int i = 1; i <= 9; ++i) long_path += (i > 1 ? "/WWWWWWW" : "WWWWWWW") + std::to_string(i);
    dir(long_path);
    dir("Z");
    scan_drive();
    const std::vector<std::string> got = labels();
    ASSERT_EQ(got.size(), 1u + 9 + 8 + 1);
    EXPECT_EQ(got[9], "|               `-L9");
    EXPECT_EQ(names(dir_at(9)), std::vector<std::string>{"NINE.DWG"});
    EXPECT_EQ(catalogue.skipped_dirs, 2);
    EXPECT_EQ(got.back(), "`-Z");
    // The deepest entry's path is built whole.
    build_dir_path(dir_at(9));
    EXPECT_STREQ(shell.current_path, "\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\L9");
}

TEST_F(CatalogueScan, AnUnreadableDirectoryIsSkipped) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
    dir("LOCKED");
    file("LOCKED/IN.DWG");
    file("OPEN/OK.DWG");
    chmod((c + "/LOCKED").c_str(), 0);
    scan_drive();
    chmod((c + "/LOCKED").c_str(), 0755);
    ASSERT_EQ(labels().size(), 3u);
    EXPECT_EQ(dir_at(1)->files, nullptr);
    EXPECT_EQ(names(dir_at(2)), std::vector<std::string>{"OK.DWG"});
}

TEST_F(CatalogueScan, FindingAFileAgainKeepsOneEntryWithTheNewFigures) {
    file("PLAN.DWG", 10);
    scan_drive();
    FileEntry* held = first_file(catalogue.dir_list);
    file("PLAN.DWG", 25, 2001, 3, 4, 13, 30);
    scan_directory("C:", true);
    EXPECT_EQ(names(catalogue.dir_list), std::vector<std::string>{"PLAN.DWG"});
    EXPECT_EQ(first_file(catalogue.dir_list), held);
    EXPECT_EQ(held->size, 25);
    EXPECT_EQ(held->date, dos::pack_date(2001, 3, 4));
}

// The catalogue as text: each label, then its files with their figures, in order.
std::vector<std::string> catalogue_text() {
    std::vector<std::string> out;
    for (const DirEntry* d = catalogue.dir_list; d; d = d->next) {
        out.push_back(d->label);
        char n[dos::NAME_SIZE];
        for (const FileEntry* e = first_file(d); e; e = next_file(e)) {
            file_name_of(*e, n);
            out.push_back(std::string("  ") + n + " " + std::to_string(e->size) + " " +
                          std::to_string(e->date) + " " + std::to_string(e->time));
        }
    }
    return out;
}

// The scan as one search of "*.*" of each directory would make it: every entry offered in
// the order the search returns it.
void scan_with_whole_searches(const std::string& path) {
    DirEntry* const here = catalogue.scan_tail;
    dos::FindData found;
    for (int rc = dos::findfirst((path + "/*.*").c_str(), 0x16, &found); rc == 0;
         rc = dos::findnext(&found)) {
        if (!(found.attrib & dos::ATTR_DIRECTORY)) {
            add_file(found, here);
            continue;
        }
        if (found.name[0] == '.') continue;
        const dos::FindData saved = found;
        ++catalogue.scan_depth;
        append_dir(found.name, catalogue.scan_depth);
        scan_with_whole_searches(path + "/" + found.name);
        --catalogue.scan_depth;
        found = saved;
    }
}

TEST_F(CatalogueScan, TheScanCataloguesWhatOneSearchOfEachDirectoryReturns) {
    file("PLAN.SLD", 3, 1995);
    file("PLAN.DWG", 7, 1996, 2, 3, 4, 5);
    file("plan two.dwg", 11);  // an alias
    file("lower.sld", 13);     // a fitting name in lower case
    file(".hidden.dwg", 17);   // hidden: the scan asks for hidden entries too
    file("README.TXT");
    file("A/B.DWG", 19, 2010);
    file("A/.git/X.DWG");           // a dot directory is not entered
    file("A/DEEP.DWG/IN.SLD", 23);  // a directory named like a drawing
    file("Long Directory/Z.DWG", 29);
    dir("A/EMPTY");
    std::filesystem::create_symlink(c + "/A", c + "/LINKED");
    std::filesystem::create_symlink(c + "/PLAN.DWG", c + "/TWIN.DWG");

    scan_drive();
    const std::vector<std::string> scanned = catalogue_text();
    reset_catalogue();
    catalogue.file_filter = 2;
    create_root();
    dos::hold_listings(true);
    scan_with_whole_searches("C:");
    dos::hold_listings(false);
    draw_tree_connectors();
    EXPECT_EQ(scanned, catalogue_text());
    // Ten directories (A's four again through the link) and thirteen files: all of the above.
    EXPECT_EQ(scanned.size(), 23u);
}

// ---- Trees ------------------------------------------------------------------------------

FileEntry* make(const std::string& name, int32_t size = 0, uint16_t date = 0, bool slide = false) {
    auto* e = new FileEntry;
    std::snprintf(e->name, sizeof e->name, "%s", name.c_str());
    e->size = size;
    e->date = date;
    e->flags = slide ? FILE_IS_SLIDE : 0;
    return e;
}

// The tree walked both ways agrees with the model, and last_file is the last.
void expect_order(const DirEntry& dir, const std::vector<FileEntry*>& model) {
    std::vector<FileEntry*> forward, backward;
    for (FileEntry* e = first_file(&dir); e; e = next_file(e)) forward.push_back(e);
    for (FileEntry* e = last_file_of(&dir); e; e = prev_file(e))
        backward.insert(backward.begin(), e);
    ASSERT_EQ(forward, model);
    ASSERT_EQ(backward, model);
    if (model.empty()) {
        EXPECT_EQ(dir.files, nullptr);
    } else {
        EXPECT_EQ(dir.last_file, model.back());
    }
}

TEST(CatalogueTree, RandomInsertionsAndRemovalsKeepOrderAndEveryOtherRecord) {
    std::mt19937 random(14);
    for (int round = 0; round < 20; ++round) {
        DirEntry dir;
        std::vector<FileEntry*> model;
        std::map<FileEntry*, std::string>
            contents;  // every live record's name, to see it untouched
        for (int i = 0; i < 60; ++i) {
            char name[9];
            std::snprintf(name, sizeof name, "F%05u", static_cast<unsigned>(random() % 100000));
            FileEntry* e = make(name, 0, 0, random() % 4 == 0);
            FileEntry* in = insert_file(&dir, e, SORT_NAME);
            if (in != e) continue;  // the same name again: absorbed
            model.insert(std::lower_bound(model.begin(), model.end(), e,
                                          [](FileEntry* a, FileEntry* b) {
                                              return compare_files(*a, *b, SORT_NAME) < 0;
                                          }),
                         e);
            contents[e] = name;
        }
        expect_order(dir, model);
        while (!model.empty()) {
            const size_t at = random() % model.size();
            FileEntry* gone = model[at];
            FileEntry* shown = remove_file(gone, &dir);
            contents.erase(gone);
            model.erase(model.begin() + static_cast<long>(at));
            FileEntry* expected = model.empty()       ? nullptr
                                  : at < model.size() ? model[at]
                                                      : model[at - 1];
            ASSERT_EQ(shown, expected);
            expect_order(dir, model);
            for (auto& [e, name] : contents) ASSERT_STREQ(e->name, name.c_str());
        }
        EXPECT_EQ(dir.last_file, nullptr);
    }
}

TEST(CatalogueTree, RemovalCases) {
    // Remove the only file; the greatest and then add a greater one; an entry with two
    // children while the list's top is held.
    DirEntry dir;
    FileEntry* only = insert_file(&dir, make("ONLY"), SORT_NAME);
    EXPECT_EQ(remove_file(only, &dir), nullptr);
    EXPECT_EQ(dir.files, nullptr);

    std::vector<FileEntry*> all;
    for (const char* n : {"M", "D", "T", "B", "F", "R", "W"})
        all.push_back(insert_file(&dir, make(n), SORT_NAME));
    FileEntry* top = all[3];                       // B, the first of the list
    FileEntry* shown = remove_file(all[0], &dir);  // M has two children
    EXPECT_STREQ(shown->name, "R");
    EXPECT_STREQ(top->name, "B");
    EXPECT_EQ(first_file(&dir), top);
    FileEntry* w = all[6];
    EXPECT_STREQ(remove_file(w, &dir)->name, "T");  // the last: its predecessor
    EXPECT_STREQ(dir.last_file->name, "T");
    FileEntry* z = insert_file(&dir, make("Z"), SORT_NAME);
    EXPECT_EQ(dir.last_file, z);
    EXPECT_EQ(next_file(all[2]), z);
    free_dir_files(&dir);
}

TEST_F(CatalogueScan, ResortingBySizeAndDateKeepsNameOrderForEqualKeysAndComesBack) {
    file("A.DWG", 30, 1990, 1, 5, 9, 0);
    file("B.DWG", 10, 1991, 1, 5, 9, 0);
    file("C.DWG", 30, 1989, 1, 5, 9, 0);
    file("D.DWG", 10, 1990, 1, 5, 9, 0);
    file("E.DWG", 20, 1990, 1, 5, 8, 0);
    scan_drive();
    DirEntry* d = catalogue.dir_list;
    FileEntry* held = first_file(d);
    resort_files(d, SORT_SIZE);
    EXPECT_EQ(names(d), (std::vector<std::string>{"B.DWG", "D.DWG", "E.DWG", "A.DWG", "C.DWG"}));
    resort_files(d, SORT_DATE);
    // Equal dates keep the size order they came in (D before A).
    EXPECT_EQ(names(d), (std::vector<std::string>{"C.DWG", "E.DWG", "D.DWG", "A.DWG", "B.DWG"}));
    // Removal in a tree sorted by date finds its record.
    FileEntry* e = first_file(d);
    e = next_file(e);  // E
    EXPECT_STREQ(remove_file(e, d)->name, "D");
    resort_files(d, SORT_NAME);
    EXPECT_EQ(names(d), (std::vector<std::string>{"A.DWG", "B.DWG", "C.DWG", "D.DWG"}));
    EXPECT_EQ(first_file(d), held);
}

// ---- Names and paths ---------------------------------------------------------------------

TEST_F(CatalogueScan, PathsOfEntriesAndEntriesOfPaths) {
    dir("ACAD/DWG");
    dir("OTHER");
    scan_drive();
    struct Case {
        int index;
        const char* path;
    };
    for (const Case& k :
         {Case{0, "\\"}, Case{1, "\\ACAD"}, Case{2, "\\ACAD\\DWG"}, Case{3, "\\OTHER"}}) {
        build_dir_path(dir_at(k.index));
        EXPECT_STREQ(shell.current_path, k.path);
        EXPECT_EQ(find_dir_by_path((std::string("C:") + k.path).c_str()), dir_at(k.index))
            << k.path;
    }
    EXPECT_EQ(find_dir_by_path("C:\\ACAD\\DWG\\"), dir_at(2));
    EXPECT_EQ(find_dir_by_path("c:\\acad"), dir_at(1));
    EXPECT_EQ(find_dir_by_path("D:\\ACAD"), nullptr);
    EXPECT_EQ(find_dir_by_path("C:\\NONE"), nullptr);

    char full[FULL_PATH_SIZE];
    catalogue.current_dir = dir_at(2);
    build_dir_path(catalogue.current_dir);
    make_full_path(full, "PLAN.DWG", true);
    EXPECT_STREQ(full, "C:\\ACAD\\DWG\\PLAN.DWG");
    make_full_path(full, "PLAN.DWG", false);
    EXPECT_STREQ(full, "C:\\ACAD\\DWG");
    build_dir_path(catalogue.dir_list);
    make_full_path(full, "PLAN.DWG", true);
    EXPECT_STREQ(full, "C:\\PLAN.DWG");

    // A catalogue that starts at a named directory builds its paths from there.
    reset_catalogue();
    create_root();
    std::snprintf(catalogue.root_path, sizeof catalogue.root_path, "\\ACAD");
    scan_directory("C:\\ACAD", false);
    build_dir_path(dir_at(1));
    EXPECT_STREQ(shell.current_path, "\\ACAD\\DWG");
    build_dir_path(dir_at(0));
    EXPECT_STREQ(shell.current_path, "\\ACAD");
}

TEST_F(CatalogueScan, FilesByNameAndTheirNeighbours) {
    for (const char* n : {"A.DWG", "B.SLD", "C.DWG", "D.DWG"}) file(n);
    for (const char* n : {"PLAN.DWG", "PLAN-2.DWG", "PLAN.SLD", "PLANB.DWG", "E.DWG"})
        file(std::string("SUB/") + n);
    scan_drive();
    catalogue.current_dir = catalogue.dir_list;
    EXPECT_EQ(find_file("C.DWG"), next_file(next_file(first_file(catalogue.dir_list))));
    EXPECT_EQ(find_file("B.DWG"), nullptr);
    EXPECT_NE(find_file("b.sld"), nullptr);
    struct Case {
        const char* directory;
        const char* name;
        bool forward;
        const char* found;  // "" none
    };
    const Case cases[] = {
        {"C:\\", "A.DWG", true, "B.SLD"},
        {"C:\\", "B.SLD", true, "C.DWG"},
        {"C:\\", "C.DWG", false, "B.SLD"},
        {"C:\\", "A.DWG", false, ""},
        {"C:\\", "D.DWG", true, ""},
        {"C:\\", "GONE.DWG", false, ""},
        {"C:\\SUB", "E.DWG", true, "PLAN.DWG"},
        {"C:\\SUB", "PLAN.DWG", true, "PLAN.SLD"},
        {"C:\\SUB", "PLAN.SLD", true, "PLAN-2.DWG"},
        {"C:\\SUB", "PLAN-2.DWG", true, "PLANB.DWG"},
        {"C:\\SUB", "PLAN.DWG", false, "E.DWG"},
        {"D:\\SUB", "PLAN.DWG", false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.directory) + " " + k.name + (k.forward ? " forward" : " back"));
        char out[13] = "same";
        EXPECT_EQ(neighbour_file(k.name, k.forward, k.directory, out), k.found[0] != 0);
        EXPECT_STREQ(out, k.found[0] ? k.found : "same");
    }
}

TEST_F(CatalogueScan, IndexedLabelsForTheGraphicalLists) {
    file("PLAN.DWG");
    file("HOUSE.SLD");
    dir("SUB");
    scan_drive();
    char buffer[DIR_LABEL_WIDTH + 1];
    ASSERT_TRUE(dir_label(1, buffer));
    EXPECT_EQ(std::string(buffer, 5), "\xC0\xC4SUB");
    EXPECT_FALSE(dir_label(2, buffer));
    catalogue.current_dir = catalogue.dir_list;
    char label[15];
    ASSERT_TRUE(file_label(0, label, true));
    EXPECT_STREQ(label, "HOUSE     SLD ");
    ASSERT_TRUE(file_label(1, label, false));
    EXPECT_STREQ(label, "PLAN.DWG");
    EXPECT_FALSE(file_label(2, label, false));
    catalogue.scan_tail = catalogue.dir_list;
    EXPECT_TRUE(has_file(1));
    EXPECT_FALSE(has_file(2));
    int first = -1, selected = -1, count = -1;
    catalogue.scan_tail = dir_at(1);
    dir_page(first, selected, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(first, 0);
    select_dir_index(1);
    EXPECT_EQ(catalogue.current_dir, dir_at(1));
    select_dir_index(5);
    EXPECT_EQ(catalogue.current_dir, dir_at(1));
}

}  // namespace
}  // namespace virda::test
