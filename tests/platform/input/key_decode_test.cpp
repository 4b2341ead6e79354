#include "platform/input/key_decode.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/input/keys.h"

namespace vh {
namespace {

KeyDecoder Decoder() {
  KeyDecoder d;
  AddCursesKeys(d);
  return d;
}

TEST(KeyDecode, CursesKeysBecomeBiosCodes) {
  const struct {
    int curses;
    int code;
    bool shift;
  } cases[] = {
      {KEY_F(1), -59, false},    {KEY_F(10), -68, false}, {KEY_F(13), -84, false},
      {KEY_F(22), -93, false},   {KEY_F(25), -94, false}, {KEY_F(34), -103, false},
      {KEY_F(49), -104, false},  {KEY_HOME, -71, false},  {KEY_UP, -72, false},
      {KEY_PPAGE, -73, false},   {KEY_LEFT, -75, false},  {KEY_RIGHT, -77, false},
      {KEY_END, -79, false},     {KEY_DOWN, -80, false},  {KEY_NPAGE, -81, false},
      {KEY_IC, -82, false},      {KEY_DC, -83, false},    {KEY_BTAB, -15, false},
      {KEY_SLEFT, -75, true},    {KEY_SR, -72, true},     {KEY_SIC, -82, true},
      {KEY_BACKSPACE, 8, false}, {KEY_ENTER, 13, false},  {KEY_A1, -71, false},
  };
  for (const auto& c : cases) {
    KeyDecoder d = Decoder();
    const std::optional<InputEvent> e = DecodeCursesKey(d, c.curses);
    ASSERT_TRUE(e.has_value()) << c.curses;
    EXPECT_EQ(e->key, c.code) << c.curses;
    EXPECT_EQ(e->shift, c.shift) << c.curses;
  }
  KeyDecoder d = Decoder();
  EXPECT_FALSE(DecodeCursesKey(d, KEY_MAX + 500).has_value());
}

// Where a terminal cannot send Ctrl or Shift with a key, F12 or F11 in front of it stands in.
TEST(KeyDecode, PrefixKeysStandInForModifiers) {
  const struct {
    int prefix;
    int key;
    int code;
    bool shift;
  } cases[] = {
      {KEY_F(12), KEY_F(1), -94, false},   {KEY_F(12), KEY_F(10), -103, false},
      {KEY_F(12), KEY_HOME, -119, false},  {KEY_F(12), KEY_END, -117, false},
      {KEY_F(12), KEY_PPAGE, -132, false}, {KEY_F(12), KEY_LEFT, -115, false},
      {KEY_F(11), KEY_F(9), -92, false},   {KEY_F(11), KEY_F(10), -93, false},
      {KEY_F(11), KEY_LEFT, -75, true},    {KEY_F(11), KEY_IC, -82, true},
      {KEY_F(12), KEY_F(12), -134, false}, {KEY_F(11), KEY_F(11), -133, false},
  };
  for (const auto& c : cases) {
    KeyDecoder d = Decoder();
    EXPECT_FALSE(DecodeCursesKey(d, c.prefix).has_value());
    const std::optional<InputEvent> e = DecodeCursesKey(d, c.key);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->key, c.code) << c.prefix << " " << c.key;
    EXPECT_EQ(e->shift, c.shift);
    // The prefix is used up: the next key is plain again.
    EXPECT_EQ(DecodeCursesKey(d, KEY_F(1))->key, -59);
  }
  KeyDecoder d = Decoder();
  DecodeCursesKey(d, KEY_F(11));
  EXPECT_EQ(DecodeCharacter(d, U'\t')->key, kKeyShiftTab);
}

TEST(KeyDecode, CharactersBecomeCodePageBytes) {
  const struct {
    char32_t ch;
    int code;
  } cases[] = {{U'a', 'a'}, {U'\r', 13},       {U'\x1b', 27},     {U'\x01', 1},
               {0x7F, 8},   {U'\u00FC', 0x81}, {U'\u2591', 0xB0}, {U'\u00A3', 0x9C}};
  for (const auto& c : cases) {
    KeyDecoder d = Decoder();
    const std::optional<InputEvent> e = DecodeCharacter(d, c.ch);
    ASSERT_TRUE(e.has_value()) << static_cast<int>(c.ch);
    EXPECT_EQ(e->key, c.code);
  }
  KeyDecoder d = Decoder();
  EXPECT_FALSE(DecodeCharacter(d, U'\u4E2D').has_value());
  EXPECT_FALSE(DecodeCharacter(d, 0).has_value());
}

TEST(KeyDecode, ExtraSequencesCoverModifiedAndAltKeys) {
  const struct {
    const char* bytes;
    int code;
    bool shift;
  } cases[] = {
      {"\033[1;2P", -84, false},  {"\033[1;5P", -94, false},  {"\033[21;5~", -103, false},
      {"\033[15;2~", -88, false}, {"\033[1;5H", -119, false}, {"\033[1;5F", -117, false},
      {"\033[5;5~", -132, false}, {"\033[6;5~", -118, false}, {"\033[1;5D", -115, false},
      {"\033[1;5C", -116, false}, {"\033[1;2A", -72, true},   {"\033[2;2~", -82, true},
      {"\033[1~", -71, false},    {"\033[4~", -79, false},    {"\033[Z", -15, false},
      {"\033[[A", -59, false},    {"\033[25~", -84, false},   {"\033a", -30, false},
      {"\033Q", -16, false},      {"\0331", -120, false},     {"\0330", -129, false},
  };
  const std::vector<KeySequence> all = ExtraSequences();
  for (const auto& c : cases) {
    bool found = false;
    for (const KeySequence& s : all) {
      if (s.bytes != c.bytes) continue;
      found = true;
      EXPECT_EQ(s.key.code, c.code) << c.bytes + 1;
      EXPECT_EQ(s.key.shift, c.shift) << c.bytes + 1;
    }
    EXPECT_TRUE(found) << c.bytes + 1;
  }
  // One meaning per sequence.
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i + 1; j < all.size(); ++j)
      EXPECT_NE(all[i].bytes, all[j].bytes);
  }
}

TEST(Keys, AltCodesRoundTrip) {
  EXPECT_EQ(AltKeyFor('a'), -30);
  EXPECT_EQ(AltKeyFor('X'), -45);
  EXPECT_EQ(AltKeyFor('9'), -128);
  EXPECT_EQ(AltKeyFor('-'), 0);
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    EXPECT_EQ(AltKeyChar(AltKeyFor(c)), c);
  }
  EXPECT_EQ(AltKeyChar(-59), 0);
  EXPECT_EQ(AltKeyChar('a'), 0);
}

}  // namespace
}  // namespace vh
