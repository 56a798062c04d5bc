// DOS 8.3 names over host names: which host names fit, the "~N" aliases of those that do
// not, and wildcard matching.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos_state.h"

namespace virda::dos::detail {

namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// The 11-character form of a name or pattern: base padded to 8, extension to 3, a '*'
// turning the rest of its field into '?'. Made without allocating: a search forms every
// name of its directory.
using FcbForm = std::array<char, 11>;
FcbForm fcb_form(std::string_view name) {
    FcbForm out;
    out.fill(' ');
    if (name == "." || name == "..") {
        std::copy(name.begin(), name.end(), out.begin());
        return out;
    }
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    auto fill = [&](std::string_view part, size_t at, size_t width) {
        for (size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                for (size_t j = i; j < width; ++j) out[at + j] = '?';
                return;
            }
            out[at + i] = upper(part[i]);
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

// Characters kept in an alias: valid ones upper-cased, the rest as '_'; blanks and dots go.
std::string alias_part(const std::string& text, size_t width) {
    std::string out;
    for (char c : text) {
        if (out.size() == width) break;
        if (c == ' ' || c == '.') continue;
        out += valid_name_char(static_cast<unsigned char>(c), false) ? upper(c) : '_';
    }
    return out;
}

// The parts of a host name an alias is made of: up to 8 characters of the name before its
// last dot and up to 3 after it.
void alias_stem(const std::string& host, std::string* base, std::string* ext) {
    std::string rest = host;
    while (!rest.empty() && rest[0] == '.') rest.erase(0, 1);
    size_t dot = rest.rfind('.');
    *base = alias_part(rest.substr(0, dot), 8);
    *ext = dot == std::string::npos ? "" : alias_part(rest.substr(dot + 1), 3);
    if (base->empty()) *base = "_";
}

// The first free alias of the stem with a number above `after`; *number gets its number.
std::string make_alias(const std::string& base, const std::string& ext,
                       const std::unordered_set<std::string>& taken, unsigned after,
                       unsigned* number) {
    for (unsigned n = after + 1;; ++n) {
        std::string suffix = "~" + std::to_string(n);
        std::string name = base.substr(0, 8 - suffix.size()) + suffix;
        if (!ext.empty()) name += "." + ext;
        if (!taken.count(name)) {
            *number = n;
            return name;
        }
    }
}

// DOS names of `hosts` (sorted by byte order) into `dos`: every fitting name that keeps
// itself, and the aliases of the others up to index `last`. Byte order fixes who keeps a
// name and who gets which alias, so the names do not depend on the order the host lists the
// directory in, and an alias depends only on the fitting names and on the aliases of the
// names before it: a lookup of one name stops there.
void assign_dos_names(const std::vector<std::string>& hosts, size_t last,
                      std::vector<std::string>& dos) {
    dos.assign(hosts.size(), std::string());
    std::unordered_set<std::string> taken;
    taken.reserve(hosts.size() * 2);
    // Fitting names claim themselves, upper-case host names first (so of "A.DWG" and
    // "a.dwg" the upper-case one keeps the name).
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < hosts.size(); ++i) {
            std::string up;
            if (!dos[i].empty() || !fits_8_3(hosts[i], &up)) continue;
            if (pass == 0 && up != hosts[i]) continue;
            if (taken.insert(up).second) dos[i] = std::move(up);
        }
    }
    // Names with the same stem go on from the number the one before got: every number below
    // it was taken then and still is, and a directory of thousands of similar names is not
    // numbered from 1 again for each.
    std::unordered_map<std::string, unsigned> last_number;
    for (size_t i = 0; i < hosts.size() && i <= last; ++i) {
        if (!dos[i].empty()) continue;
        std::string base, ext;
        alias_stem(hosts[i], &base, &ext);
        unsigned& number = last_number[base + '.' + ext];
        dos[i] = make_alias(base, ext, taken, number, &number);
        taken.insert(dos[i]);
    }
}

// What a host name's DOS names, the name itself when it fits or else any of its aliases, have
// in common: the first character and the extension (an alias keeps those of its stem). Names
// of two groups never meet, so a name's DOS name is decided within its group alone. (Past
// ~9999999 an alias would lose its first character: no directory holds that many names.)
std::string name_group(const std::string& host) {
    std::string up, base, ext;
    if (fits_8_3(host, &up)) {
        const size_t dot = up.find('.');
        return up.substr(0, 1) + (dot == std::string::npos ? "" : up.substr(dot));
    }
    alias_stem(host, &base, &ext);
    return base.substr(0, 1) + (ext.empty() ? "" : "." + ext);
}

// The names of a host directory, "." and ".." left out, with the kind each entry's listing
// gives.
bool read_names(const std::string& host_dir, std::vector<std::string>& hosts,
                std::vector<unsigned char>& types) {
    DIR* dir = opendir(host_dir.c_str());
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        hosts.emplace_back(entry->d_name);
        types.push_back(entry->d_type);
    }
    DosState& s = state();
    if (!s.listings_held) {
        closedir(dir);
        return true;
    }
    if (s.held_dir) closedir(s.held_dir);
    s.held_dir = dir;
    s.held_dir_path = host_dir;
    return true;
}

// Kind and link check of one entry. Only an entry the listing does not call a file or a
// directory may be a link, and only a link needs a look at where it leads.
void classify(const std::string& host_dir, const std::string& root, unsigned char type,
              DirName& entry) {
    if (type == DT_REG) {
        entry.kind = EntryKind::file;
        return;
    }
    if (type == DT_DIR) {
        entry.kind = EntryKind::directory;
        return;
    }
    if (type != DT_LNK && type != DT_UNKNOWN) return;
    std::string full = host_dir + "/" + entry.host;
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) return;
    if (S_ISREG(st.st_mode)) entry.kind = EntryKind::file;
    if (S_ISDIR(st.st_mode)) entry.kind = EntryKind::directory;
    if (!S_ISLNK(st.st_mode)) return;
    char* real = realpath(full.c_str(), nullptr);
    entry.outside = !real || !inside_root(real, root);
    std::free(real);
}

}  // namespace

bool valid_name_char(unsigned char c, bool wildcards) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    if (wildcards && (c == '*' || c == '?')) return true;
    return std::strchr("$%'-_@~`!(){}^#&", c) != nullptr && c != 0;
}

bool fits_8_3(const std::string& name, std::string* upper_name) {
    if (name.empty() || name == "." || name == "..") return false;
    size_t dot = name.find('.');
    size_t base_len = dot == std::string::npos ? name.size() : dot;
    if (base_len == 0 || base_len > 8) return false;
    if (dot != std::string::npos) {
        size_t ext_len = name.size() - dot - 1;
        if (ext_len == 0 || ext_len > 3 || name.find('.', dot + 1) != std::string::npos)
            return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (i == dot) continue;
        if (!valid_name_char(static_cast<unsigned char>(name[i]), false)) return false;
    }
    if (upper_name) {
        upper_name->resize(name.size());
        std::transform(name.begin(), name.end(), upper_name->begin(), upper);
    }
    return true;
}

int held_directory_fd(const std::string& host_dir) {
    const DosState& s = state();
    return s.held_dir && s.held_dir_path == host_dir ? dirfd(s.held_dir) : -1;
}

const std::vector<DirName>* list_directory(const std::string& host_dir, const std::string& root,
                                           std::vector<DirName>& storage) {
    DosState& s = state();
    if (!s.listings_held) return read_directory(host_dir, root, storage) ? &storage : nullptr;
    std::string key = root + '\0' + host_dir;
    if (auto it = s.held_listings.find(key); it != s.held_listings.end()) return &it->second;
    std::vector<DirName> listing;
    if (!read_directory(host_dir, root, listing)) return nullptr;
    return &s.held_listings.emplace(std::move(key), std::move(listing)).first->second;
}

bool read_directory(const std::string& host_dir, const std::string& root,
                    std::vector<DirName>& out) {
    out.clear();
    std::vector<std::string> hosts;
    std::vector<unsigned char> types;
    if (!read_names(host_dir, hosts, types)) return false;
    std::vector<size_t> order(hosts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hosts[a] < hosts[b]; });
    std::vector<std::string> sorted_hosts(hosts.size());
    for (size_t i = 0; i < order.size(); ++i) sorted_hosts[i] = std::move(hosts[order[i]]);
    std::vector<std::string> dos;
    assign_dos_names(sorted_hosts, sorted_hosts.size(), dos);
    out.resize(sorted_hosts.size());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].host = std::move(sorted_hosts[i]);
        out[i].dos = std::move(dos[i]);
        classify(host_dir, root, types[order[i]], out[i]);
    }
    std::sort(out.begin(), out.end(),
              [](const DirName& a, const DirName& b) { return a.dos < b.dos; });
    return true;
}

bool read_one_name(const std::string& host_dir, const std::string& root,
                   const std::string& host_name, DirName& out) {
    out = DirName{};
    if (host_name.empty() || host_name == "." || host_name == ".." ||
        host_name.find('/') != std::string::npos)
        return false;
    out.host = host_name;
    struct stat st;
    if (lstat((host_dir + "/" + host_name).c_str(), &st) != 0) return false;
    classify(host_dir, root, DT_UNKNOWN, out);
    // An upper-case name that fits always keeps itself: nothing else decides it.
    if (fits_8_3(host_name, &out.dos) && out.dos == host_name) return true;
    std::vector<std::string> all, hosts;
    std::vector<unsigned char> types;
    if (!read_names(host_dir, all, types)) return false;
    const std::string group = name_group(host_name);
    for (std::string& h : all)
        if (name_group(h) == group) hosts.push_back(std::move(h));
    std::sort(hosts.begin(), hosts.end());
    auto at = std::lower_bound(hosts.begin(), hosts.end(), host_name);
    if (at == hosts.end() || *at != host_name) return false;
    std::vector<std::string> dos;
    assign_dos_names(hosts, size_t(at - hosts.begin()), dos);
    out.dos = std::move(dos[size_t(at - hosts.begin())]);
    return true;
}

const DirName* find_name(const std::vector<DirName>& names, const std::string& dos_name) {
    auto it = std::lower_bound(names.begin(), names.end(), dos_name,
                               [](const DirName& a, const std::string& b) { return a.dos < b; });
    return (it != names.end() && it->dos == dos_name) ? &*it : nullptr;
}

bool match_pattern(const std::string& pattern, const std::string& name) {
    const FcbForm p = fcb_form(pattern), n = fcb_form(name);
    for (size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

}  // namespace virda::dos::detail
