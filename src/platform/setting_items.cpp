/*
 * Splits a text at a separator in one pass from left to right, trimming each piece as it is cut.
 */
#include "platform/setting_items.h"

#include <cctype>

namespace virda::platform {

std::vector<std::string> setting_items(const std::string& text, char separator, bool trim) {
    std::vector<std::string> items;
    size_t start = 0;
    // Equality admits the item after a final separator: "a;" gives "a", then an empty item at
    // start 2, and 3 ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        start = end + 1;
        if (trim) {
            while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front())))
                item.erase(item.begin());
            while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back())))
                item.pop_back();
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace virda::platform
