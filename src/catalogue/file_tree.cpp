// The threaded file tree of one directory: insertion with the last-entry shortcut, removal
// that relinks records instead of copying them, the in-order walk and re-sorting.
#include <cstring>

#include "catalogue/catalogue.h"

namespace virda {

namespace {

void set_left_thread(FileEntry* e, bool on) {
    e->flags =
        static_cast<uint8_t>(on ? e->flags | FILE_LEFT_IS_THREAD : e->flags & ~FILE_LEFT_IS_THREAD);
}
void set_right_thread(FileEntry* e, bool on) {
    e->flags = static_cast<uint8_t>(on ? e->flags | FILE_RIGHT_IS_THREAD
                                       : e->flags & ~FILE_RIGHT_IS_THREAD);
}

FileEntry* leftmost(FileEntry* e) {
    while (!e->left_is_thread()) e = e->left;
    return e;
}
FileEntry* rightmost(FileEntry* e) {
    while (!e->right_is_thread()) e = e->right;
    return e;
}

// The key order the tree is searched by: for an equal key the entry lies to the right
// (later arrivals go right), so the search for a known record goes right on equality.
int search_order(const FileEntry& a, const FileEntry& b, SortKey key) {
    return compare_files(a, b, key);
}

// The node whose child is e (and on which side), found by searching with e's key.
FileEntry* parent_of(const DirEntry* dir, const FileEntry* e, SortKey key, bool* is_left) {
    FileEntry* parent = nullptr;
    FileEntry* n = dir->files;
    while (n && n != e) {
        parent = n;
        if (search_order(*e, *n, key) < 0) {
            *is_left = true;
            n = n->left_is_thread() ? nullptr : n->left;
        } else {
            *is_left = false;
            n = n->right_is_thread() ? nullptr : n->right;
        }
    }
    return n ? parent : nullptr;
}

void replace_child(DirEntry* dir, FileEntry* parent, bool is_left, FileEntry* with) {
    if (!parent) {
        dir->files = with;
    } else if (is_left) {
        parent->left = with;
    } else {
        parent->right = with;
    }
}

}  // namespace

int compare_files(const FileEntry& a, const FileEntry& b, SortKey key) {
    switch (key) {
        case SORT_SIZE:
            return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
        case SORT_DATE:
            if (a.date != b.date) return a.date < b.date ? -1 : 1;
            return a.time < b.time ? -1 : a.time > b.time ? 1 : 0;
        case SORT_NAME:
        default: {
            const int c = std::strcmp(a.name, b.name);
            if (c != 0) return c;
            return int(a.is_slide()) - int(b.is_slide());
        }
    }
}

FileEntry* insert_file(DirEntry* dir, FileEntry* entry, SortKey key) {
    if (!dir->files) {
        entry->left = entry->right = nullptr;
        set_left_thread(entry, true);
        set_right_thread(entry, true);
        dir->files = dir->last_file = entry;
        return entry;
    }
    FileEntry* n = dir->files;
    const int to_last = compare_files(*entry, *dir->last_file, key);
    if (key == SORT_NAME ? to_last > 0 : to_last >= 0) n = dir->last_file;
    for (;;) {
        const int c = compare_files(*entry, *n, key);
        if (c == 0 && key == SORT_NAME) {
            // The same file found again: the record stays, its figures are the new ones.
            n->size = entry->size;
            n->date = entry->date;
            n->time = entry->time;
            delete entry;
            return n;
        }
        if (c < 0) {
            if (n->left_is_thread()) {
                entry->left = n->left;
                entry->right = n;
                set_left_thread(entry, true);
                set_right_thread(entry, true);
                n->left = entry;
                set_left_thread(n, false);
                break;
            }
            n = n->left;
        } else {
            if (n->right_is_thread()) {
                entry->right = n->right;
                entry->left = n;
                set_left_thread(entry, true);
                set_right_thread(entry, true);
                n->right = entry;
                set_right_thread(n, false);
                break;
            }
            n = n->right;
        }
    }
    if (!entry->right) dir->last_file = entry;
    return entry;
}

FileEntry* first_file(const DirEntry* dir) {
    return dir && dir->files ? leftmost(dir->files) : nullptr;
}

FileEntry* last_file_of(const DirEntry* dir) {
    return dir && dir->files ? dir->last_file : nullptr;
}

FileEntry* next_file(const FileEntry* e) {
    if (!e) return nullptr;
    if (e->right_is_thread()) return e->right;
    return leftmost(e->right);
}

FileEntry* prev_file(const FileEntry* e) {
    if (!e) return nullptr;
    if (e->left_is_thread()) return e->left;
    return rightmost(e->left);
}

FileEntry* remove_file(FileEntry* e, DirEntry* dir) {
    if (!e || !dir || !dir->files) return nullptr;
    const SortKey key = static_cast<SortKey>(dir->sort_key);
    bool is_left = false;
    FileEntry* parent = parent_of(dir, e, key, &is_left);
    if (!parent && dir->files != e) return nullptr;  // not in this tree
    FileEntry* const succ = next_file(e);
    FileEntry* const pred = prev_file(e);

    const bool has_left = !e->left_is_thread(), has_right = !e->right_is_thread();
    if (!has_left && !has_right) {
        if (!parent) {
            dir->files = nullptr;
        } else if (is_left) {
            parent->left = e->left;
            set_left_thread(parent, true);
        } else {
            parent->right = e->right;
            set_right_thread(parent, true);
        }
    } else if (has_left && !has_right) {
        pred->right = e->right;  // pred is the rightmost of the left subtree
        replace_child(dir, parent, is_left, e->left);
    } else if (!has_left && has_right) {
        succ->left = e->left;  // succ is the leftmost of the right subtree
        replace_child(dir, parent, is_left, e->right);
    } else {
        // succ is the leftmost of the right subtree: it takes e's place.
        if (succ != e->right) {
            FileEntry* sp = e->right;
            while (sp->left != succ) sp = sp->left;
            if (succ->right_is_thread()) {
                sp->left = succ;  // now sp's predecessor
                set_left_thread(sp, true);
            } else {
                sp->left = succ->right;
            }
            succ->right = e->right;
            set_right_thread(succ, false);
        }
        succ->left = e->left;
        set_left_thread(succ, false);
        pred->right = succ;  // pred was the rightmost of e's left subtree, threaded to e
        replace_child(dir, parent, is_left, succ);
    }
    if (dir->last_file == e) dir->last_file = pred;
    delete e;
    if (!dir->files) {
        dir->last_file = nullptr;
        return nullptr;
    }
    return succ ? succ : pred;
}

void resort_files(DirEntry* dir, SortKey key) {
    FileEntry* e = first_file(dir);
    dir->files = dir->last_file = nullptr;
    while (e) {
        FileEntry* following = next_file(e);
        insert_file(dir, e, key);
        e = following;
    }
    dir->sort_key = key;
}

}  // namespace virda
