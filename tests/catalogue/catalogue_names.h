#pragma once
// What a test reads off the catalogue: the files of a directory in order, as NAME.EXT.
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "platform/dos_limits.h"

namespace virda::test {

inline std::vector<std::string> names(const DirEntry* dir) {
    std::vector<std::string> out;
    char n[dos::NAME_SIZE];
    for (const FileEntry* e = first_file(dir); e; e = next_file(e)) {
        file_name_of(*e, n);
        out.push_back(n);
    }
    return out;
}

}  // namespace virda::test
