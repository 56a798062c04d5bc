#include "support/shx_writer.h"

#include <algorithm>

namespace virda::test {

namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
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
    std::vector<uint8_t> out(ident, ident + 24);
    uint16_t hi = 0;
    for (const ShxShape& s : shapes) hi = std::max(hi, s.number);
    put16(out, first.value_or(shapes.empty() ? 0 : shapes.front().number));
    put16(out, last.value_or(hi));
    put16(out, count.value_or(static_cast<uint16_t>(shapes.size())));
    for (const ShxShape& s : shapes) {
        put16(out, s.number);
        put16(out, s.length.value_or(static_cast<uint16_t>(s.name.size() + 1 + s.bytes.size())));
    }
    for (const ShxShape& s : shapes) {
        out.insert(out.end(), s.name.begin(), s.name.end());
        out.push_back(0);
        out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    }
    return out;
}

}  // namespace virda::test
