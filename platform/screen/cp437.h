// Code page 437: the glyph every byte stands for on the PC screen, an ASCII look-alike for
// terminals whose locale cannot show them, and the way back from a typed Unicode character.
// All 256 bytes are glyphs here, the control range included: nothing drawn from this table
// can ever act on the terminal.
#pragma once

#include <cstdint>

namespace vh {

// The Unicode character shown for a CP437 byte. 0x00 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// A printable ASCII character (0x20-0x7E) that looks like the byte's glyph.
char Cp437ToAscii(std::uint8_t byte);

// The CP437 byte for a typed character, or -1 when the code page has none.
int UnicodeToCp437(char32_t ch);

}  // namespace vh
