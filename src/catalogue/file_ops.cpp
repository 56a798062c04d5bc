// File operations on the disk, each keeping the catalogue and the tag totals in step.
#include "catalogue/file_ops.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "services/line_editor.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "services/text_boxes.h"

namespace virda {

namespace {

constexpr int WIDE_BOX = 72, NARROW_BOX = 32, BOX_HEIGHT = 4;
constexpr unsigned COPY_BUFFER_SIZE = 32767;
constexpr int MAX_PATH_TYPED = 63;
constexpr int MAX_NAME_TYPED = 12;
constexpr int TEMP_ATTEMPTS = 64;

// The directory part of a DOS path, with its last "\" ("C:\ACAD\" of "C:\ACAD\X.DWG").
void directory_of(const char* path, char* out, size_t size) {
    std::snprintf(out, size, "%s", path);
    char* slash = std::strrchr(out, '\\');
    // With no "\" the cut falls after the colon, so "C:X.DWG" gives "C:"; with neither, the result
    // is empty and a name appended to it is relative to the current directory.
    if (!slash) slash = std::strchr(out, ':');
    if (slash)
        slash[1] = '\0';
    else
        out[0] = '\0';
}

bool exists(const char* path) {
    uint8_t attributes;
    return dos::get_attributes(path, &attributes) == dos::OK;
}

// A fresh name in the destination's directory; created there so nothing else can have it.
int create_fresh_beside(const char* destination, char* temp, size_t size) {
    static unsigned counter = 0;
    char dir[FULL_PATH_SIZE];
    directory_of(destination, dir, sizeof dir);
    for (int i = 0; i < TEMP_ATTEMPTS; ++i) {
        // The counter runs on from call to call and the mask keeps it to three hex digits, so the
        // base name stays at 8 characters: VIRDA000, VIRDA001, up to VIRDAFFF, then VIRDA000
        // again.
        std::snprintf(temp, size, "%sVIRDA%03X.$$$", dir, (counter++) & 0xFFF);
        int handle;
        const int err = dos::create_new(temp, &handle);
        if (err == dos::OK) return handle;
        // Only a name already taken leads to another try; any other error ends the search at once.
        if (err != dos::ERR_FILE_EXISTS) return -1;
    }
    return -1;
}

void await_key_without_cursor() {
    set_text_cursor(0);
    // Keys typed before the box appeared are dropped, or one of them would dismiss it unread.
    flush_keyboard();
    bios::read_key();
}

void refusal_box(const char* line1, const char* name) {
    open_box(8, line1, 11, name, BOX_HEIGHT, NARROW_BOX);
    await_key_without_cursor();
    close_box(NARROW_BOX, BOX_HEIGHT);
}

// One key for a Y/N question already on the screen: true for Y.
bool answer_yes() {
    flush_keyboard();
    // The low byte is the character, the high byte the scan code. Every key but Y counts as no.
    const int ch = bios::read_key() & 0xFF;
    return ch == 'Y' || ch == 'y';
}

}  // namespace

bool file_management_allowed() {
    if (catalogue.file_management) return true;
    message_pair("File management functions", "are disabled");
    return false;
}

// On true, destination ends in "\", ready for a file name to be appended. Its buffer must hold
// MAX_PATH_TYPED characters, the added "\" and the NUL: 65 in all.
bool ask_destination(char* destination, const char* title, const char* shown_name) {
    char line1[80];
    std::snprintf(line1, sizeof line1, "%s %s", title, shown_name);
    open_box(3, line1, 5, "To:", BOX_HEIGHT, WIDE_BOX);
    const int typed = input_line(destination, MAX_PATH_TYPED, 3, 9, true, true);
    close_box(WIDE_BOX, BOX_HEIGHT);
    if (typed == 0) return false;
    // Drives count from 1 for A, so 'C' gives 3. The comparison comes before the "\" is added,
    // because current_path ends in one only for the root.
    const bool same_drive = destination[0] - 'A' + 1 == shell.current_drive;
    if (same_drive && std::strcmp(destination + 2, shell.current_path) == 0) {
        open_box(29, "Can't copy a file", 32, "onto itself.", BOX_HEIGHT, WIDE_BOX);
        await_key_without_cursor();
        close_box(WIDE_BOX, BOX_HEIGHT);
        return false;
    }
    // "C:\" is 3 characters long and already ends in "\"; "C:\ACAD" is longer and becomes
    // "C:\ACAD\".
    if (std::strlen(destination) > 3) std::strcat(destination, "\\");
    return true;
}

// The data goes to a temporary file beside the destination, which takes the destination's name
// only when everything is written and closed. Until then an existing destination keeps its old
// contents, so a failed read or write does not damage it.
bool copy_file_data(const char* source_path, const char* destination_path, bool replace) {
    // Readers may share the source; nobody may write it while it is copied.
    int source;
    if (dos::open(source_path, dos::ACCESS_READ | dos::SHARE_DENY_WRITE, &source) != dos::OK)
        return false;
    char temp[FULL_PATH_SIZE + 16];
    const int copy = create_fresh_beside(destination_path, temp, sizeof temp);
    if (copy < 0) {
        dos::close(source);
        return false;
    }
    uint8_t* buffer = new (std::nothrow) uint8_t[COPY_BUFFER_SIZE];
    if (!buffer) fatal_out_of_memory();
    bool ok = true;
    // Ends on the first read that returns no bytes: a file of 70000 bytes is read as 32767, 32767,
    // 4466 and 0. An empty file leaves the loop at once and is still a good copy.
    for (;;) {
        unsigned got = 0, put = 0;
        if (dos::read(source, buffer, COPY_BUFFER_SIZE, &got) != dos::OK) {
            ok = false;
            break;
        }
        if (got == 0) break;
        // On a full disk DOS can report success and yet write fewer bytes than asked, so the count
        // is checked as well.
        if (dos::write(copy, buffer, got, &put) != dos::OK || put < got) {
            ok = false;
            break;
        }
    }
    delete[] buffer;
    uint16_t date, time;
    // This follows the last write, since writing would stamp the copy with the present time.
    // Failing to carry the stamp over does not fail the copy.
    if (ok && dos::get_file_time(source, &date, &time) == dos::OK)
        dos::set_file_time(copy, date, time);
    // Both handles are closed whatever happened above, and before the copy is renamed. A failed
    // close counts as a failed copy.
    if (dos::close(source) != dos::OK) ok = false;
    if (dos::close(copy) != dos::OK) ok = false;
    if (ok) {
        const int placed =
            replace ? dos::replace(temp, destination_path) : dos::rename(temp, destination_path);
        ok = placed == dos::OK;
    }
    // A refused rename or replace ends here too, so the temporary file is removed after every kind
    // of failure past its creation.
    if (!ok) dos::remove(temp);
    return ok;
}

// Returns 1 when copied, 2 when the user declined to overwrite and 0 on an error, which has then
// been reported. The catalogue is left as it was.
int copy_one(const char* source_path, const char* destination_path, const char* shown_name,
             bool replace_all) {
    const bool there = exists(destination_path);
    if (there && !replace_all) {
        char line1[80];
        std::snprintf(line1, sizeof line1, "File already exists: %s", shown_name);
        open_box(21, line1, 25, "Overwrite (Y/N):", BOX_HEIGHT, WIDE_BOX);
        con::gotoxy(41, 3);
        const bool yes = answer_yes();
        close_box(WIDE_BOX, BOX_HEIGHT);
        if (!yes) return 2;
    }
    if (!copy_file_data(source_path, destination_path, there)) {
        beep();
        message_pair("Copy Error: Disk full", "or access denied");
        return 0;
    }
    return 1;
}

// Works on the disk alone, in the directory of current_path: the file's entry and the tag totals
// are not changed here. False stands both for a no and for a refused delete.
bool delete_one(const char* file_name, bool confirm) {
    if (confirm) {
        char line1[40];
        std::snprintf(line1, sizeof line1, "Delete: %s", file_name);
        open_box(6, line1, 9, "Y/N:", BOX_HEIGHT, NARROW_BOX);
        con::gotoxy(14, 3);
        const bool yes = answer_yes();
        close_box(NARROW_BOX, BOX_HEIGHT);
        if (!yes) return false;
    }
    char path[FULL_PATH_SIZE];
    make_full_path(path, file_name, true);
    if (dos::remove(path) != dos::OK) {
        beep();
        message_pair("Delete Error: Access denied", file_name);
        return false;
    }
    return true;
}

// Returns the entry the cursor should be on: entry itself when it stays, the one before it when it
// is gone.
DirEntry* remove_dir(DirEntry* entry, int& dir_row) {
    char name[DIR_LABEL_WIDTH + 1];
    dir_name_of(*entry, name, sizeof name);
    char line1[48];
    std::snprintf(line1, sizeof line1, "Delete: %s", name);
    open_box(6, line1, 9, "Y/N:", BOX_HEIGHT, NARROW_BOX);
    con::gotoxy(14, 3);
    const bool yes = answer_yes();
    if (!yes) {
        close_box(NARROW_BOX, BOX_HEIGHT);
        return entry;
    }
    // From here on current_path names the directory to be removed, so both ways out below rebuild
    // it from current_dir.
    build_dir_path(entry);
    char path[FULL_PATH_SIZE];
    make_full_path(path, "", false);
    // DOS keeps a drive's current directory from going: step out to the root meanwhile.
    const int saved_drive = dos::get_drive();
    char saved_dir[80];
    const bool had_dir = dos::getcwd(saved_dir, sizeof saved_dir) != nullptr;
    char root[4] = {path[0], ':', '\\', '\0'};
    char drive_dir[80];
    // DOS keeps a current directory for each drive. The one on path's drive is saved separately,
    // since the program may be working on another drive.
    const bool had_drive_dir = dos::getcurdir(path[0] - 'A' + 1, drive_dir) == dos::OK;
    dos::chdir(root);
    // The depth test protects the root, and it also ensures that entry has a predecessor for the
    // unlinking below.
    const bool removed = entry->depth > 0 && dos::rmdir(path) == dos::OK;
    if (had_drive_dir) {
        char back[84];
        // The "\" is put back in front because DOS returns the directory without it. If that
        // directory was the one just removed, it cannot be entered again and the drive stays at
        // its root.
        std::snprintf(back, sizeof back, "%c:\\%s", path[0], drive_dir);
        dos::chdir(back);
    }
    dos::set_drive(saved_drive);
    if (had_dir) dos::chdir(saved_dir);
    close_box(NARROW_BOX, BOX_HEIGHT);
    if (!removed) {
        refusal_box("Unable to delete:", name);
        build_dir_path(catalogue.current_dir);
        return entry;
    }
    // The tree's connectors: a removed last child hands its corner to the sibling above.
    const int d = entry->depth;
    if (static_cast<uint8_t>(entry->label[2 * d - 2]) == CONNECTOR_LAST) {
        // Column 2*d-2 holds the connectors of depth d. Going up, deeper entries lie under the
        // sibling above, and the line through them no longer leads anywhere, so it is blanked
        // until that sibling takes the corner. Meeting a shallower entry means there is no such
        // sibling.
        for (DirEntry* e = entry->prev; e && e->depth >= d; e = e->prev) {
            if (e->depth == d) {
                e->label[2 * d - 2] = static_cast<char>(CONNECTOR_LAST);
                break;
            }
            e->label[2 * d - 2] = ' ';
        }
    }
    DirEntry* cursor = entry->prev;
    cursor->next = entry->next;
    if (entry->next) entry->next->prev = cursor;
    if (dir_row > 1) --dir_row;
    // Both pointers are moved off entry before it is freed.
    if (catalogue.current_dir == entry) catalogue.current_dir = cursor;
    if (catalogue.scan_tail == entry) catalogue.scan_tail = cursor;
    // DirEntry has no destructor to release its file tree, so the files go first.
    free_dir_files(entry);
    delete entry;
    build_dir_path(catalogue.current_dir);
    return cursor;
}

void make_dir(DirEntry* parent) {
    char parent_name[DIR_LABEL_WIDTH + 1];
    dir_name_of(*parent, parent_name, sizeof parent_name);
    char line1[48];
    std::snprintf(line1, sizeof line1, "Parent dir: %s", parent_name);
    open_box(5, line1, 5, "New subdir:", BOX_HEIGHT, NARROW_BOX);
    char name[MAX_NAME_TYPED + 1];
    const int typed = input_line(name, MAX_NAME_TYPED, 3, 17, false, true);
    close_box(NARROW_BOX, BOX_HEIGHT);
    if (typed == 0) return;
    build_dir_path(parent);
    char path[FULL_PATH_SIZE + 16];
    make_full_path(path, name, true);
    // mkdir is tried only when the entry can be catalogued: a parent at depth 8 gives a child at
    // 9, the deepest allowed, and there a name of 12 characters fills the label exactly, 18 + 12 =
    // 30.
    const bool fits = parent->depth <= MAX_DIR_DEPTH - 1 && std::strlen(path) < 64 &&
                      2 * (parent->depth + 1) + std::strlen(name) <= DIR_LABEL_WIDTH;
    if (!fits || dos::mkdir(path) != dos::OK) {
        build_dir_path(catalogue.current_dir);
        refusal_box("Unable to create:", name);
        return;
    }
    DirEntry* e = new (std::nothrow) DirEntry;
    if (!e) fatal_out_of_memory();
    const int p = parent->depth;
    std::memset(e->label, ' ', DIR_LABEL_WIDTH);
    // A branch or vertical in the parent's label means more entries follow at that level, so the
    // line runs on past the new directory; a corner or blank leaves a blank. A parent at depth 1
    // with a branch gives the child a vertical in column 0, then its own connector in column 2.
    for (int k = 0; k < p; ++k) {
        const uint8_t above = static_cast<uint8_t>(parent->label[2 * k]);
        if (above == CONNECTOR_BRANCH || above == CONNECTOR_VERTICAL)
            e->label[2 * k] = static_cast<char>(CONNECTOR_VERTICAL);
    }
    // The list is in tree order, so an existing child of parent stands right after it. The new
    // directory goes in front of that child and gets a branch; with no child there it is the last
    // one and gets the corner.
    const bool sibling_follows = parent->next && parent->next->depth == p + 1;
    e->label[2 * p] = static_cast<char>(sibling_follows ? CONNECTOR_BRANCH : CONNECTOR_LAST);
    e->label[2 * p + 1] = static_cast<char>(CONNECTOR_HORIZONTAL);
    std::memcpy(e->label + 2 * (p + 1), name, std::strlen(name));
    e->depth = static_cast<uint8_t>(p + 1);
    e->sort_key = SORT_NAME;
    e->prev = parent;
    e->next = parent->next;
    if (parent->next) parent->next->prev = e;
    parent->next = e;
    // The operations go on acting on the directory under the cursor, not on the new one.
    build_dir_path(catalogue.current_dir);
}

// The totals move only when the tag really changes, so tagging a 5000-byte file twice adds 5000
// once. The size must stay the same while the entry is tagged, or untagging would subtract a
// different amount.
void set_file_tag(FileEntry& entry, bool on) {
    if (on && entry.tag() == 0) {
        entry.set_tag(1);
        ++catalogue.tagged_count;
        catalogue.tagged_bytes += entry.size;
    } else if (!on && entry.tag() != 0) {
        entry.set_tag(0);
        --catalogue.tagged_count;
        catalogue.tagged_bytes -= entry.size;
    }
}

// The name is part of the sort key, so the file is inserted again under its new name and the old
// entry is removed. old_entry is freed unless the names are equal; callers must go on with the
// returned entry, which can be null.
FileEntry* rename_entry(FileEntry* old_entry, const char* new_name, DirEntry* dir) {
    char old_name[13];
    file_name_of(*old_entry, old_name);
    if (std::strcmp(old_name, new_name) == 0) return old_entry;
    dos::FindData found{};
    // A made-up search result lets add_file judge the new extension just as it does during a scan.
    std::snprintf(found.name, sizeof found.name, "%s", new_name);
    found.size = static_cast<uint32_t>(old_entry->size);
    found.date = old_entry->date;
    found.time = old_entry->time;
    // The list being looked at keeps the renamed file, in the mode that lists one directory
    // at a time too.
    const uint8_t many = catalogue.many_drawings;
    catalogue.many_drawings = 0;
    FileEntry* renamed = add_file(found, dir);
    catalogue.many_drawings = many;
    if (renamed) {
        // The tag number moves across directly, without set_file_tag: the size is the same, so the
        // totals already count this file.
        renamed->set_tag(old_entry->tag());
        old_entry->set_tag(0);
    } else {
        // The new name is not one the settings admit, so the file leaves the catalogue and its
        // share of the totals must go while its size can still be read.
        set_file_tag(*old_entry, false);
    }
    FileEntry* replacement = remove_file(old_entry, dir);
    return renamed ? renamed : replacement;
}

// Takes every waiting key out of the buffer up to Ctrl-C; other keys are lost. With no key waiting
// it returns at once, so it can be called between two files without holding up the work.
bool check_cancel() {
    uint16_t code = 0;
    while (bios::key_waiting(&code)) {
        bios::read_key();
        if (code == bios::KEY_CTRL_C) {
            catalogue.cancel_requested = true;
            flush_keyboard();
            return true;
        }
    }
    return false;
}

bool catalogue_delete_file(const char* file_name) {
    char path[FULL_PATH_SIZE];
    make_full_path(path, file_name, true);
    // The viewer must let go of its file before DOS is asked to delete it.
    if (catalogue.close_viewed_file) catalogue.close_viewed_file();
    if (dos::remove(path) != dos::OK) {
        // The viewer says so itself when its file cannot be opened again.
        if (catalogue.reopen_viewed_file) catalogue.reopen_viewed_file();
        return false;
    }
    FileEntry* e = find_file(file_name);
    if (e) {
        // Untagging comes before remove_file, which frees the entry and the size that the totals
        // need.
        set_file_tag(*e, false);
        FileEntry* replacement = remove_file(e, catalogue.current_dir);
        // The file level may have its top or cursor on the removed entry; each is moved only if it
        // was, and becomes null when the directory has no files left.
        if (catalogue.level_top && *catalogue.level_top == e) *catalogue.level_top = replacement;
        if (catalogue.level_cursor && *catalogue.level_cursor == e)
            *catalogue.level_cursor = replacement;
    }
    return true;
}

void catalogue_copy_file(const char* destination_dir, const char* file_name) {
    char here[FULL_PATH_SIZE];
    make_full_path(here, "", false);
    // Both paths are in the form without a closing "\", except for a root such as "C:\", so a
    // plain comparison is enough.
    if (std::strcmp(destination_dir, here) == 0) {
        message_pair("Can't copy a file", "onto itself");
        return;
    }
    char dir[FULL_PATH_SIZE];
    std::snprintf(dir, sizeof dir, "%s%s", destination_dir,
                  std::strlen(destination_dir) > 3 ? "\\" : "");
    // Null when the destination is not in the catalogue, for example on another drive; the copy is
    // then made on disk only.
    DirEntry* target = find_dir_by_path(dir);
    char destination[FULL_PATH_SIZE + 16];
    std::snprintf(destination, sizeof destination, "%s%s", dir, file_name);
    const bool there = exists(destination);
    if (there && message_pair("File already exists.", "Overwrite? (Y/N)") != 'Y') return;
    char source[FULL_PATH_SIZE];
    make_full_path(source, file_name, true);
    if (!copy_file_data(source, destination, there)) {
        // The destination is as it was: nothing to delete.
        beep();
        message_pair("Error: Disk full or", "access denied");
        return;
    }
    const FileEntry* e = find_file(file_name);
    // The copy has the source's size and normally its stamp, so the new entry is filled from the
    // source's entry without asking the disk. When target already lists the name, add_file updates
    // that entry.
    if (target && e) {
        dos::FindData found{};
        std::snprintf(found.name, sizeof found.name, "%s", file_name);
        found.size = static_cast<uint32_t>(e->size);
        found.date = e->date;
        found.time = e->time;
        add_file(found, target);
    }
}

bool catalogue_rename_file(const char* new_name, const char* old_name) {
    char from[FULL_PATH_SIZE], to[FULL_PATH_SIZE];
    make_full_path(from, old_name, true);
    make_full_path(to, new_name, true);
    // The disk comes first: if DOS refuses, the catalogue still matches it.
    if (dos::rename(from, to) != dos::OK) return false;
    FileEntry* e = find_file(old_name);
    if (e) {
        // Noted beforehand, because rename_entry can free e.
        const bool top = catalogue.level_top && *catalogue.level_top == e;
        const bool cursor = catalogue.level_cursor && *catalogue.level_cursor == e;
        FileEntry* now = rename_entry(e, new_name, catalogue.current_dir);
        if (top) *catalogue.level_top = now;
        if (cursor) *catalogue.level_cursor = now;
    }
    return true;
}

}  // namespace virda
