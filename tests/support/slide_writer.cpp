/*
 * Assembles a slide from a body that the record methods append to as they are called and a header
 * that build() makes from the public fields. Byte order is fixed at construction because word()
 * swaps while appending, whereas header fields may change until build(). Records are not checked
 * and no end record is added, so a complete slide needs a call to end().
 */
#include "support/slide_writer.h"

#include <cstring>

namespace virda::test {

// 0xFB05 goes out as 05 FB, or FB 05 when swapped. Neither this nor byte() raises the record
// count.
SlideWriter& SlideWriter::word(uint16_t w) {
    const uint8_t lo = static_cast<uint8_t>(w & 0xFF), hi = static_cast<uint8_t>(w >> 8);
    body_.push_back(swapped_ ? hi : lo);
    body_.push_back(swapped_ ? lo : hi);
    return *this;
}

SlideWriter& SlideWriter::byte(uint8_t b) {
    body_.push_back(b);
    return *this;
}

SlideWriter& SlideWriter::vector(int from_x, int from_y, int to_x, int to_y) {
    ++records_;
    return word(static_cast<uint16_t>(from_x))
        .word(static_cast<uint16_t>(from_y))
        .word(static_cast<uint16_t>(to_x))
        .word(static_cast<uint16_t>(to_y));
}

SlideWriter& SlideWriter::offset_vector(int dx1, int dy1, int dx2, int dy2) {
    ++records_;
    // The first offset shares its word with the record code, so dx1 = -3 gives 0xFBFD. Offsets
    // keep only their low eight bits, which limits them to -128 to 127.
    return word(static_cast<uint16_t>(0xFB00 | (dx1 & 0xFF)))
        .byte(static_cast<uint8_t>(dy1))
        .byte(static_cast<uint8_t>(dx2))
        .byte(static_cast<uint8_t>(dy2));
}

SlideWriter& SlideWriter::common_endpoint(int dx, int dy) {
    ++records_;
    return word(static_cast<uint16_t>(0xFE00 | (dx & 0xFF))).byte(static_cast<uint8_t>(dy));
}

SlideWriter& SlideWriter::colour(uint8_t acad_colour) {
    ++records_;
    return word(static_cast<uint16_t>(0xFF00 | acad_colour));
}

SlideWriter& SlideWriter::fill_record(int x, int y) {
    ++records_;
    return word(0xFD00).word(static_cast<uint16_t>(x)).word(static_cast<uint16_t>(y));
}

SlideWriter& SlideWriter::polygon(const std::vector<std::pair<int, int>>& vertices) {
    // The y of -1 sets the start and end records apart; a triangle makes five records: (3, -1),
    // three vertices, (0, -1).
    fill_record(static_cast<int>(vertices.size()), -1);
    for (const auto& [x, y] : vertices) fill_record(x, y);
    return fill_record(0, -1);
}

SlideWriter& SlideWriter::end() {
    ++records_;
    return word(0xFC00);
}

std::vector<uint8_t> SlideWriter::build() const {
    std::vector<uint8_t> out(17, 0);
    // A longer identification is cut at 13 characters; a shorter one is padded with zeros and gets
    // no closing CR, LF and 0x1A.
    std::memcpy(out.data(), identification.data(),
                identification.size() < 13 ? identification.size() : 13);
    if (identification.size() >= 13) {
        out[13] = '\r', out[14] = '\n', out[15] = 0x1A, out[16] = 0;
    }
    out.push_back(0x56);  // type
    const bool newer = form_ == Form::new_form;
    out.push_back(level ? level : (newer ? 2 : 1));
    auto put16 = [&](uint16_t v, bool swap) {
        out.push_back(static_cast<uint8_t>(swap ? v >> 8 : v & 0xFF));
        out.push_back(static_cast<uint8_t>(swap ? v & 0xFF : v >> 8));
    };
    put16(high_x, swapped_);
    put16(high_y, swapped_);
    if (newer) {
        // The ratio is stored as a rounded integer in ten-millionths: 4/3 becomes 13333333. Its
        // four bytes go low first even in a swapped slide.
        const uint32_t a = static_cast<uint32_t>(aspect * 10000000.0 + 0.5);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(a >> (8 * i)));
        put16(hardware_fill, swapped_);
        put16(0x1234, swapped_);
    } else {
        uint64_t bits = 0;
        // The old form stores the double itself; shifting its bits out gives low byte first.
        std::memcpy(&bits, &aspect, sizeof bits);
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        put16(hardware_fill, false);
        out.push_back(0);
    }
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
}

}  // namespace virda::test
