// Writer of small SHX files for tests, byte for byte, in either form:
// - "shapes 1.0": the 24-byte identification text, the first and last shape numbers and the
//   count, the index of (number, length) pairs, then each definition: its name, a NUL, its
//   bytes;
// - "unifont 1.0": the 25-byte identification text, a 32-bit count of entries (the
//   description included), the description's length and bytes (shape 0: name, NUL, above,
//   below, modes, then encoding, type and an end byte), then each other shape as its number,
//   its length, its name, a NUL and its bytes.
//
//   ShxWriter font = ShxWriter::text_font("TEST", 6);   // shape 0: "TEST", above 6, below 2
//   font.add(65, "A", {0x14, 0x10, 0});                 // a stroke up, one right, end
//   std::vector<uint8_t> bytes = font.build();
//
// Everything stays editable before build(): a shape's length field can be overridden, the
// first shape number or the count can be set wrong on purpose. build_unifont() writes the
// same shapes in the later form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace virda::test {

struct ShxShape {
    uint16_t number = 0;
    std::string name;
    std::vector<uint8_t> bytes;        // after the name's NUL, the end code included if wanted
    std::optional<uint16_t> length{};  // overrides name + 1 + bytes in the index
};

class ShxWriter {
  public:
    // A text font: shape 0 holds the name, above, below and the modes byte, then the end.
    static ShxWriter text_font(const std::string& name, uint8_t above, uint8_t below = 2);
    // A shape file: no shape 0.
    static ShxWriter shape_file();

    ShxWriter& add(uint16_t number, const std::string& name, std::vector<uint8_t> bytes);
    std::vector<uint8_t> build() const;
    std::vector<uint8_t> build_unifont() const;

    std::vector<ShxShape> shapes;
    std::optional<uint16_t> first{}, last{};  // default: from the shapes
    std::optional<uint32_t> count{};          // 16 bits in "shapes 1.0"; default: from the shapes
};

// Signed byte of a displacement.
inline uint8_t sb(int v) {
    return static_cast<uint8_t>(static_cast<int8_t>(v));
}

}  // namespace virda::test
