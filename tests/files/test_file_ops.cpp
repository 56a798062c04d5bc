// Copy, delete, rename and the directory commands on scratch drives, with DOS calls made to
// fail half-way: afterwards every file on the drives is compared with what it should be.
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_names.h"
#include "catalogue/file_ops.h"
#include "files/command_loops.h"
#include "files/command_screen.h"
#include "files/file_commands.h"
#include "files/files_state.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

namespace fs = std::filesystem;

// Answers a wait with the next key; a key followed by TOGETHER goes in with the one after it,
// as when the user types ahead.
constexpr uint16_t TOGETHER = 0xFFFF;
struct TypingHost : ScriptedHost {
    void idle() override {
        seen.push_back(screen_text());
        if (keys.empty()) throw ScriptUsedUp{};
        for (;;) {
            bios::push_key(keys.front());
            keys.pop_front();
            if (keys.empty() || keys.front() != TOGETHER) break;
            keys.pop_front();
        }
    }
};

class FileOps : public ShellMachine {
  protected:
    TypingHost typing;
    void SetUp() override {
        ShellMachine::SetUp();
        platform::set_host(&typing);
        catalogue.file_management = 1;
    }
    void type(std::initializer_list<uint16_t> codes) {
        typing.keys.insert(typing.keys.end(), codes);
    }
    void type_text(const std::string& text) {
        for (char ch : text) typing.keys.push_back(key_of(ch));
        typing.keys.push_back(KEY_ENTER);
    }
    // A path typed over the pre-filled "C:\".
    void type_path(const std::string& path) {
        type({KEY_BKSP, KEY_BKSP, KEY_BKSP});
        type_text(path);
    }
    std::string last_wait() const { return typing.seen.empty() ? "" : typing.seen.back(); }
    std::string seen_all() const {
        std::string all;
        for (const std::string& s : typing.seen) all += s;
        return all;
    }
    void put(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        write(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // Every file and folder of both drives, by host path below the scratch root.
    std::map<std::string, std::string> drives() const {
        std::map<std::string, std::string> out;
        for (const std::string& top : {c, d})
            for (auto& e : fs::recursive_directory_iterator(top))
                out[e.path().string().substr(root.path().size())] =
                    e.is_directory() ? "<dir>" : read_host_text(e.path().string());
        return out;
    }
    void scan() {
        reset_catalogue();
        catalogue.file_filter = 2;
        catalogue.file_management = 1;
        create_root();
        std::snprintf(shell.current_path, sizeof shell.current_path, "\\");
        scan_directory("C:", false);
        draw_tree_connectors();
        catalogue.current_dir = catalogue.scan_tail = catalogue.dir_list;
        build_dir_path(catalogue.dir_list);
    }
    // The file level of the root, run until its keys are used up.
    void file_level_of_root() {
        draw_command_screen();
        uint16_t key = KEY_ENTER;
        bool running = true;
        try {
            file_level(catalogue.dir_list, key, running);
        } catch (const ScriptUsedUp&) {
        }
    }
    void directory_level_run() {
        draw_command_screen();
        try {
            directory_level();
        } catch (const ScriptUsedUp&) {
        }
    }
};

using Strings = std::vector<std::string>;

// A screen row (1-based) between two columns (1-based, inclusive).
std::string cells_of(int row, int from, int to) {
    return screen_rows()[size_t(row) - 1].substr(size_t(from) - 1, size_t(to - from + 1));
}

TEST_F(FileOps, AFailedCopyLeavesTheDestinationAsItWas) {
    const std::string data(70000, 'd');  // more than two copy buffers
    put(c + "/SRC/A.DWG", data);
    put(d + "/A.DWG", "old file of the archive");
    struct Case {
        const char* what;
        dos::Fault fault;
        int after;
        long room;  // write room; -1 none
    };
    const Case cases[] = {
        {"source refused", dos::Fault::open, 0, -1},
        {"copy not creatable", dos::Fault::create, 0, -1},
        {"first read fails", dos::Fault::read, 0, -1},
        {"a later read fails", dos::Fault::read, 1, -1},
        {"disk full at once", dos::Fault::count, 0, 0},
        {"disk full half-way", dos::Fault::count, 0, 40000},
        {"source close refused", dos::Fault::close, 0, -1},
        {"copy close refused", dos::Fault::close, 1, -1},
        {"putting in place refused", dos::Fault::rename, 0, -1},
    };
    struct Target {
        const char* path;
        bool replace;
    };
    const Target targets[] = {{"D:\\A.DWG", true}, {"D:\\NEW.DWG", false}, {"C:\\A.DWG", false}};
    const auto before = drives();
    for (const Target& t : targets) {
        for (const Case& k : cases) {
            if (k.fault != dos::Fault::count) dos::inject_fault(k.fault, k.after);
            dos::set_handle_write_room(k.room);
            EXPECT_FALSE(copy_file_data("C:\\SRC\\A.DWG", t.path, t.replace)) << k.what;
            dos::clear_faults();
            EXPECT_EQ(drives(), before) << k.what << " to " << t.path;
            EXPECT_EQ(dos::open_file_count(), 0) << k.what;
        }
    }
    // Without a fault: a new file, and an agreed replacement, with the source's time.
    EXPECT_TRUE(copy_file_data("C:\\SRC\\A.DWG", "D:\\NEW.DWG"));
    EXPECT_TRUE(copy_file_data("C:\\SRC\\A.DWG", "D:\\A.DWG", true));
    EXPECT_EQ(read_host_text(d + "/NEW.DWG"), data);
    EXPECT_EQ(read_host_text(d + "/A.DWG"), data);
    struct stat from, to;
    ASSERT_EQ(stat((c + "/SRC/A.DWG").c_str(), &from), 0);
    ASSERT_EQ(stat((d + "/A.DWG").c_str(), &to), 0);
    EXPECT_EQ(from.st_mtime / 2, to.st_mtime / 2);  // DOS times count two seconds
    // Never over a file it was not told to replace, and never a temporary left.
    put(d + "/B.DWG", "keep");
    EXPECT_FALSE(copy_file_data("C:\\SRC\\A.DWG", "D:\\B.DWG"));
    EXPECT_EQ(read_host_text(d + "/B.DWG"), "keep");
    EXPECT_EQ(fs::directory_iterator(d) == fs::directory_iterator(), false);
    for (auto& e : fs::directory_iterator(d))
        EXPECT_EQ(e.path().extension().string(), ".DWG") << e.path();
}

TEST_F(FileOps, CopyOneAsksBeforeReplacingAndReportsAFailure) {
    put(c + "/A.DWG", "new");
    put(d + "/A.DWG", "old");
    type({key_of('n')});
    EXPECT_EQ(copy_one("C:\\A.DWG", "D:\\A.DWG", "A.DWG", false), 2);
    EXPECT_NE(last_wait().find("File already exists: A.DWG"), std::string::npos);
    EXPECT_NE(last_wait().find("Overwrite (Y/N):"), std::string::npos);
    EXPECT_EQ(read_host_text(d + "/A.DWG"), "old");
    // Y, but the disk is full: the old file stays whole.
    type({key_of('y'), KEY_ESC});
    dos::set_handle_write_room(1);
    EXPECT_EQ(copy_one("C:\\A.DWG", "D:\\A.DWG", "A.DWG", false), 0);
    dos::clear_faults();
    EXPECT_NE(last_wait().find("Copy Error: Disk full"), std::string::npos);
    EXPECT_EQ(read_host_text(d + "/A.DWG"), "old");
    type({key_of('Y')});
    EXPECT_EQ(copy_one("C:\\A.DWG", "D:\\A.DWG", "A.DWG", false), 1);
    EXPECT_EQ(read_host_text(d + "/A.DWG"), "new");
    put(c + "/A.DWG", "newer");
    EXPECT_EQ(copy_one("C:\\A.DWG", "D:\\A.DWG", "A.DWG", true), 1);  // no question
    EXPECT_EQ(read_host_text(d + "/A.DWG"), "newer");
    EXPECT_TRUE(typing.keys.empty());
}

TEST_F(FileOps, TaggedFilesCopyWithTheOverwriteQuestionAndJoinACataloguedDestination) {
    for (const char* n : {"A", "B", "C", "D"}) put(c + "/" + n + ".DWG", std::string(10, *n));
    put(c + "/SUB/C.DWG", "old C");
    scan();
    // T on A (the cursor moves to B), Down to C, T on C, T on D; ^Copy to C:\SUB asking for
    // each: C exists, N keeps it.
    type({key_of('t'), KEY_DOWN, key_of('t'), key_of('t'), KEY_CTRL_C});
    type_path("C:\\SUB");
    type({key_of('N'), key_of('N')});
    file_level_of_root();
    EXPECT_EQ(catalogue.tagged_count, 3);
    EXPECT_EQ(catalogue.tagged_bytes, 30);
    EXPECT_EQ(read_host_text(c + "/SUB/A.DWG"), std::string(10, 'A'));
    EXPECT_EQ(read_host_text(c + "/SUB/C.DWG"), "old C");
    EXPECT_EQ(read_host_text(c + "/SUB/D.DWG"), std::string(10, 'D'));
    EXPECT_FALSE(fs::exists(c + "/SUB/B.DWG"));
    EXPECT_EQ(names(catalogue.dir_list->next), (Strings{"A.DWG", "C.DWG", "D.DWG"}));
    // Replace all: no question, C replaced; to another drive the same.
    type({KEY_CTRL_C});
    type_path("C:\\SUB");
    type({key_of('Y'), KEY_CTRL_C});
    type_path("D:\\");
    type({key_of('Y')});
    file_level_of_root();
    EXPECT_EQ(read_host_text(c + "/SUB/C.DWG"), std::string(10, 'C'));
    for (const char* n : {"A", "C", "D"})
        EXPECT_EQ(read_host_text(d + "/" + n + ".DWG"), std::string(10, *n));
    // Onto itself: refused, with a key awaited; nothing changes.
    const auto before = drives();
    type({key_of('c'), KEY_ENTER, KEY_ESC});
    file_level_of_root();
    EXPECT_NE(seen_all().find("Can't copy a file"), std::string::npos);
    EXPECT_EQ(drives(), before);
    // A full disk stops a multi-file copy after the first failure, leaving nothing behind.
    type({KEY_CTRL_C});
    type_path("D:\\");
    type({key_of('Y'), KEY_ESC});
    dos::set_handle_write_room(0);
    typing.seen.clear();
    file_level_of_root();
    dos::clear_faults();
    EXPECT_NE(seen_all().find("Copy Error: Disk full"), std::string::npos);
    EXPECT_EQ(drives(), before);
}

TEST_F(FileOps, DeletesRemoveExactlyTheNamedFilesAndCtrlCStopsBetweenFiles) {
    for (const char* n : {"A", "B", "C", "D", "E"}) put(c + "/" + n + ".DWG", "12345");
    put(c + "/A.SLD", "slide");
    scan();
    // D, N: nothing; D, Y: A.DWG goes (A.SLD stays), the cursor on the next file.
    type({key_of('d'), key_of('n'), key_of('d'), key_of('y')});
    file_level_of_root();
    EXPECT_TRUE(fs::exists(c + "/A.SLD"));
    EXPECT_FALSE(fs::exists(c + "/A.DWG"));
    EXPECT_EQ(names(catalogue.dir_list), (Strings{"A.SLD", "B.DWG", "C.DWG", "D.DWG", "E.DWG"}));
    EXPECT_STREQ(files.file_cursor->name, "A");
    // Tag B, C, D (the last is refused by DOS); ^Delete with confirmation: Y to each, the
    // refused one is reported and the rest goes on.
    for (FileEntry* e = next_file(first_file(catalogue.dir_list)); next_file(e); e = next_file(e))
        set_file_tag(*e, true);
    EXPECT_EQ(catalogue.tagged_count, 3);
    ASSERT_EQ(chmod((c + "/D.DWG").c_str(), 0444), 0);
    type({KEY_CTRL_D, key_of('Y'), key_of('y'), key_of('y'), key_of('y'), KEY_ESC});
    file_level_of_root();
    chmod((c + "/D.DWG").c_str(), 0644);
    EXPECT_NE(seen_all().find("Delete Error: Access denied"), std::string::npos);
    EXPECT_EQ(names(catalogue.dir_list), (Strings{"A.SLD", "D.DWG", "E.DWG"}));
    EXPECT_EQ(catalogue.tagged_count, 1);
    EXPECT_EQ(catalogue.tagged_bytes, 5);
    // Without confirmation, Ctrl-C typed ahead stops it after the first file.
    for (FileEntry* e = first_file(catalogue.dir_list); e; e = next_file(e)) set_file_tag(*e, true);
    type({KEY_CTRL_D, key_of('N'), TOGETHER, KEY_CTRL_C, KEY_ESC});
    typing.seen.clear();
    file_level_of_root();
    EXPECT_NE(seen_all().find("Delete cancelled"), std::string::npos);
    EXPECT_FALSE(fs::exists(c + "/A.SLD"));
    EXPECT_TRUE(fs::exists(c + "/D.DWG"));
    EXPECT_TRUE(fs::exists(c + "/E.DWG"));
    EXPECT_EQ(catalogue.tagged_count, 2);
    // A delete DOS refuses through a fault leaves the file; deleting the last files ends the
    // file level with the directory's files cleared.
    dos::inject_fault(dos::Fault::remove);
    type({key_of('d'), key_of('y'), KEY_ESC, key_of('d'), key_of('y'), key_of('d'), key_of('y')});
    file_level_of_root();
    EXPECT_EQ(catalogue.dir_list->files, nullptr);
    EXPECT_TRUE(typing.keys.empty());
    EXPECT_EQ(catalogue.tagged_count, 0);
    EXPECT_EQ(catalogue.tagged_bytes, 0);
}

TEST_F(FileOps, RenamesNeverReplaceAndKeepTheListAndTotalsInStep) {
    put(c + "/A.DWG", "aaa");
    put(c + "/B.DWG", "bbbb");
    scan();
    type({key_of('t'), KEY_UP});  // tag A, back onto it
    // To an existing name: refused, both files whole.
    type({key_of('r')});
    type_text("b.dwg");
    type({KEY_ESC});
    file_level_of_root();
    EXPECT_NE(seen_all().find("Unable to rename:"), std::string::npos);
    EXPECT_EQ(read_host_text(c + "/A.DWG"), "aaa");
    EXPECT_EQ(read_host_text(c + "/B.DWG"), "bbbb");
    // To a new name that sorts after B: the cursor follows it, the tag too.
    type({key_of('r')});
    type_text("c.dwg");
    file_level_of_root();
    EXPECT_EQ(read_host_text(c + "/C.DWG"), "aaa");
    EXPECT_EQ(names(catalogue.dir_list), (Strings{"B.DWG", "C.DWG"}));
    EXPECT_STREQ(files.file_cursor->name, "C");
    EXPECT_EQ(files.file_cursor->tag(), 1);
    EXPECT_EQ(catalogue.tagged_count, 1);
    // To another extension: it leaves the list and the totals.
    type({KEY_DOWN, key_of('r')});
    type_text("c.txt");
    file_level_of_root();
    EXPECT_EQ(read_host_text(c + "/C.TXT"), "aaa");
    EXPECT_EQ(names(catalogue.dir_list), (Strings{"B.DWG"}));
    EXPECT_EQ(catalogue.tagged_count, 0);
    EXPECT_EQ(catalogue.tagged_bytes, 0);
    // A rename DOS refuses changes nothing.
    dos::inject_fault(dos::Fault::rename);
    type({key_of('r')});
    type_text("z.dwg");
    type({KEY_ESC});
    file_level_of_root();
    EXPECT_EQ(names(catalogue.dir_list), (Strings{"B.DWG"}));
    EXPECT_EQ(read_host_text(c + "/B.DWG"), "bbbb");
}

TEST_F(FileOps, DirectoriesAreMadeWithTheirConnectorsAndOnlyEmptyOnesRemoved) {
    put(c + "/FULL/A.DWG", "a");
    fs::create_directories(c + "/EMPTY");
    scan();
    ASSERT_EQ(catalogue.dir_list->next->depth, 1);
    // M on the root: NEW becomes its first child, and D on it removes it again.
    type({key_of('m')});
    type_text("new");
    type({KEY_DOWN, key_of('d'), key_of('y')});
    // Down to FULL and D on it: refused.
    type({KEY_DOWN, KEY_DOWN, key_of('d'), key_of('y'), KEY_ESC});
    directory_level_run();
    EXPECT_TRUE(fs::exists(c + "/FULL/A.DWG"));
    EXPECT_NE(seen_all().find("Unable to delete:"), std::string::npos);
    std::vector<std::string> labels;
    for (const DirEntry* e = catalogue.dir_list; e; e = e->next) labels.push_back(e->label);
    // NEW removed again by the first D (it was empty): the tree is as scanned.
    EXPECT_FALSE(fs::exists(c + "/NEW"));
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(static_cast<uint8_t>(labels[2][0]), CONNECTOR_LAST);  // FULL, the last child
    // Remove EMPTY: FULL keeps its corner; make under FULL; mkdir refused by DOS.
    typing.seen.clear();
    type({KEY_DOWN, key_of('d'), key_of('y'), KEY_DOWN, key_of('m')});
    type_text("deep");
    dos::inject_fault(dos::Fault::mkdir, 1);
    type({key_of('m')});
    type_text("other");
    type({KEY_ESC});
    directory_level_run();
    EXPECT_FALSE(fs::exists(c + "/EMPTY"));
    EXPECT_NE(seen_all().find("Unable to create:"), std::string::npos);
    EXPECT_FALSE(fs::exists(c + "/FULL/OTHER"));
    ASSERT_TRUE(fs::is_directory(c + "/FULL/DEEP"));
    const DirEntry* full = catalogue.dir_list->next;
    ASSERT_NE(full->next, nullptr);
    EXPECT_EQ(static_cast<uint8_t>(full->label[0]), CONNECTOR_LAST);
    EXPECT_EQ(std::string(full->next->label, 8), std::string("  \xC0\xC4"
                                                             "DEEP"));
}

TEST_F(FileOps, RemovingTheLastChildHandsItsCornerToTheSiblingAbove) {
    fs::create_directories(c + "/A/X");
    fs::create_directories(c + "/B");
    scan();
    // \ , A (├), X (│ └), B (└). Remove B: A gets └ and X's │ goes.
    DirEntry* b = catalogue.dir_list->next->next->next;
    int row = 4;
    type({key_of('y')});
    DirEntry* cursor = remove_dir(b, row);
    EXPECT_EQ(row, 3);
    const std::string x = cursor->label;
    EXPECT_EQ(x.substr(0, x.find_last_not_of(' ') + 1), "  \xC0\xC4X");
    const DirEntry* a = catalogue.dir_list->next;
    EXPECT_EQ(static_cast<uint8_t>(a->label[0]), CONNECTOR_LAST);
    EXPECT_EQ(a->next->label[0], ' ');
    EXPECT_EQ(a->next->next, nullptr);
    // Deeper than nine levels below the root nothing is made.
    fs::create_directories(c + "/L1/L2/L3/L4/L5/L6/L7/L8/L9");
    scan();
    DirEntry* deepest = catalogue.dir_list;
    while (deepest->next) deepest = deepest->next;
    ASSERT_EQ(deepest->depth, 9);
    type_text("x");
    type({KEY_ESC});
    make_dir(deepest);
    EXPECT_FALSE(fs::exists(c + "/L1/L2/L3/L4/L5/L6/L7/L8/L9/X"));
    EXPECT_NE(seen_all().find("Unable to create:"), std::string::npos);
}

TEST_F(FileOps, EveryRefusedCallLeavesTheDrivesAsTheyWere) {
    put(c + "/A.DWG", "aaaa");
    put(c + "/EMPTY/.keep", "");
    fs::remove(c + "/EMPTY/.keep");
    put(d + "/A.DWG", "archive copy");
    scan();
    const auto before = drives();
    struct Case {
        const char* what;
        dos::Fault fault;
        long room;
        std::vector<uint16_t> keys;
        bool (*call)();
    };
    const Case cases[] = {
        {"delete", dos::Fault::remove, -1, {KEY_ESC}, [] { return delete_one("A.DWG", false); }},
        {"rename",
         dos::Fault::rename,
         -1,
         {key_of('Z'), KEY_ENTER, KEY_ESC},
         [] {
             FileEntry* e = first_file(catalogue.dir_list);
             return rename_file("A.DWG", e, catalogue.dir_list) != e;
         }},
        {"remove a directory",
         dos::Fault::rmdir,
         -1,
         {key_of('y'), KEY_ESC},
         [] {
             int row = 2;
             DirEntry* empty = catalogue.dir_list->next;
             return remove_dir(empty, row) != empty;
         }},
        {"make a directory",
         dos::Fault::mkdir,
         -1,
         {key_of('N'), KEY_ENTER, KEY_ESC},
         [] {
             make_dir(catalogue.dir_list);
             return catalogue.dir_list->next->depth != 1 || catalogue.dir_list->next->next;
         }},
        {"viewer delete",
         dos::Fault::remove,
         -1,
         {},
         [] { return catalogue_delete_file("A.DWG"); }},
        {"viewer rename",
         dos::Fault::rename,
         -1,
         {},
         [] { return catalogue_rename_file("Z.DWG", "A.DWG"); }},
        {"viewer copy over a file, disk full",
         dos::Fault::count,
         3,
         {key_of('Y'), KEY_ESC},
         [] {
             catalogue_copy_file("D:\\", "A.DWG");
             return false;
         }},
    };
    for (const Case& k : cases) {
        if (k.fault != dos::Fault::count) dos::inject_fault(k.fault);
        dos::set_handle_write_room(k.room);
        typing.keys.insert(typing.keys.end(), k.keys.begin(), k.keys.end());
        try {
            EXPECT_FALSE(k.call()) << k.what;
        } catch (const ScriptUsedUp&) {
            ADD_FAILURE() << k.what << " waited for another key";
        }
        dos::clear_faults();
        EXPECT_EQ(drives(), before) << k.what;
        EXPECT_TRUE(typing.keys.empty()) << k.what;
        typing.keys.clear();
    }
    EXPECT_EQ(names(catalogue.dir_list), (Strings{"A.DWG"}));
}

TEST_F(FileOps, TagsMarkTheVisibleRowsAndCountOnce) {
    for (int i = 0; i < 40; ++i) put(c + "/F" + std::to_string(10 + i) + ".DWG", "123");
    scan();
    draw_command_screen();
    tag_all(first_file(catalogue.dir_list), true);
    EXPECT_EQ(catalogue.tagged_count, 40);
    EXPECT_EQ(catalogue.tagged_bytes, 120);
    for (int row = 2; row <= 18; ++row) EXPECT_EQ(screen_rows()[size_t(row) - 1][38], '\x10');
    EXPECT_EQ(screen_rows()[19][38], ' ');  // below the window nothing is written
    FileEntry& first = *first_file(catalogue.dir_list);
    EXPECT_EQ(tag_file(first, 1, true, true), 1);  // already tagged: nothing changes
    EXPECT_EQ(catalogue.tagged_count, 40);
    EXPECT_EQ(tag_file(first, 1, false, true), 0);
    EXPECT_EQ(screen_rows()[1][38], ' ');
    EXPECT_EQ(catalogue.tagged_count, 39);
    EXPECT_EQ(catalogue.tagged_bytes, 117);
    EXPECT_EQ(cells_of(21, 19, 23), "39   ");
    EXPECT_EQ(cells_of(22, 19, 26), "117     ");
}

TEST_F(FileOps, FilterAndDriveBoxesAskForANewCatalogueOnlyWhenChosen) {
    struct Case {
        uint16_t answer;
        bool filter;
        uint16_t key_after;
        uint8_t filter_after, drive_after;
    };
    const Case cases[] = {
        {key_of('3'), true, 0, 2, 3},  // the same filter builds the catalogue again too
        {key_of('1'), true, 0, 0, 3},  {key_of('x'), true, KEY_ENTER, 0, 3},
        {key_of('d'), false, 0, 0, 4}, {KEY_ESC, false, KEY_ENTER, 0, 4},
    };
    config_state.device.file_filter = 2;
    draw_command_screen();
    for (const Case& k : cases) {
        uint16_t key = KEY_ENTER;
        type({k.answer});
        if (k.filter)
            choose_filter(key);
        else
            choose_drive(key);
        EXPECT_EQ(key, k.key_after);
        EXPECT_EQ(config_state.device.file_filter, k.filter_after);
        EXPECT_EQ(shell.current_drive, k.drive_after);
    }
    // A drive without a root: refused with the message, the drive stays.
    uint16_t key = KEY_ENTER;
    type({key_of('q'), KEY_ESC});
    choose_drive(key);
    EXPECT_EQ(key, KEY_ENTER);
    EXPECT_NE(last_wait().find("Invalid drive specified"), std::string::npos);
    EXPECT_EQ(shell.current_drive, 4);
}

TEST_F(FileOps, FileManagementOffRefusesEveryCommand) {
    put(c + "/A.DWG", "a");
    scan();
    catalogue.file_management = 0;
    type({key_of('c'), KEY_ESC, key_of('d'), KEY_ESC, key_of('r'), KEY_ESC});
    const auto before = drives();
    file_level_of_root();
    EXPECT_EQ(drives(), before);
    EXPECT_NE(seen_all().find("File management functions"), std::string::npos);
    EXPECT_TRUE(typing.keys.empty());
}

}  // namespace
}  // namespace virda::test
