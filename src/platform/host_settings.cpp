/*
 * Checks the host settings and describes the first fault found as one line of text.
 * host_settings_fault walks a fixed list of variables, skips those unset or empty, and passes each
 * value to fault_of, which picks the rule for that name. Paths are judged by what stat finds on
 * the host, and the resident list is left to the interrupt layer's own checker. Throughout, an
 * empty string means no fault. Nothing is changed or installed here.
 */
#include "platform/host_settings.h"

#include <sys/stat.h>

#include <cctype>
#include <set>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/setting_items.h"

namespace virda::platform {
namespace {

enum class Kind { missing, directory, character_device, other };

// stat follows symbolic links, so a link counts as what it points to. Any failure of stat, not
// just an absent path, is reported as missing.
Kind kind_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Kind::missing;
    if (S_ISDIR(st.st_mode)) return Kind::directory;
    if (S_ISCHR(st.st_mode)) return Kind::character_device;
    return Kind::other;
}

// "C=/home/me/drawings;D=/mnt/archive": each item a letter A to Y, "=" and an existing
// directory; empty items (a trailing ";") are allowed.
std::string drive_list_fault(const std::string& text) {
    std::set<char> seen;
    for (const std::string& item : platform::setting_items(text, ';', false)) {
        if (item.empty()) continue;
        // Letters are compared in upper case, so "c=/a;C=/b" is refused as a drive given twice.
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
        // The length test comes first: it guarantees that item[1] exists and that at least one
        // character follows the "=".
        if (item.size() < 3 || item[1] != '=' || letter < 'A' || letter > 'Z')
            return "\"" + item +
                   "\" is not LETTER=DIRECTORY (as in C=/home/me/drawings;D=/mnt/archive)";
        if (letter == 'Z')
            return "\"" + item + "\": Z: is the program's own drive (set VIRDA_HOME)";
        if (!seen.insert(letter).second) return std::string(1, letter) + ": is given twice";
        if (kind_of(item.substr(2)) != Kind::directory)
            return "\"" + item + "\": " + item.substr(2) + " is not a directory";
    }
    return "";
}

std::string fault_of(const char* name, const std::string& value) {
    const std::string n = name;
    if (n == "VIRDA_DRIVES") return drive_list_fault(value);
    if (n == "VIRDA_RESIDENT") return irq::resident_list_fault(value.c_str());
    if (n == "VIRDA_TRACE") return value == "1" || value == "0" ? "" : "use 1 (on) or 0 (off)";
    if (n == "VIRDA_COM1" || n == "VIRDA_COM2") {
        Kind k = kind_of(value);
        if (k == Kind::missing) return "no such device";
        return k == Kind::character_device ? "" : "not a terminal device (a tty or pty)";
    }
    if (n == "VIRDA_DATA_DIR") return kind_of(value) == Kind::directory ? "" : "not a directory";
    if (n == "VIRDA_HOME") {
        Kind k = kind_of(value);
        // Unlike the data directory, this one may not exist yet; only a path that exists as
        // something else is refused.
        return k == Kind::missing || k == Kind::directory ? "" : "not a directory";
    }
    return "";
}

}  // namespace

std::string host_settings_fault() {
    // Unset or empty means the default for each of them.
    for (const char* name : {"VIRDA_DRIVES", "VIRDA_HOME", "VIRDA_DATA_DIR", "VIRDA_RESIDENT",
                             "VIRDA_COM1", "VIRDA_COM2", "VIRDA_TRACE"}) {
        const char* value = dos::getenv(name);
        if (!value || !*value) continue;
        std::string fault = fault_of(name, value);
        if (!fault.empty()) return std::string(name) + "=" + value + ": " + fault;
    }
    return "";
}

}  // namespace virda::platform
