// Character translation: two 256-byte tables, one for received and one for transmitted
// text; entry b is the byte that replaces b. Both start as the identity and are filled at
// start-up from HOST.XLR (receive) and HOST.XLT (transmit) in the current directory:
//
//   68=72        byte 68 becomes 72; blanks around the numbers are allowed
//   97=65        later lines override earlier ones for the same byte
//   (empty)      an empty line ends the file; what follows is ignored
//
// Both numbers must be 1 to 255 (entry 0 never changes). A bad line is reported in a notice
// and skipped; a missing file leaves its table the identity.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vh {

struct Host;

using TranslationTable = std::array<std::uint8_t, 256>;

struct TranslationTables {
  TranslationTable receive = IdentityTable();
  TranslationTable transmit = IdentityTable();

  static TranslationTable IdentityTable();
};

inline constexpr std::string_view kReceiveTranslationFile = "HOST.XLR";
inline constexpr std::string_view kTransmitTranslationFile = "HOST.XLT";

// Resets both tables and loads the two files through the file layer, with their notices.
void LoadTranslationTables(Host& host);

// Replaces every byte of the text by its table entry; the length never changes.
void Translate(std::string& text, const TranslationTable& table);

// A number as the translation files write them: blanks anywhere, an optional sign, digits and
// a fraction, rounded to the nearest whole number (halves to even); 0 when there is none.
double ParseTranslationNumber(std::string_view text);

}  // namespace vh
