// DOS 8.3 names over host names: which host names fit, the "~N" aliases of those that do
// not, and wildcard matching.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/dos_state.h"

namespace virda::dos::detail {

namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// The 11-character form of a name or pattern: base padded to 8, extension to 3, a '*'
// turning the rest of its field into '?'.
std::string fcb_form(const std::string& name) {
    std::string out(11, ' ');
    if (name == "." || name == "..") {
        out.replace(0, name.size(), name);
        return out;
    }
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto fill = [&](const std::string& part, size_t at, size_t width) {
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

std::string make_alias(const std::string& host, const std::set<std::string>& taken) {
    std::string rest = host;
    while (!rest.empty() && rest[0] == '.') rest.erase(0, 1);
    size_t dot = rest.rfind('.');
    std::string base = alias_part(rest.substr(0, dot), 8);
    std::string ext = dot == std::string::npos ? "" : alias_part(rest.substr(dot + 1), 3);
    if (base.empty()) base = "_";
    for (unsigned n = 1;; ++n) {
        std::string suffix = "~" + std::to_string(n);
        std::string name = base.substr(0, 8 - suffix.size()) + suffix;
        if (!ext.empty()) name += "." + ext;
        if (!taken.count(name)) return name;
    }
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

bool list_directory(const std::string& host_dir, const std::string& root,
                    std::vector<DirName>& out) {
    DosState& s = state();
    std::string held_key;
    if (s.listings_held) {
        held_key = root + '\0' + host_dir;
        if (auto it = s.held_listings.find(held_key); it != s.held_listings.end()) {
            out = it->second;
            return true;
        }
    }
    if (!read_directory(host_dir, root, out)) return false;
    if (s.listings_held) s.held_listings.emplace(std::move(held_key), out);
    return true;
}

bool read_directory(const std::string& host_dir, const std::string& root,
                    std::vector<DirName>& out) {
    out.clear();
    DIR* dir = opendir(host_dir.c_str());
    if (!dir) return false;
    std::vector<std::string> hosts;
    // Which entries may be links (only those need a look at where they lead): the type the
    // listing gives, when the file system gives one.
    std::set<std::string> maybe_links;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        hosts.emplace_back(entry->d_name);
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            maybe_links.insert(entry->d_name);
    }
    closedir(dir);
    // Byte order of host names fixes who keeps a name and who gets which alias, so the
    // result does not depend on the order the host lists the directory in.
    std::sort(hosts.begin(), hosts.end());

    out.resize(hosts.size());
    std::set<std::string> taken;
    std::vector<bool> named(hosts.size(), false);
    // Fitting names claim themselves, upper-case host names first (so of "A.DWG" and
    // "a.dwg" the upper-case one keeps the name).
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < hosts.size(); ++i) {
            std::string up;
            if (named[i] || !fits_8_3(hosts[i], &up)) continue;
            if (pass == 0 && up != hosts[i]) continue;
            if (taken.count(up)) continue;
            taken.insert(up);
            out[i].dos = up;
            named[i] = true;
        }
    }
    for (size_t i = 0; i < hosts.size(); ++i) {
        out[i].host = hosts[i];
        if (!named[i]) {
            out[i].dos = make_alias(hosts[i], taken);
            taken.insert(out[i].dos);
        }
        if (!maybe_links.count(hosts[i])) continue;
        std::string full = host_dir + "/" + hosts[i];
        struct stat st;
        if (lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            char* real = realpath(full.c_str(), nullptr);
            out[i].outside = !real || !inside_root(real, root);
            std::free(real);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const DirName& a, const DirName& b) { return a.dos < b.dos; });
    return true;
}

const DirName* find_name(const std::vector<DirName>& names, const std::string& dos_name) {
    auto it = std::lower_bound(names.begin(), names.end(), dos_name,
                               [](const DirName& a, const std::string& b) { return a.dos < b; });
    return (it != names.end() && it->dos == dos_name) ? &*it : nullptr;
}

bool match_pattern(const std::string& pattern, const std::string& name) {
    std::string p = fcb_form(pattern), n = fcb_form(name);
    for (size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

}  // namespace virda::dos::detail
