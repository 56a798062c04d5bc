// The file manager's pieces on a scripted machine: the fields of a file line, the list
// window scrolling by one line, the help pages, the line editor's checks, and ^View handing
// the tagged files to the viewer.
#include <cstring>

#include "catalogue/catalogue.h"
#include "files/command_loops.h"
#include "files/command_screen.h"
#include "files/files_state.h"
#include "files/listings.h"
#include "services/line_editor.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

using Files = ShellMachine;

// A screen row (1-based) between two columns (1-based, inclusive), as stored.
std::string cells(int row, int from, int to) {
    return screen_rows()[size_t(row) - 1].substr(size_t(from) - 1, size_t(to - from + 1));
}

TEST(FileLine, SizesDatesAndTimes) {
    struct Case {
        int32_t size;
        int year, month, day, hour, minute;
        const char *size_text, *date_text, *time_text;
    };
    const Case cases[] = {
        {0, 1990, 1, 5, 0, 7, "       0", " 1-05-90", "12:07a"},
        {12345678, 1990, 1, 5, 12, 30, "12345678", " 1-05-90", "12:30p"},
        {5, 2001, 11, 30, 23, 59, "       5", "11-30-101", "11:59p"},
        {5, 1980, 1, 1, 11, 59, "       5", " 1-01-80", "11:59a"},
    };
    for (const Case& k : cases) {
        char size[12], date[12], time[12];
        format_size(k.size, size);
        format_date(dos::pack_date(k.year, k.month, k.day), date);
        format_time(dos::pack_time(k.hour, k.minute, 0), time);
        EXPECT_STREQ(size, k.size_text);
        EXPECT_STREQ(date, k.date_text);
        EXPECT_STREQ(time, k.time_text);
    }
}

TEST_F(Files, MovingDownFromTheLastRowScrollsExactlyOneLine) {
    DirEntry dir;
    for (int i = 0; i < 20; ++i) {
        auto* e = new FileEntry;
        std::snprintf(e->name, sizeof e->name, "F%02d", i);
        e->size = i;
        insert_file(&dir, e, SORT_NAME);
    }
    files.file_cursor = files.file_top = first_file(&dir);
    files.file_row = 1;
    EXPECT_EQ(list_files(files.file_top), 17);
    for (int i = 0; i < 16; ++i) cursor_down();
    EXPECT_EQ(files.file_row, 17);
    const std::string row3 = cells(4, 39, 79);
    cursor_down();
    EXPECT_EQ(files.file_row, 17);
    EXPECT_STREQ(files.file_cursor->name, "F17");
    EXPECT_STREQ(files.file_top->name, "F01");
    EXPECT_EQ(cells(3, 39, 79), row3);  // every line one up
    EXPECT_EQ(cells(18, 40, 48), "F17      ");
    EXPECT_EQ(attribute_at(18, 40), files.attr_highlight);
    EXPECT_EQ(attribute_at(17, 40), files.attr_normal);
    for (int i = 0; i < 17; ++i) cursor_up();
    EXPECT_STREQ(files.file_top->name, "F00");
    EXPECT_EQ(files.file_row, 1);
    free_dir_files(&dir);
    // An empty list says so for the filter.
    config_state.device.file_filter = 2;
    EXPECT_EQ(list_files(nullptr), 0);
    EXPECT_EQ(cells(8, 52, 74), "No DWGs or SLDs Present");
}

TEST_F(Files, HelpPagesStartAtTheFirstAndCycle) {
    draw_command_screen();
    EXPECT_EQ(cells(20, 40, 43), "View");
    show_help_page();
    EXPECT_EQ(cells(20, 40, 43), "Copy");
    show_help_page();
    EXPECT_EQ(cells(20, 39, 43), "dBase");
    show_help_page();
    EXPECT_EQ(cells(21, 39, 43), "^View");
    EXPECT_EQ(attribute_at(21, 39), ATTR_LABEL);
}

TEST_F(Files, LineEditorNamesAndPaths) {
    root.make_dir("c/ACAD");
    struct Case {
        bool path_mode;
        std::vector<uint16_t> keys;
        int result;
        const char* text;  // the buffer afterwards
    };
    const uint16_t bksp = 0x0E08, esc = KEY_ESC, enter = KEY_ENTER, f1 = KEY_F1;
    auto typed = [&](const char* s) {
        std::vector<uint16_t> k;
        for (; *s; ++s) k.push_back(key_of(*s));
        return k;
    };
    auto with = [](std::vector<uint16_t> a, std::initializer_list<uint16_t> b) {
        a.insert(a.end(), b);
        return a;
    };
    const Case cases[] = {
        {false, with(typed("plan.dwg"), {enter}), 8, "PLAN.DWG"},
        {false, with(typed("planplan1.dwg"), {enter, enter}), 0,
         "PLANPLAN1.DW"},  // 9 before the dot; the 13th beeps
        {false, with(typed("plan.dwgx"), {enter, enter}), 0, "PLAN.DWGX"},
        {false, with(typed("c:plan"), {enter, enter}), 0, "C:PLAN"},
        {false, with(typed("plan"), {esc}), 0, ""},
        {false, with(typed("ab"), {bksp, f1, enter}), 1, "A"},  // F1 has no character: a beep
        {true, {bksp, enter}, 3, "C:\\"},                       // "C:" becomes "C:\"
        {true, with(typed("acad\\"), {enter}), 7, "C:\\ACAD"},
        {true, with({bksp, bksp, bksp}, {key_of('d'), enter, enter}), 0, "D"},
        {true, with(typed("none"), {enter, enter}), 0, "C:\\NONE"},
        {true, {bksp, bksp, bksp, enter}, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        host.keys.assign(k.keys.begin(), k.keys.end());
        char buffer[20];
        con::window(1, 1, 80, 25);
        const int n = input_line(buffer, 12, 5, 10, k.path_mode, true);
        EXPECT_EQ(n, k.result);
        if (n || !k.path_mode || k.text[0]) {
            EXPECT_STREQ(buffer, k.text);
        }
        EXPECT_TRUE(host.keys.empty());
    }
    // A refusal as it is shown, until a key is pressed.
    host.keys = {bksp, bksp, bksp, key_of('d'), enter, enter};
    host.seen.clear();
    char buffer[20];
    EXPECT_EQ(input_line(buffer, 12, 5, 10, true, true), 0);
    EXPECT_NE(at_wait().find("Pathname must have a drive designator <Drive:>"), std::string::npos);
    EXPECT_EQ(dos::getcurdir(3, buffer), 0);
    EXPECT_STREQ(buffer, "");  // the current directory is as it was
}

TEST_F(Files, ControlViewHandsTheFirstFourTaggedFilesInListOrder) {
    install_fonts();
    for (const char* n : {"A", "B", "C", "D", "E", "F", "G", "H"}) write(c + "/" + n + ".DWG", {0});
    reset_catalogue();
    catalogue.file_filter = 2;
    create_root();
    scan_directory("C:", false);
    int i = 0;
    for (FileEntry* e = first_file(catalogue.dir_list); e; e = next_file(e), ++i)
        if (i != 0 && i != 3) e->set_tag(1);  // B C E F G H
    std::snprintf(shell.current_path, sizeof shell.current_path, "\\");
    draw_command_screen();
    // ^View, the viewer's messages for the empty drawings and its Esc, then Enter back.
    keys({0x2F16});
    for (int k = 0; k < 8; ++k) keys({KEY_ESC});
    keys({KEY_ENTER});
    uint16_t key = KEY_ENTER;
    bool running = true;
    try {
        file_level(catalogue.dir_list, key, running);
    } catch (const ScriptUsedUp&) {
    }
    EXPECT_STREQ(files.view_list[0], "B.DWG");
    EXPECT_STREQ(files.view_list[1], "C.DWG");
    EXPECT_STREQ(files.view_list[2], "E.DWG");
    EXPECT_STREQ(files.view_list[3], "F.DWG");
    EXPECT_TRUE(running);
}

}  // namespace
}  // namespace virda::test
