#include "platform/screen/text_windows.h"

#include <gtest/gtest.h>

#include "platform/screen/screen.h"
#include "platform/screen/speaker.h"
#include "tests/support/ui_rig.h"

namespace vh {
namespace {

using test::UiRig;

// A window of 3 rows by 10 columns at rows 5-7, columns 11-20, filled with dots around it so
// drawing outside the window shows.
struct WindowRig : UiRig {
  TextWindows windows;
  WindowRig() {
    FillArea(screen.grid, 1, 1, 25, 80, '.', 0x07);
    EXPECT_EQ(DefineWindow(platform, windows, 2, 5, 11, 7, 20), kWindowOk);
    SetWindowColour(windows, 2, 0x1E);
    ClearWindow(platform, windows, 2);
  }
  std::string WinRow(int r) const { return Row(4 + r, 11, 20); }
};

TEST(PrintInWindow, ControlCharactersAndWrapping) {
  struct Case {
    const char* name;
    std::string text;
    bool wordWrap;
    const char* rows[3];
    int row, col;  // cursor afterwards, relative to the window (1-based)
  };
  const Case cases[] = {
      {"plain", "abc", false, {"abc       ", "          ", "          "}, 1, 4},
      {"cr returns", "abcdef\rXY", false, {"XYcdef    ", "          ", "          "}, 1, 3},
      {"lf keeps column", "ab\ncd", false, {"ab        ", "  cd      ", "          "}, 2, 5},
      {"crlf", "ab\r\ncd", false, {"ab        ", "cd        ", "          "}, 2, 3},
      {"bs steps back", "abc\b\bX", false, {"aXc       ", "          ", "          "}, 1, 3},
      {"bs stops at edge", "\b\bX", false, {"X         ", "          ", "          "}, 1, 2},
      {"tab stops", "a\tb", false, {"a       b ", "          ", "          "}, 1, 10},
      {"tab past edge", "a\tb\tc", false, {"a       b ", "c         ", "          "}, 2, 2},
      {"ff clears", "abc\r\ndef\fZ", false, {"Z         ", "          ", "          "}, 1, 2},
      {"wraps at edge", "0123456789AB", false, {"0123456789", "AB        ", "          "}, 2, 3},
      {"full row then cr",
       "0123456789\r\nX",
       false,
       {"0123456789", "X         ", "          "},
       2,
       2},
      {"lf scrolls", "1\r\n2\r\n3\r\n4", false, {"2         ", "3         ", "4         "}, 3, 2},
      {"glyphs for esc and bel bytes",
       "\x1b[2J\x7f",
       false,
       {"\x1b[2J\x7f     ", "          ", "          "},
       1,
       6},
      {"word moves to next row",
       "hello worlds",
       true,
       {"hello     ", "worlds    ", "          "},
       2,
       7},
      {"word wrap off splits",
       "hello worlds",
       false,
       {"hello worl", "ds        ", "          "},
       2,
       3},
      {"word too long is split",
       "abcdefghijkl",
       true,
       {"abcdefghij", "kl        ", "          "},
       2,
       3},
      {"blank at the wrap is dropped",
       "0123456789 ab",
       true,
       {"0123456789", "ab        ", "          "},
       2,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRig rig;
    SetWordWrap(rig.windows, 2, c.wordWrap);
    EXPECT_EQ(PrintInWindow(rig.platform, rig.windows, 2, c.text), kWindowOk);
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(rig.WinRow(r + 1), c.rows[r]) << "row " << r + 1;
    EXPECT_EQ(rig.windows.w[2].row - 4, c.row);
    EXPECT_EQ(rig.windows.w[2].col - 10, c.col);
    // Nothing outside the window was touched, and the window keeps its colour.
    EXPECT_EQ(rig.Row(4, 1, 30), std::string(30, '.'));
    EXPECT_EQ(rig.Row(5, 1, 10) + rig.Row(5, 21, 30), std::string(20, '.'));
    EXPECT_EQ(rig.Row(8, 1, 30), std::string(30, '.'));
    EXPECT_EQ(ReadCell(rig.screen.grid, 7, 20).attr, 0x1E);
  }
}

TEST(PrintInWindow, BellFollowsTheBellMode) {
  struct Case {
    int mode;
    int beeps;
    std::size_t plays;
  };
  for (const Case& c : {Case{kBellBeep, 1, 0}, Case{kBellTwoTone, 0, 1}, Case{kBellSilent, 0, 0}}) {
    WindowRig rig;
    SetBellMode(rig.windows, c.mode);
    PrintInWindow(rig.platform, rig.windows, 2, "a\ab");
    EXPECT_EQ(rig.speaker.beeps, c.beeps) << c.mode;
    EXPECT_EQ(rig.speaker.played.size(), c.plays) << c.mode;
    EXPECT_EQ(rig.WinRow(1), "ab        ");  // BEL takes no cell
  }
}

TEST(TextWindows, LocateIsClampedAndErrorsAreReported) {
  WindowRig rig;
  const struct {
    int row, col, expectRow, expectCol;
  } cases[] = {{25, 1, 7, 11}, {1, 99, 5, 20}, {6, 15, 6, 15}, {-3, -3, 5, 11}};
  for (const auto& c : cases) {
    EXPECT_EQ(LocateInWindow(rig.windows, 2, c.row, c.col), kWindowOk);
    EXPECT_EQ(rig.windows.w[2].row, c.expectRow);
    EXPECT_EQ(rig.windows.w[2].col, c.expectCol);
  }
  EXPECT_EQ(PrintInWindow(rig.platform, rig.windows, 3, "x"), kWindowBadNumber);
  EXPECT_EQ(ClearWindow(rig.platform, rig.windows, 0), kWindowBadNumber);
  EXPECT_EQ(DefineWindow(rig.platform, rig.windows, 1, 20, 1, 26, 80), kWindowBadArea);
  EXPECT_EQ(DefineWindow(rig.platform, rig.windows, 1, 5, 10, 4, 20), kWindowBadArea);
  EXPECT_EQ(DefineWindow(rig.platform, rig.windows, 10, 1, 1, 2, 2), kWindowBadNumber);
}

TEST(PrintAt, WritesOutsideWindowsAndCutsAtTheEdge) {
  WindowRig rig;
  PrintAt(rig.platform, "STATUS", 22, 77, 0x70);
  EXPECT_EQ(rig.Row(22, 75, 80), "..STAT");
  EXPECT_EQ(ReadCell(rig.screen.grid, 22, 77).attr, 0x70);
  EXPECT_EQ(rig.Row(23, 1, 3), "...");
}

TEST(PlayTone, PatternsAndUnknownNumbers) {
  const struct {
    int n;
    std::vector<Tone> tones;
  } cases[] = {
      {1, {{100, 5}}},
      {5, {{1600, 5}}},
      {6, {{659, 1}, {523, 1}, {659, 1}, {523, 1}}},
      {9, {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}}},
  };
  for (const auto& c : cases) {
    UiRig rig;
    PlayTone(rig.platform, c.n);
    ASSERT_EQ(rig.speaker.played.size(), 1u) << c.n;
    ASSERT_EQ(rig.speaker.played[0].size(), c.tones.size()) << c.n;
    for (std::size_t i = 0; i < c.tones.size(); ++i) {
      EXPECT_EQ(rig.speaker.played[0][i].hz, c.tones[i].hz);
      EXPECT_EQ(rig.speaker.played[0][i].ticks, c.tones[i].ticks);
    }
  }
  const std::vector<Tone> rising = TonePattern(7);
  ASSERT_EQ(rising.size(), 10u);
  EXPECT_EQ(rising.front().hz, 300);
  EXPECT_EQ(rising.back().hz, 750);
  ASSERT_EQ(TonePattern(8).size(), 8u);
  EXPECT_EQ(TonePattern(8).back().hz, 1700);
  EXPECT_EQ(TonePattern(10).size(), 7u);
  UiRig rig;
  for (int n : {0, 11, -1})
    PlayTone(rig.platform, n);
  EXPECT_TRUE(rig.speaker.played.empty());
}

}  // namespace
}  // namespace vh
