/*
 * Checks a 16 by 16 grid of text attributes: how it is drawn, which attribute lies under a screen
 * cell, and how keys and clicks choose one. At puts the grid in the same place for each test.
 * DrawPalette and PaletteAttributeAt are tried alone, while ChoosePalette reads a script queued
 * beforehand and returns the chosen attribute, or nullopt after Escape.
 */
#include "platform/ui/palette.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/keys.h"
#include "tests/support/ui_rig.h"

namespace vh {
namespace {

using test::UiRig;

// The grid at rows 5 to 20, columns 9 to 72: attribute a has its cell at row 5 + a / 16,
// columns 9 + (a mod 16) * 4 to 12 + (a mod 16) * 4.
PaletteSpec At(int current) {
  PaletteSpec spec;
  spec.top = 5;
  spec.left = 9;
  spec.current = current;
  return spec;
}

TEST(Palette, EveryCellShowsItsValueInItsOwnColours) {
  UiRig rig;
  DrawPalette(rig.platform, At(0), 0x3E);
  for (int attr : {0x00, 0x07, 0x1F, 0x3E, 0x70, 0xC5, 0xFF}) {
    SCOPED_TRACE(attr);
    const int row = 5 + attr / 16, col = 9 + (attr % 16) * 4;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(ReadCell(rig.screen.grid, row, col + i).attr, attr);
  }
  EXPECT_EQ(rig.Row(5, 9, 16), " 00  01 ");
  EXPECT_EQ(rig.Row(20, 69, 72), " FF ");
  // 0x3E starts at column 9 + 14 * 4 = 65, and its marks take the blanks on both sides of the
  // digits. The literal is split because a hex escape swallows all hex digits that follow, so the
  // 3E would become part of the first mark.
  EXPECT_EQ(rig.Row(8, 65, 72),
            "\x10"
            "3E\x11 3F ");
}

// Row 12, column 40 is 7 rows down and 31 / 4 = 7 cells across, so 0x77. The -1 cases lie just
// outside each of the four edges.
TEST(Palette, AttributeUnderAScreenCell) {
  const struct {
    int row, col, attr;
  } cases[] = {
      {5, 9, 0x00}, {5, 12, 0x00}, {5, 13, 0x01}, {20, 72, 0xFF}, {12, 40, 0x77},
      {4, 9, -1},   {21, 9, -1},   {5, 8, -1},    {5, 73, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
    EXPECT_EQ(PaletteAttributeAt(At(0), c.row, c.col), c.attr);
  }
}

// The high digit is the row and the low digit the column: from 0x55, End gives 0x5F and PgUp then
// 0x0F.
TEST(Palette, KeysMoveTheMarkAndEnterChoosesIt) {
  const struct {
    const char* what;
    int current;
    std::vector<int> keys;  // followed by Enter
    int chosen;
  } cases[] = {
      {"Enter alone keeps the current value", 0x1E, {}, 0x1E},
      {"a start outside the grid is clamped", 300, {}, 0xFF},
      {"Right and Down", 0x00, {kKeyRight, kKeyRight, kKeyDown}, 0x12},
      {"Left wraps round in the row", 0x30, {kKeyLeft}, 0x3F},
      {"Up wraps round in the column", 0x05, {kKeyUp}, 0xF5},
      {"Down wraps round in the column", 0xF5, {kKeyDown}, 0x05},
      {"End and PgUp", 0x55, {kKeyEnd, kKeyPgUp}, 0x0F},
      {"Home and PgDn", 0x55, {kKeyHome, kKeyPgDn}, 0xF0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UiRig rig;
    for (int key : c.keys)
      rig.input.Key(key);
    rig.input.Key(kKeyEnter);
    EXPECT_EQ(ChoosePalette(rig.platform, At(c.current)), std::optional<int>(c.chosen));
    // The grid stays drawn with the chosen cell marked.
    const int row = 5 + c.chosen / 16, col = 9 + (c.chosen % 16) * 4;
    EXPECT_EQ(ReadCell(rig.screen.grid, row, col).ch, 0x10);
  }
}

TEST(Palette, EscapeLeavesWithoutAChoice) {
  UiRig rig;
  rig.input.Key(kKeyDown);
  rig.input.Key(kKeyEscape);
  EXPECT_EQ(ChoosePalette(rig.platform, At(0x17)), std::nullopt);
}

TEST(Palette, AClickMarksAndASecondClickOnTheMarkChooses) {
  // The mark starts on 0x07, so the first click can only move it. The two ignored clicks must
  // leave it on 0x42, or the last one would not choose.
  UiRig rig;
  rig.input.Click(kMouseLeft, 5 + 4, 9 + 2 * 4 + 1);  // 0x42: marked
  rig.input.Click(kMouseRight, 5 + 6, 9);             // right button: nothing
  rig.input.Click(kMouseLeft, 3, 9);                  // outside the grid: nothing
  rig.input.Click(kMouseLeft, 5 + 4, 9 + 2 * 4 + 3);  // the mark: chosen
  EXPECT_EQ(ChoosePalette(rig.platform, At(0x07)), std::optional<int>(0x42));
  EXPECT_EQ(rig.input.Left(), 0u);
}

}  // namespace
}  // namespace vh
