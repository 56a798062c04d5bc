// Building the catalogue: the root, the recursive scan of a disk, the tree connectors of
// the labels, the files offered by the directory search, and freeing it all.
#include <cstdio>
#include <cstring>
#include <new>

#include "catalogue/catalogue.h"
#include "services/messages.h"
#include "services/shell_state.h"

namespace virda {

CatalogueState catalogue;

namespace {

constexpr uint8_t FILE_ATTRIBUTES = dos::ATTR_HIDDEN | dos::ATTR_SYSTEM;
constexpr uint8_t SCAN_ATTRIBUTES = FILE_ATTRIBUTES | dos::ATTR_DIRECTORY;
// "C:" and a path that current_path (80 characters) can hold.
constexpr size_t SCAN_PATH_SIZE = 2 + CURRENT_PATH_SIZE;

// Whether drawings (or slides) are catalogued now: not in many-drawings mode, and only the
// types the file filter lets through.
bool takes_files(bool slide) {
    if (catalogue.many_drawings) return false;
    return !((catalogue.file_filter == 0 && slide) || (catalogue.file_filter == 1 && !slide));
}

DirEntry* new_dir() {
    DirEntry* d = new (std::nothrow) DirEntry;
    if (!d) fatal_out_of_memory();
    std::memset(d->label, ' ', DIR_LABEL_WIDTH);
    d->label[DIR_LABEL_WIDTH] = '\0';
    return d;
}

}  // namespace

void reset_catalogue() {
    free_catalogue();
    catalogue = CatalogueState{};
}

void create_root() {
    DirEntry* root = new_dir();
    root->label[0] = '\\';
    catalogue.dir_list = catalogue.scan_tail = catalogue.current_dir = root;
    catalogue.scan_depth = 0;
}

DirEntry* append_dir(const char* name, int depth) {
    if (depth > MAX_DIR_DEPTH) return nullptr;
    DirEntry* d = new_dir();
    const size_t at = static_cast<size_t>(2 * depth);
    size_t n = std::strlen(name);
    if (n > DIR_LABEL_WIDTH - at) n = DIR_LABEL_WIDTH - at;
    std::memcpy(d->label + at, name, n);
    d->depth = static_cast<uint8_t>(depth);
    d->prev = catalogue.scan_tail;
    if (catalogue.scan_tail) catalogue.scan_tail->next = d;
    catalogue.scan_tail = catalogue.current_dir = d;
    return d;
}

namespace {

// A level is searched for the drawings, the slides and the directories, each search asking
// only for what the catalogue takes: one search of "*.*" would have the size and date of
// every other file looked up on the host, most of a large tree's entries, for nothing. The
// three return the entries "*.*" does, in its order; the catalogue comes out the same, as
// file trees are ordered by name and directories by the order of their search.
void scan_level(const char* path, bool no_recursion) {
    DirEntry* const here = catalogue.scan_tail;
    char pattern[SCAN_PATH_SIZE + 8];
    dos::FindData found;
    // Any error other than the end of the search (a directory that cannot be read) simply
    // ends this directory's search.
    for (const char* files : {"*.DWG", "*.SLD"}) {
        if (!here) break;
        if (!takes_files(files[2] == 'S')) continue;  // add_file would take none of them
        if (std::snprintf(pattern, sizeof pattern, "%s/%s", path, files) >=
            static_cast<int>(sizeof pattern))
            return;
        for (int rc = dos::findfirst(pattern, FILE_ATTRIBUTES, &found); rc == 0;
             rc = dos::findnext(&found))
            add_file(found, here);
    }
    if (no_recursion) return;
    if (std::snprintf(pattern, sizeof pattern, "%s/*.*", path) >= static_cast<int>(sizeof pattern))
        return;
    for (int rc = dos::findfirst(pattern, SCAN_ATTRIBUTES, dos::ATTR_DIRECTORY, &found); rc == 0;
         rc = dos::findnext(&found)) {
        if (found.name[0] == '.') continue;
        char sub[SCAN_PATH_SIZE + 16];
        const int depth = catalogue.scan_depth + 1;
        // The directory's path must fit current_path, and its depth the labels: what does not
        // is left out of the catalogue (the program goes on).
        const int length = std::snprintf(sub, sizeof sub, "%s/%s", path, found.name);
        if (depth > MAX_DIR_DEPTH || length - 2 > CURRENT_PATH_SIZE - 1 ||
            length >= static_cast<int>(sizeof sub)) {
            ++catalogue.skipped_dirs;
            continue;
        }
        // The search of this level is a copy in `found`: the recursion uses searches of its own.
        const dos::FindData saved = found;
        catalogue.scan_depth = static_cast<uint8_t>(depth);
        append_dir(found.name, depth);
        scan_level(sub, false);
        catalogue.scan_depth = static_cast<uint8_t>(depth - 1);
        found = saved;
    }
}

}  // namespace

void scan_directory(const char* path, bool no_recursion) {
    // The scan writes nothing: each directory is listed from the host once, however often
    // the searches below it pass through it.
    dos::hold_listings(true);
    scan_level(path, no_recursion);
    dos::hold_listings(false);
}

void draw_tree_connectors() {
    DirEntry* last = catalogue.dir_list;
    if (!last) return;
    while (last->next) last = last->next;
    for (DirEntry* p = last; p && p->depth > 0; p = p->prev) {
        const int d = p->depth;
        const int c = 2 * d - 2;
        p->label[c + 1] = static_cast<char>(CONNECTOR_HORIZONTAL);
        if (static_cast<uint8_t>(p->label[c]) == CONNECTOR_VERTICAL) {
            p->label[c] = static_cast<char>(CONNECTOR_BRANCH);
        } else {
            p->label[c] = static_cast<char>(CONNECTOR_LAST);
            for (DirEntry* q = p->prev; q && q->depth >= d; q = q->prev)
                q->label[c] = static_cast<char>(CONNECTOR_VERTICAL);
        }
    }
}

FileEntry* add_file(const dos::FindData& found, DirEntry* dir) {
    const char* dot = std::strchr(found.name, '.');
    if (!dot) return nullptr;
    bool slide;
    if (std::strcmp(dot, ".DWG") == 0) {
        slide = false;
    } else if (std::strcmp(dot, ".SLD") == 0) {
        slide = true;
    } else {
        return nullptr;
    }
    if (!takes_files(slide)) return nullptr;
    const size_t n = static_cast<size_t>(dot - found.name);
    if (n == 0 || n >= FILE_NAME_SIZE) return nullptr;
    FileEntry* e = new (std::nothrow) FileEntry;
    if (!e) fatal_out_of_memory();
    std::memcpy(e->name, found.name, n);
    e->name[n] = '\0';
    e->flags = slide ? FILE_IS_SLIDE : 0;
    e->size = static_cast<int32_t>(found.size);
    e->date = found.date;
    e->time = found.time;
    return insert_file(dir, e, static_cast<SortKey>(dir->sort_key));
}

void free_dir_files(DirEntry* dir) {
    FileEntry* e = first_file(dir);
    while (e) {
        FileEntry* following = next_file(e);
        delete e;
        e = following;
    }
    dir->files = dir->last_file = nullptr;
    dir->sort_key = SORT_NAME;
}

void free_catalogue() {
    DirEntry* d = catalogue.dir_list;
    while (d) {
        DirEntry* following = d->next;
        free_dir_files(d);
        delete d;
        d = following;
    }
    catalogue.dir_list = catalogue.scan_tail = catalogue.current_dir = nullptr;
}

}  // namespace virda
