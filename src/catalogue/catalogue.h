#pragma once
// The catalogue: the directories a disk scan met, in the order it met them, and for each
// directory a threaded binary tree of its drawing (.DWG) and slide (.SLD) files. Every screen
// of the file manager is drawn from it, the file operations keep it in step with the disk,
// and the viewer asks it for the next and previous file of a directory.
//
// Records are allocated one at a time and never move: a FileEntry held elsewhere (the file
// list's top and cursor, the viewer's) stays valid until that entry itself is removed.
#include <cstdint>

#include "platform/dos.h"

namespace virda {

constexpr int DIR_LABEL_WIDTH = 30;  // without the NUL
constexpr int MAX_DIR_DEPTH = 9;     // deepest directory catalogued below the root
constexpr int FILE_NAME_SIZE = 9;    // 8 characters and the NUL
constexpr int FULL_PATH_SIZE = 96;   // drive, colon, current_path, "\" and NAME.EXT

// Tree connectors in the labels (code page 437).
inline constexpr uint8_t CONNECTOR_VERTICAL = 0xB3, CONNECTOR_LAST = 0xC0, CONNECTOR_BRANCH = 0xC3,
                         CONNECTOR_HORIZONTAL = 0xC4;

enum SortKey : uint8_t { SORT_NAME = 0, SORT_SIZE = 1, SORT_DATE = 2 };

// FileEntry::flags
inline constexpr uint8_t FILE_IS_SLIDE = 0x01;
inline constexpr uint8_t FILE_TAG_MASK = 0x3E;  // bits 1-5, a 5-bit number
inline constexpr uint8_t FILE_LEFT_IS_THREAD = 0x40;
inline constexpr uint8_t FILE_RIGHT_IS_THREAD = 0x80;

struct FileEntry {
    // A thread (its bit set) points at the in-order neighbour instead of a child.
    FileEntry* left = nullptr;
    FileEntry* right = nullptr;
    int32_t size = 0;
    uint16_t date = 0;  // DOS packed
    uint16_t time = 0;
    char name[FILE_NAME_SIZE] = {};  // base name, upper case as DOS returns it
    uint8_t flags = 0;

    bool is_slide() const { return flags & FILE_IS_SLIDE; }
    int tag() const { return (flags & FILE_TAG_MASK) >> 1; }
    void set_tag(int t) {
        flags = static_cast<uint8_t>((flags & ~FILE_TAG_MASK) | ((t << 1) & FILE_TAG_MASK));
    }
    bool left_is_thread() const { return flags & FILE_LEFT_IS_THREAD; }
    bool right_is_thread() const { return flags & FILE_RIGHT_IS_THREAD; }
};

struct DirEntry {
    // The directory's line of the tree: connectors in columns 0 to 2*depth-1, its name from
    // column 2*depth, blank-filled.
    char label[DIR_LABEL_WIDTH + 1] = {};
    uint8_t depth = 0;
    uint8_t sort_key = SORT_NAME;  // the key the file tree is ordered by
    DirEntry* next = nullptr;
    DirEntry* prev = nullptr;
    FileEntry* files = nullptr;      // root of the file tree
    FileEntry* last_file = nullptr;  // greatest key; valid while files is set
};

struct CatalogueState {
    DirEntry* dir_list = nullptr;     // the root, head of the list
    DirEntry* scan_tail = nullptr;    // appended last; outside a scan, the cursor's entry
    DirEntry* current_dir = nullptr;  // the directory the operations act on
    uint8_t scan_depth = 0;
    uint16_t tagged_count = 0;
    int32_t tagged_bytes = 0;
    // Settings the scan follows (from the configuration, set before each scan): only the
    // directories while many_drawings is set; file_filter 0 drawings, 1 slides, 2 both.
    uint8_t many_drawings = 0;
    uint8_t file_filter = 0;
    uint8_t file_management = 1;  // copy, delete, rename and the directory commands allowed
    // Ctrl-C was found between two files of a multi-file copy or delete.
    bool cancel_requested = false;
    // Installed from above: the viewer closes its open file before the file is deleted and
    // opens it again when the delete is refused (false: it could not); the file level that
    // started the viewer lets its top and cursor entries follow the viewer's changes.
    void (*close_viewed_file)() = nullptr;
    bool (*reopen_viewed_file)() = nullptr;
    FileEntry** level_top = nullptr;
    FileEntry** level_cursor = nullptr;
    // The path of the root directory when the catalogue starts at a directory of its drive
    // (named on the command line, or the directory of a drawing viewed directly), such as
    // "\DWG\ACAD"; empty for a whole drive.
    char root_path[81] = {};
    // Directories the scan met but left out: deeper than MAX_DIR_DEPTH, or whose path would
    // not fit current_path.
    int skipped_dirs = 0;
};

extern CatalogueState catalogue;
// Frees the catalogue and puts the record back to its start.
void reset_catalogue();

// ---- Building -------------------------------------------------------------------------

// A fresh root ("\" and blanks, depth 0) as dir_list, scan_tail and current_dir.
void create_root();
// Scans path ("C:" for the root of drive C, or "C:\ACAD"); its entry is scan_tail on entry.
// Subdirectories are scanned too unless no_recursion; directories deeper than MAX_DIR_DEPTH
// or with a path longer than current_path holds are left out (counted in skipped_dirs).
void scan_directory(const char* path, bool no_recursion);
// New entry after scan_tail, which becomes scan_tail and current_dir. Null (nothing
// appended) when depth exceeds MAX_DIR_DEPTH.
DirEntry* append_dir(const char* name, int depth);
// The connectors of every label, after a whole scan.
void draw_tree_connectors();
// Offers one directory-search result to dir's tree: the entry now holding it, or null when
// the file is not a drawing or slide that the settings admit.
FileEntry* add_file(const dos::FindData& found, DirEntry* dir);
// Releases every record.
void free_catalogue();
// Releases one directory's files (many-drawings mode, leaving its file level).
void free_dir_files(DirEntry* dir);

// ---- File trees -----------------------------------------------------------------------

// Inserts entry by key: the entry now in the tree (entry, or an existing entry of the same
// name and type that took over entry's size, date and time; entry is then freed).
FileEntry* insert_file(DirEntry* dir, FileEntry* entry, SortKey key);
// Unlinks and frees entry; only its own record changes hands. Returns the entry to show in
// its place: the next file, else the previous one, else null (files is then cleared).
FileEntry* remove_file(FileEntry* entry, DirEntry* dir);
FileEntry* first_file(const DirEntry* dir);
FileEntry* last_file_of(const DirEntry* dir);
FileEntry* next_file(const FileEntry* entry);
FileEntry* prev_file(const FileEntry* entry);
// Rebuilds dir's tree in another order; equal keys keep their present order.
void resort_files(DirEntry* dir, SortKey key);
// The order of two entries by key: negative, 0 or positive. By name a drawing comes before
// a slide of the same name.
int compare_files(const FileEntry& a, const FileEntry& b, SortKey key);

// ---- Names and paths -------------------------------------------------------------------

// NAME.EXT in the tree of current_dir (the extension's last letter: G a drawing).
FileEntry* find_file(const char* file_name);
// The next (forward) or previous file of the directory dir_path ("C:\ACAD") after
// file_name, written as NAME.DWG or NAME.SLD into out (13 characters); false when there is
// none (out unchanged).
bool neighbour_file(const char* file_name, bool forward, const char* dir_path, char* out);
// The entry whose path is path ("C:\ACAD" or "C:\ACAD\"), on current_drive only.
DirEntry* find_dir_by_path(const char* path);
// current_path = the path of dir.
void build_dir_path(const DirEntry* dir);
// Drive letter, ":", current_path and, with with_name, "\" (not after a bare "\") and
// file_name; buffer holds FULL_PATH_SIZE.
void make_full_path(char* buffer, const char* file_name, bool with_name);
// NAME.DWG or NAME.SLD of entry (13 characters).
void file_name_of(const FileEntry& entry, char* out);
// The directory's own name: label from column 2*depth up to the first blank.
void dir_name_of(const DirEntry& dir, char* out, int size);

// ---- Indexed access (the graphical lists of the viewer) ---------------------------------

// The index-th file (from 0, in order) of current_dir into buffer (15 characters): its name
// blank-padded to 14 with "DWG"/"SLD" at offset 10 (with_type), or NAME.EXT otherwise.
bool file_label(int index, char* buffer, bool with_type);
// Whether scan_tail's directory has a file at index.
bool has_file(int index);
// The index-th DirEntry's label (31 characters).
bool dir_label(int index, char* buffer);
void select_dir_index(int index);
// count = entries before scan_tail; first_on_page = count rounded down to a multiple of 6;
// selected = 0.
void dir_page(int& first_on_page, int& selected, int& count);

}  // namespace virda
