// UTF-8, the encoding of text that leaves the screen's code page: the station history's
// database, and what the tests read from a terminal emulator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vh {

// Appends `c` (up to U+10FFFF) encoded.
void AppendUtf8(std::string& out, char32_t c);

// The length of the well-formed UTF-8 sequence at the start of `s` (beyond ASCII), else 0:
// no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view s);

// The character of a sequence Utf8SequenceLength gave `length` for.
char32_t DecodeUtf8(std::string_view s, std::size_t length);

}  // namespace vh
