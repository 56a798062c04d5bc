#pragma once
// CP437 <-> UTF-8: text snapshots (final.txt, name.txt) and characters typed in the window.
#include <cstdint>
#include <string>

namespace virda::host {

// Appends the UTF-8 form of a CP437 code; 0x00 (an empty cell) becomes a space.
void append_cp437_as_utf8(std::string& out, uint8_t code);
std::string cp437_to_utf8(const char* text, size_t length);

// The CP437 code showing this Unicode character, or -1 when CP437 has none. Control
// characters (below U+0020) give -1: they are keys, not text.
int unicode_to_cp437(uint32_t code_point);

// Decodes one UTF-8 character from text (at most length bytes): its byte count, or 0 when
// the bytes are not valid UTF-8 (code_point untouched).
int decode_utf8(const char* text, size_t length, uint32_t* code_point);

}  // namespace virda::host
