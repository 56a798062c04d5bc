// Names and paths of the catalogue: the path of a directory entry, an entry from a path,
// full file paths, and files by name with their neighbours.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "catalogue/catalogue.h"
#include "services/shell_state.h"

namespace virda {

namespace {

// Adds text to what out already holds, cutting it at size. A buffer with no room left stays
// unchanged, so out stays terminated.
void append(char* out, size_t size, const char* text) {
    const size_t have = std::strlen(out);
    if (have + 1 >= size) return;
    std::snprintf(out + have, size - have, "%s", text);
}

// The path of dir appended to out (the root part already in it).
void append_path(const DirEntry* dir, char* out, size_t size) {
    // The root adds nothing, because the text put in out before the call already stands for it.
    if (dir->depth == 0) return;
    if (dir->depth >= 2) {
        // A parent precedes its children in the list, so the nearest earlier entry of smaller
        // depth is the parent. Recursing before the name is appended puts the outermost directory
        // first. Depth 1 needs no search, as its parent is the root.
        const DirEntry* parent = dir->prev;
        while (parent && parent->depth >= dir->depth) parent = parent->prev;
        if (parent) append_path(parent, out, size);
    }
    char name[DIR_LABEL_WIDTH + 1];
    dir_name_of(*dir, name, sizeof name);
    append(out, size, "\\");
    append(out, size, name);
}

// The last letter alone decides the type: "plan.dwg" gives PLAN and no slide, "plan.sld" gives
// PLAN and a slide.
void split_name(const char* file_name, char* base, bool* slide) {
    const char* dot = std::strrchr(file_name, '.');
    size_t n = dot ? static_cast<size_t>(dot - file_name) : std::strlen(file_name);
    if (n >= FILE_NAME_SIZE) n = FILE_NAME_SIZE - 1;
    for (size_t i = 0; i < n; ++i)
        base[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(file_name[i])));
    base[n] = '\0';
    const size_t length = std::strlen(file_name);
    const char last =
        length ? static_cast<char>(std::toupper(static_cast<unsigned char>(file_name[length - 1])))
               : 0;
    *slide = last != 'G';
}

// Walks the entries one by one, since the tree may be sorted by size or date and then cannot be
// searched by name.
FileEntry* find_in(const DirEntry* dir, const char* file_name) {
    char base[FILE_NAME_SIZE];
    bool slide;
    split_name(file_name, base, &slide);
    for (FileEntry* e = first_file(dir); e; e = next_file(e))
        if (e->is_slide() == slide && std::strcmp(e->name, base) == 0) return e;
    return nullptr;
}

}  // namespace

// The name starts after two label columns per level, so at column 4 for depth 2, and ends at the
// first blank.
void dir_name_of(const DirEntry& dir, char* out, int size) {
    int at = 2 * dir.depth, n = 0;
    while (at < DIR_LABEL_WIDTH && dir.label[at] != ' ' && dir.label[at] != '\0' && n + 1 < size)
        out[n++] = dir.label[at++];
    out[n] = '\0';
}

// out needs 13 bytes: eight for the name, the dot, three for the extension and the NUL.
void file_name_of(const FileEntry& entry, char* out) {
    std::snprintf(out, 13, "%s.%s", entry.name, entry.is_slide() ? "SLD" : "DWG");
}

// The result goes into shell.current_path, replacing what was there. A null dir gives the root
// path alone.
void build_dir_path(const DirEntry* dir) {
    char* path = shell.current_path;
    std::snprintf(path, CURRENT_PATH_SIZE, "%s", catalogue.root_path);
    if (dir) append_path(dir, path, CURRENT_PATH_SIZE);
    if (path[0] == '\0') std::snprintf(path, CURRENT_PATH_SIZE, "\\");
}

DirEntry* find_dir_by_path(const char* path) {
    // Only paths on the current drive can match; 'C' becomes 3 for the comparison.
    if (!path || std::strlen(path) < 2 || path[1] != ':') return nullptr;
    if (std::toupper(static_cast<unsigned char>(path[0])) - 'A' + 1 != shell.current_drive)
        return nullptr;
    char wanted[CURRENT_PATH_SIZE + 2];
    std::snprintf(wanted, sizeof wanted, "%s", path + 2);
    // The "\" that destination prompts add is cut, except from the root itself.
    const size_t n = std::strlen(wanted);
    // "\DWG\" becomes "\DWG", while "\" has length 1 and stays.
    if (n > 1 && wanted[n - 1] == '\\') wanted[n - 1] = '\0';
    DirEntry* result = nullptr;
    for (DirEntry* d = catalogue.dir_list; d && !result; d = d->next) {
        // Each candidate path is built in shell.current_path itself, so the path of current_dir
        // must be rebuilt after the loop, found or not.
        build_dir_path(d);
        if (strcasecmp(shell.current_path, wanted) == 0) result = d;
    }
    build_dir_path(catalogue.current_dir);
    return result;
}

void make_full_path(char* buffer, const char* file_name, bool with_name) {
    const char drive = static_cast<char>('A' + shell.current_drive - 1);
    // The root already ends in "\", so a second one is left out: "C:\A.DWG", but "C:\DWG\A.DWG".
    const bool root = std::strcmp(shell.current_path, "\\") == 0;
    if (with_name)
        std::snprintf(buffer, FULL_PATH_SIZE, "%c:%s%s%s", drive, shell.current_path,
                      root ? "" : "\\", file_name);
    else
        std::snprintf(buffer, FULL_PATH_SIZE, "%c:%s", drive, shell.current_path);
}

FileEntry* find_file(const char* file_name) {
    return find_in(catalogue.current_dir, file_name);
}

// Neighbours follow the directory's present sort order. out is written only when true is returned.
bool neighbour_file(const char* file_name, bool forward, const char* dir_path, char* out) {
    const DirEntry* dir = find_dir_by_path(dir_path);
    if (!dir) return false;
    const FileEntry* e = find_in(dir, file_name);
    if (!e) return false;
    const FileEntry* n = forward ? next_file(e) : prev_file(e);
    if (!n) return false;
    file_name_of(*n, out);
    return true;
}

}  // namespace virda
