/*
 * Converts between CP437 codes, Unicode code points and UTF-8 bytes. Outwards, a code is looked up
 * and written as one to three bytes; inwards, decode_utf8 checks and reads one character, and
 * unicode_to_cp437 searches for its code point in a sorted table built on first use.
 */
#include "host/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/cp437_font.h"
#include "platform/bios.h"

namespace virda::host {

void append_cp437_as_utf8(std::string& out, uint8_t code) {
    uint32_t u = code == 0 ? 0x20 : bios::cp437_to_unicode(static_cast<uint8_t>(code));
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else {
        // Three bytes are enough because CP437's characters all lie below U+10000. U+2588 gives E2
        // 96 88.
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

// The length alone ends the text: a zero byte inside it becomes a space and the loop goes on.
std::string cp437_to_utf8(const char* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) append_cp437_as_utf8(out, uint8_t(text[i]));
    return out;
}

namespace {

// Characters typed that CP437 shows under a neighbouring code point.
constexpr std::pair<uint32_t, uint8_t> LOOKALIKES[] = {
    {0x03BC, 0xE6},  // Greek mu for the micro sign
    {0x03B2, 0xE1},  // beta for sharp s
    {0x2126, 0xEA},  // ohm sign for Omega
    {0x2208, 0xEE},  // element of for epsilon
    {0x00A0, 0xFF},  // no-break space
    {0x00B7, 0xFA},  // middle dot
};

// The regular codes go in before the lookalikes and the sort is stable, so when both hold the same
// code point the regular code stands first and is the one lower_bound finds. The array size must
// match the number of entries written, since an unfilled one would sort to the front as code point
// 0.
struct ReverseTable {
    std::array<std::pair<uint32_t, uint8_t>, 256 - 0x20 + std::size(LOOKALIKES)> entries{};
    ReverseTable() {
        size_t n = 0;
        for (int c = 0x20; c < 256; ++c)
            entries[n++] = {bios::cp437_to_unicode(static_cast<uint8_t>(c)), uint8_t(c)};
        for (auto e : LOOKALIKES) entries[n++] = e;
        std::stable_sort(entries.begin(), entries.end(),
                         [](auto a, auto b) { return a.first < b.first; });
    }
};

}  // namespace

int unicode_to_cp437(uint32_t code_point) {
    static const ReverseTable table;
    if (code_point < 0x20) return -1;
    auto it = std::lower_bound(table.entries.begin(), table.entries.end(), code_point,
                               [](auto e, uint32_t u) { return e.first < u; });
    if (it == table.entries.end() || it->first != code_point) return -1;
    return it->second;
}

// The first byte's high bits give the length and its low bits the start of the value; each further
// byte adds six bits. C3 A9 starts with 3 and ends as 3 * 64 + 0x29 = 0xE9.
int decode_utf8(const char* text, size_t length, uint32_t* code_point) {
    if (length == 0) return 0;
    auto b = [&](size_t i) { return uint8_t(text[i]); };
    uint8_t first = b(0);
    int count;
    uint32_t u;
    if (first < 0x80) {
        *code_point = first;
        return 1;
    } else if ((first & 0xE0) == 0xC0) {
        count = 2, u = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        count = 3, u = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        count = 4, u = first & 0x07;
    } else {
        return 0;
    }
    // A character cut off by the end of the text gives 0 just as a malformed one does, so callers
    // cannot tell the two apart.
    if (length < size_t(count)) return 0;
    for (int i = 1; i < count; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        u = u << 6 | (b(i) & 0x3F);
    }
    static constexpr uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses values written with more bytes than they need, such as C0 80 for 0, as well as
    // surrogates and anything past the last Unicode code point.
    if (u < SMALLEST[count] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
    *code_point = u;
    return count;
}

}  // namespace virda::host
