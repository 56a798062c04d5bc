// Indexed access to the catalogue for the six-row graphical lists (the viewer's directory
// tree box): the n-th directory, the n-th file of the current directory.
#include <cstdio>
#include <cstring>

#include "catalogue/catalogue.h"

namespace virda {

namespace {

DirEntry* dir_at(int index) {
    DirEntry* d = catalogue.dir_list;
    for (int i = 0; d && i < index; ++i) d = d->next;
    // A negative index skips the loop and leaves d at the head, so it is refused here; an index
    // past the end has already run d to null.
    return index < 0 ? nullptr : d;
}

FileEntry* file_at(const DirEntry* dir, int index) {
    if (index < 0) return nullptr;
    FileEntry* e = first_file(dir);
    for (int i = 0; e && i < index; ++i) e = next_file(e);
    return e;
}

}  // namespace

bool file_label(int index, char* buffer, bool with_type) {
    const FileEntry* e = file_at(catalogue.current_dir, index);
    if (!e) return false;
    if (with_type) {
        std::snprintf(buffer, 15, "%-14s", e->name);
        // At most 8 of the 14 columns hold the name, so the type lands on blanks: PLAN gives
        // "PLAN", six blanks, "DWG" and a last blank.
        std::memcpy(buffer + 10, e->is_slide() ? "SLD" : "DWG", 3);
    } else {
        file_name_of(*e, buffer);
    }
    return true;
}

bool has_file(int index) {
    return file_at(catalogue.scan_tail, index) != nullptr;
}

bool dir_label(int index, char* buffer) {
    const DirEntry* d = dir_at(index);
    if (!d) return false;
    std::memcpy(buffer, d->label, DIR_LABEL_WIDTH + 1);
    return true;
}

void select_dir_index(int index) {
    // An index outside the list leaves current_dir as it was; current_path is not rebuilt here.
    if (DirEntry* d = dir_at(index)) catalogue.current_dir = d;
}

void dir_page(int& first_on_page, int& selected, int& count) {
    count = 0;
    for (const DirEntry* d = catalogue.dir_list; d && d != catalogue.scan_tail; d = d->next)
        ++count;
    // With 14 entries before scan_tail this gives 14 - 2 = 12, the start of the third page.
    first_on_page = count - count % 6;
    selected = 0;
}

}  // namespace virda
