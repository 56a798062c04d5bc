/*
 * Serialises a list of shapes into the bytes of either SHX form, for tests that need small fonts
 * or deliberately inconsistent ones. The build functions read the list afresh without changing it,
 * so one writer can produce both forms. Overrides replace only the numbers written in headers and
 * indexes; the data that follows stays the same.
 */
#include "support/shx_writer.h"

#include <algorithm>

namespace virda::test {

namespace {

// Low byte first: 0x0102 is written as 02 01.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_shape(std::vector<uint8_t>& out, const ShxShape& s) {
    out.insert(out.end(), s.name.begin(), s.name.end());
    out.push_back(0);
    out.insert(out.end(), s.bytes.begin(), s.bytes.end());
}

// A shape named "A" with three bytes has length 1 + 1 + 3 = 5, unless overridden.
uint16_t length_of(const ShxShape& s) {
    return s.length.value_or(static_cast<uint16_t>(s.name.size() + 1 + s.bytes.size()));
}

}  // namespace

ShxWriter ShxWriter::text_font(const std::string& name, uint8_t above, uint8_t below) {
    ShxWriter w;
    w.add(0, name, {above, below, 0, 0});
    return w;
}

ShxWriter ShxWriter::shape_file() {
    return ShxWriter{};
}

ShxWriter& ShxWriter::add(uint16_t number, const std::string& name, std::vector<uint8_t> bytes) {
    shapes.push_back({number, name, std::move(bytes), {}});
    return *this;
}

std::vector<uint8_t> ShxWriter::build() const {
    static const char ident[] = "AutoCAD-86 shapes 1.0\r\n\x1a";
    // The count of 24 leaves out the literal's own terminating NUL.
    std::vector<uint8_t> out(ident, ident + 24);
    uint16_t hi = 0;
    // The last number is the highest of all, but the first is that of the shape added first:
    // adding 65 and then 60 gives 65 and 65.
    for (const ShxShape& s : shapes) hi = std::max(hi, s.number);
    put16(out, first.value_or(shapes.empty() ? 0 : shapes.front().number));
    put16(out, last.value_or(hi));
    put16(out, static_cast<uint16_t>(count.value_or(static_cast<uint32_t>(shapes.size()))));
    for (const ShxShape& s : shapes) {
        put16(out, s.number);
        put16(out, length_of(s));
    }
    for (const ShxShape& s : shapes) put_shape(out, s);
    return out;
}

std::vector<uint8_t> ShxWriter::build_unifont() const {
    static const char ident[] = "AutoCAD-86 unifont 1.0\r\n\x1a";
    std::vector<uint8_t> out(ident, ident + 25);
    // The description: shape 0's name, above, below and modes, then encoding 0, type 0 and
    // the end byte; a writer without shape 0 gives an empty one.
    ShxShape description{0, "", {0, 0, 0}, {}};
    auto zero =
        std::find_if(shapes.begin(), shapes.end(), [](const ShxShape& s) { return s.number == 0; });
    if (zero != shapes.end()) {
        description.name = zero->name;
        // Only above, below and modes are taken, because the three zeros appended below bring the
        // end byte: {6, 2, 0, 0} becomes {6, 2, 0, 0, 0, 0}.
        description.bytes.assign(zero->bytes.begin(),
                                 zero->bytes.begin() + std::min<size_t>(3, zero->bytes.size()));
        description.length = zero->length;
    }
    description.bytes.insert(description.bytes.end(), {0, 0, 0});
    // The description counts as an entry even when no shape 0 was added: shapes 65 and 66 alone
    // give 3.
    const uint32_t entries = static_cast<uint32_t>(shapes.size() + (zero == shapes.end() ? 1 : 0));
    const uint32_t n = count.value_or(entries);
    put16(out, static_cast<uint16_t>(n & 0xFFFF));
    put16(out, static_cast<uint16_t>(n >> 16));
    put16(out, length_of(description));
    put_shape(out, description);
    for (const ShxShape& s : shapes) {
        // Shape 0 has already been written as the description.
        if (s.number == 0) continue;
        put16(out, s.number);
        put16(out, length_of(s));
        put_shape(out, s);
    }
    return out;
}

}  // namespace virda::test
