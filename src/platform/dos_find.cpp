// Directory search (find first / next) with DOS attribute masks and wildcard patterns.
// A search takes a snapshot of the matching entries; its slot number and serial sit in
// FindData.reserved, so a caller may copy the record (to save a search across a recursion)
// and a reused slot is recognised instead of answered wrongly.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/dos_state.h"

namespace virda::dos {

using namespace detail;

namespace {

constexpr uint8_t SEARCH_MAGIC = 0xD5;

FoundEntry entry_from_stat(const std::string& name, const std::string& host_name,
                           const struct stat& st) {
    FoundEntry e;
    e.name = name;
    e.attrib = host_attributes(host_name, st.st_mode);
    pack_host_time(int64_t(st.st_mtime), &e.date, &e.time);
    if (S_ISREG(st.st_mode))
        e.size = st.st_size > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(st.st_size);
    return e;
}

// A volume label made from the drive directory's own name ("DRAWINGS").
std::string volume_label(const std::string& root) {
    std::string base = root.substr(root.rfind('/') + 1), label;
    for (char c : base) {
        if (label.size() == 11) break;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (valid_name_char(static_cast<unsigned char>(c), false)) label += c;
    }
    if (label.empty()) label = "VIRDA";
    if (label.size() > 8) label.insert(8, ".");
    return label;
}

// Entries whose hidden, system or directory bit is not asked for are left out.
bool wanted(uint8_t attrib, uint8_t mask) {
    uint8_t special = attrib & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY);
    return (special & ~mask) == 0;
}

bool has_all(uint8_t attrib, uint8_t required) {
    return (attrib & required) == required;
}

// What a search hands the caller of one entry.
void copy_found(const FoundEntry& e, FindData* data) {
    data->attrib = e.attrib;
    data->time = e.time;
    data->date = e.date;
    data->size = e.size;
    std::memset(data->name, 0, sizeof data->name);
    std::memcpy(data->name, e.name.c_str(), std::min(e.name.size(), sizeof data->name - 1));
}

int deliver(int slot, FindData* data) {
    Search& s = state().searches[slot];
    if (s.next >= s.results.size()) {
        s = Search{};
        return ERR_NO_MORE_FILES;
    }
    const FoundEntry& e = s.results[s.next++];
    s.last_use = ++state().use_clock;
    copy_found(e, data);
    if (s.next >= s.results.size()) s = Search{};  // nothing left: free the slot at once
    return OK;
}

}  // namespace

int findfirst(const char* pattern, uint8_t attributes, FindData* data) {
    return findfirst(pattern, attributes, 0, data);
}

int findfirst(const char* pattern, uint8_t attributes, uint8_t required, FindData* data) {
    if (!data) return ERR_FUNCTION;
    std::memset(data->reserved, 0, sizeof data->reserved);
    Resolved dir;
    std::string pat;
    int err = resolve_pattern(pattern, dir, pat);
    if (err) return err;
    const std::string& root = state().drives[dir.drive].root;

    std::vector<FoundEntry> results;
    bool is_root = dir.parts.empty();
    if ((attributes & ATTR_VOLUME) && (required & ~ATTR_VOLUME) == 0) {
        if (is_root && match_pattern(pat, volume_label(root))) {
            FoundEntry label;
            label.name = volume_label(root);
            label.attrib = ATTR_VOLUME;
            results.push_back(label);
        }
    }
    // A mask of the volume bit alone asks for the label only.
    if (attributes != ATTR_VOLUME && !(required & ATTR_VOLUME)) {
        struct stat st;
        if (!is_root && (attributes & ATTR_DIRECTORY) &&
            (match_pattern(pat, ".") || match_pattern(pat, "..")) && look_at(dir.host, &st)) {
            for (const char* dots : {".", ".."}) {
                FoundEntry e = entry_from_stat(dots, dots, st);
                if (match_pattern(pat, dots) && has_all(e.attrib, required))
                    results.push_back(std::move(e));
            }
        }
        std::vector<DirName> storage;
        const std::vector<DirName>* names = list_directory(dir.host, root, storage);
        if (!names) return ERR_PATH_NOT_FOUND;
        // Entries are looked at relative to their directory: the host walks one name, not
        // the whole path, for each. The directory is opened for the first entry looked at.
        int dir_fd = -1;
        bool opened = false, owned = false;
        for (const DirName& n : *names) {
            if (n.outside || !match_pattern(pat, n.dos)) continue;
            // What the listing tells already (a directory, a dot file) may rule an entry out
            // before it is looked at; its size and date need the look.
            if (n.kind != EntryKind::unknown) {
                const uint8_t known = host_attributes(
                    n.host, n.kind == EntryKind::directory ? S_IFDIR | S_IWUSR : S_IFREG | S_IWUSR);
                const uint8_t decided = ATTR_DIRECTORY | ATTR_HIDDEN | ATTR_SYSTEM;
                if (!wanted(known, attributes) || !has_all(known, required & decided)) continue;
            }
            if (!opened) {
                dir_fd = held_directory_fd(dir.host);
                owned = dir_fd < 0;
                if (owned) dir_fd = ::open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                opened = true;
            }
            const int looked = dir_fd >= 0 ? ::fstatat(dir_fd, n.host.c_str(), &st, 0)
                                           : ::stat((dir.host + "/" + n.host).c_str(), &st);
            if (looked != 0) continue;
            if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
            if (S_ISDIR(st.st_mode) && state().listings_held)
                remember_look(dir.host + "/" + n.host, st);
            FoundEntry e = entry_from_stat(n.dos, n.host, st);
            if (wanted(e.attrib, attributes) && has_all(e.attrib, required))
                results.push_back(std::move(e));
        }
        if (owned && dir_fd >= 0) ::close(dir_fd);
    }
    if (results.empty()) return ERR_NO_MORE_FILES;

    DosState& s = state();
    int slot = 0;
    for (int i = 0; i < MAX_SEARCHES; ++i) {
        if (!s.searches[i].used) {
            slot = i;
            break;
        }
        if (s.searches[i].last_use < s.searches[slot].last_use) slot = i;
    }
    Search& search = s.searches[slot];
    search = Search{};
    search.used = true;
    search.serial = s.next_serial++;
    search.results = std::move(results);
    data->reserved[0] = SEARCH_MAGIC;
    data->reserved[1] = uint8_t(slot);
    std::memcpy(&data->reserved[2], &search.serial, sizeof search.serial);
    return deliver(slot, data);
}

int find_host_entry(const char* dos_dir, const std::string& host_name, uint8_t attributes,
                    FindData* data) {
    if (!data) return ERR_FUNCTION;
    std::memset(data->reserved, 0, sizeof data->reserved);
    Resolved dir;
    int err = resolve(dos_dir, PathUse::existing, dir);
    if (err == ERR_FILE_NOT_FOUND) return ERR_PATH_NOT_FOUND;
    if (err) return err;
    DirName n;
    struct stat st;
    if (::stat(dir.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !read_one_name(dir.host, state().drives[dir.drive].root, host_name, n) || n.outside ||
        ::stat((dir.host + "/" + host_name).c_str(), &st) != 0 ||
        (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)))
        return ERR_FILE_NOT_FOUND;
    const FoundEntry e = entry_from_stat(n.dos, n.host, st);
    if (!wanted(e.attrib, attributes)) return ERR_FILE_NOT_FOUND;
    copy_found(e, data);
    return OK;
}

void hold_listings(bool on) {
    DosState& s = state();
    s.listings_held = on;
    if (!on) s.release_held();
}

int findnext(FindData* data) {
    if (!data || data->reserved[0] != SEARCH_MAGIC || data->reserved[1] >= MAX_SEARCHES)
        return ERR_NO_MORE_FILES;
    int slot = data->reserved[1];
    uint32_t serial;
    std::memcpy(&serial, &data->reserved[2], sizeof serial);
    const Search& s = state().searches[slot];
    if (!s.used || s.serial != serial) return ERR_NO_MORE_FILES;
    return deliver(slot, data);
}

}  // namespace virda::dos
