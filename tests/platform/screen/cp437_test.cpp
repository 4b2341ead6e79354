#include "platform/screen/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace vh {
namespace {

TEST(Cp437, KnownGlyphs) {
  struct Case {
    int byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x04, U'\u2666'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
      {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x41, U'A'},
      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'},
      {0xC9, U'\u2554'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFB, U'\u221A'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.glyph) << "byte " << c.byte;
  }
}

// No byte may reach the terminal as a control: every glyph is printable, outside C0, DEL and
// C1, and bytes 1-255 have glyphs of their own so reading the screen back is unambiguous.
TEST(Cp437, EveryByteIsADistinctPrintableGlyph) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_GE(g, 0x20u) << b;
    EXPECT_NE(g, 0x7Fu) << b;
    EXPECT_FALSE(g >= 0x80 && g < 0xA0) << b;
    if (b >= 1 && b != 0x20) {
      EXPECT_TRUE(seen.insert(g).second) << "duplicate at " << b;
    }
  }
}

TEST(Cp437, AsciiFallbackIsPrintableAscii) {
  for (int b = 0; b < 256; ++b) {
    const char c = Cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_GE(c, 0x20) << b;
    EXPECT_LT(c, 0x7F) << b;
  }
  EXPECT_EQ(Cp437ToAscii(0xC4), '-');
  EXPECT_EQ(Cp437ToAscii(0xB3), '|');
  EXPECT_EQ(Cp437ToAscii(0xDA), '+');
  EXPECT_EQ(Cp437ToAscii(0xB1), '#');
  EXPECT_EQ(Cp437ToAscii('x'), 'x');
}

TEST(Cp437, TypedCharactersMapBack) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);        // Enter stays Enter, not a note glyph
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 0x82);  // é
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);    // not in the code page
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);    // euro sign neither
}

}  // namespace
}  // namespace vh
