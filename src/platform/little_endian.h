#pragma once
// Little-endian values in byte buffers, the order of every file and saved image the program
// reads and writes, whatever the host's own order.
#include <cstdint>
#include <cstring>

namespace virda {

inline uint16_t le_u16(const uint8_t* b) {
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}
inline int16_t le_i16(const uint8_t* b) {
    return static_cast<int16_t>(le_u16(b));
}
inline uint32_t le_u24(const uint8_t* b) {
    return le_u16(b) | static_cast<uint32_t>(b[2]) << 16;
}
inline uint32_t le_u32(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}
inline double le_f64(const uint8_t* b) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline void put_le_u16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>(value >> 8);
}
inline void put_le_f64(uint8_t* out, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace virda
