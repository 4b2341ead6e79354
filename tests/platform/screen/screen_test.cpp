#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include "tests/support/memory_screen.h"

namespace vh {
namespace {

using test::MemoryScreen;

TEST(ScreenRows, RefusesWhatTheDeviceCannotShow) {
  struct Case {
    int deviceRows, deviceCols, asked;
    bool accepted;
  };
  const Case cases[] = {
      {50, 80, 50, true},  {50, 80, 43, true},  {30, 80, 25, true},  {30, 80, 43, false},
      {24, 80, 25, false}, {50, 79, 25, false}, {50, 80, 30, false},
  };
  for (const Case& c : cases) {
    MemoryScreen screen(c.deviceRows, c.deviceCols);
    PutText(screen.grid, 1, 1, "x", 0x1F);
    EXPECT_EQ(SetScreenRows(screen, c.asked), c.accepted) << c.deviceRows << " " << c.asked;
    EXPECT_EQ(screen.grid.rows, c.accepted ? c.asked : 25);
    // Accepted: cleared to light grey on black; refused: untouched.
    const Cell expected = c.accepted ? Cell{' ', 0x07} : Cell{'x', 0x1F};
    EXPECT_EQ(ReadCell(screen.grid, 1, 1), expected);
  }
}

TEST(Grid, TextIsClippedAtTheEdges) {
  CellGrid grid;
  PutText(grid, 3, 78, "ABCDE", 0x1E);
  EXPECT_EQ(RowText(grid, 3, 77, 80), " ABC");
  EXPECT_EQ(ReadCell(grid, 4, 1).ch, ' ');  // nothing wrapped onto the next row
  PutText(grid, 26, 1, "off", 0x07);        // below the grid: ignored
  PutText(grid, 0, 1, "off", 0x07);
  PutText(grid, 5, -1, "XYZ", 0x07);  // starts left of the grid
  EXPECT_EQ(RowText(grid, 5, 1, 2), "Z ");
  EXPECT_EQ(ReadCell(grid, 99, 99), Cell{});
}

TEST(Grid, SaveAndRestoreArea) {
  CellGrid grid;
  PutText(grid, 2, 1, "0123456789", 0x07);
  PutText(grid, 3, 1, "abcdefghij", 0x07);
  const SavedArea saved = SaveArea(grid, 2, 3, 3, 6);
  FillArea(grid, 1, 1, 25, 80, '#', 0x4F);
  RestoreArea(grid, saved);
  EXPECT_EQ(RowText(grid, 2, 1, 10), "##2345####");
  EXPECT_EQ(RowText(grid, 3, 1, 10), "##cdef####");
  EXPECT_EQ(ReadCell(grid, 2, 3).attr, 0x07);
}

TEST(Grid, AreaSavedOnATallerScreenIsRestoredOnlyWhereItStillLies) {
  MemoryScreen screen(50, 80);
  ASSERT_TRUE(SetScreenRows(screen, 50));
  PutText(screen.grid, 24, 75, "wxyz!!", 0x07);  // cut at column 80
  const SavedArea saved = SaveArea(screen.grid, 20, 70, 60, 90);  // clamped to the grid
  ASSERT_TRUE(SetScreenRows(screen, 25));
  FillArea(screen.grid, 1, 1, 25, 80, '#', 0x4F);
  RestoreArea(screen.grid, saved);
  EXPECT_EQ(RowText(screen.grid, 24, 68, 80), "##     wxyz!!");
  EXPECT_EQ(RowText(screen.grid, 25, 70, 80), std::string(11, ' '));
  EXPECT_EQ(RowText(screen.grid, 19, 70, 80), std::string(11, '#'));
  EXPECT_EQ(screen.grid.cells.size(), 25u * 80u);
}

TEST(Grid, ScrollAreaUpMovesOnlyTheArea) {
  CellGrid grid;
  for (int r = 1; r <= 4; ++r)
    PutText(grid, r, 1, std::string(6, static_cast<char>('0' + r)), 7);
  ScrollAreaUp(grid, 2, 2, 4, 4, 0x1F);
  EXPECT_EQ(RowText(grid, 1, 1, 6), "111111");
  EXPECT_EQ(RowText(grid, 2, 1, 6), "233322");
  EXPECT_EQ(RowText(grid, 3, 1, 6), "344433");
  EXPECT_EQ(RowText(grid, 4, 1, 6), "4   44");
  EXPECT_EQ(ReadCell(grid, 4, 2).attr, 0x1F);
}

TEST(DisplayType, ColourClasses) {
  for (int t : {3, 5, 7, 9, 10, 12})
    EXPECT_TRUE(IsColourDisplay(t)) << t;
  for (int t : {0, 1, 2, 4, 6, 8, 11})
    EXPECT_FALSE(IsColourDisplay(t)) << t;
  EXPECT_TRUE(IsColourDisplay(kDisplayColour));
  EXPECT_FALSE(IsColourDisplay(kDisplayMonochrome));
}

}  // namespace
}  // namespace vh
