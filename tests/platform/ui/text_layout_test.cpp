#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

namespace vh {
namespace {

TEST(LayoutText, PlacementModes) {
  const struct {
    const char* text;
    int width;
    int placement;
    std::vector<std::string> rows;
  } cases[] = {
      {"one|two", 10, kPlaceCut, {"one", "two"}},
      {"abcdefghijkl", 5, kPlaceCut, {"abcde"}},
      {"abcdefghijkl", 5, kPlaceWrap, {"abcde", "fghij", "kl"}},
      {"ab||cd", 5, kPlaceWrap, {"ab", "", "cd"}},
      {"the quick brown fox", 10, kPlaceWordWrap, {"the quick", "brown fox"}},
      {"the quick brown fox", 9, kPlaceWordWrap, {"the quick", "brown fox"}},
      {"supercalifragilistic", 8, kPlaceWordWrap, {"supercal", "ifragili", "stic"}},
      {"a b|c", 20, kPlaceWordWrap, {"a b", "c"}},
      {"mid", 9, kPlaceCentred, {"   mid"}},
      {"  padded  |x", 10, kPlaceCentred, {"  padded", "    x"}},
      {"far too long for it", 6, kPlaceCentred, {"far to"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutText(c.text, c.width, c.placement), c.rows) << c.text << " " << c.placement;
  }
}

TEST(Trim, BlanksAtBothEnds) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("x"), "x");
}

}  // namespace
}  // namespace vh
