#include "platform/screen/colour_map.h"

#include <gtest/gtest.h>

#include <set>

namespace vh {
namespace {

TEST(ColourMap, AttributesAtEachDepth) {
  struct Case {
    int attr;
    ColourDepth depth;
    int fg, bg;
    bool bold, blink, reverse;
  };
  const Case cases[] = {
      // PC order blue, green, cyan, red, magenta, brown, grey onto curses' order.
      {0x01, ColourDepth::k8, 4, 0, false, false, false},
      {0x06, ColourDepth::k8, 3, 0, false, false, false},
      {0x47, ColourDepth::k8, 7, 1, false, false, false},
      {0x1E, ColourDepth::k8, 3, 4, true, false, false},  // yellow = bold brown
      {0x9F, ColourDepth::k8, 7, 4, true, true, false},   // bit 7 blinks
      {0x1E, ColourDepth::k16, 11, 4, false, false, false},
      {0x08, ColourDepth::k16, 8, 0, false, false, false},
      {0x1E, ColourDepth::k256, 227, 19, false, false, false},
      {0x07, ColourDepth::k256, 248, 16, false, false, false},
      {0xF0, ColourDepth::k256, 16, 248, false, true, false},
      {0x70, ColourDepth::kNone, -1, -1, false, false, true},
      {0x0F, ColourDepth::kNone, -1, -1, true, false, false},
  };
  for (const Case& c : cases) {
    const CellStyle s = StyleForAttribute(static_cast<std::uint8_t>(c.attr), c.depth);
    SCOPED_TRACE(testing::Message() << "attr " << c.attr << " depth " << static_cast<int>(c.depth));
    EXPECT_EQ(s.fg, c.fg);
    EXPECT_EQ(s.bg, c.bg);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.blink, c.blink);
    EXPECT_EQ(s.reverse, c.reverse);
  }
}

// One pair per colour combination: two attributes differing in colour never share a pair,
// and the pairs stay inside what the terminal offers.
TEST(ColourMap, PairsAreDistinctAndInRange) {
  std::set<int> pairs256, pairs8;
  for (int attr = 0; attr < 128; ++attr) {
    const int p = StyleForAttribute(static_cast<std::uint8_t>(attr), ColourDepth::k256).pair;
    EXPECT_GE(p, 1);
    EXPECT_LE(p, 128);
    pairs256.insert(p);
    const int p8 = StyleForAttribute(static_cast<std::uint8_t>(attr & 0x77), ColourDepth::k8).pair;
    EXPECT_GE(p8, 0);
    EXPECT_LT(p8, 64);
    pairs8.insert(p8);
  }
  EXPECT_EQ(pairs256.size(), 128u);
  EXPECT_EQ(pairs8.size(), 64u);
  EXPECT_EQ(StyleForAttribute(0x97, ColourDepth::k256).pair,
            StyleForAttribute(0x17, ColourDepth::k256).pair);
}

TEST(ColourMap, DepthFromTerminal) {
  EXPECT_EQ(DepthFor(256, 65536), ColourDepth::k256);
  EXPECT_EQ(DepthFor(256, 64), ColourDepth::k8);
  EXPECT_EQ(DepthFor(16, 256), ColourDepth::k16);
  EXPECT_EQ(DepthFor(8, 64), ColourDepth::k8);
  EXPECT_EQ(DepthFor(0, 0), ColourDepth::kNone);
}

}  // namespace
}  // namespace vh
