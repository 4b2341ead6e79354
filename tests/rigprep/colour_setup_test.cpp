// The screen questions: the screen height and its window check, and the menu-colour editor on
// its live sample (the cycle arithmetic, Escape's undo, Enter's store, the list's colours).
#include "rigprep/colour_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "rigprep/setup_dialogs.h"
#include "tests/rigprep/setup_rig.h"

namespace vh {
namespace {

using test::SetupRig;

// Packs a screen attribute with the background in the high four bits and the foreground in the low
// four: Attr(3, 2) is 0x23. Both values must be 0 to 15 to fit.
std::uint8_t Attr(int fore, int back) {
  return static_cast<std::uint8_t>(back * 16 + fore);
}

// The defaults include the menu colours 0, 7, 15, 8, 7, 0, 15, which the editor tests below take
// as their starting point.
Config Defaults() {
  Config cfg;
  SetConfigDefaults(cfg);
  return cfg;
}

// The windows need 7 rows besides their own: 10 + 4 + 4 + 7 = 25 just fits, 10 + 5 + 4 + 7 = 26
// does not. If they do not fit, the monitor and HF windows go to 5 rows each; they are not trimmed
// to the largest size that would fit.
TEST(ColourSetup, ScreenHeightKeepsOrResetsTheWindows) {
  const struct {
    int button;  // 1: 25, 2: 43, 3: 50 lines
    int monitor, hf, xmit;
    int lines, wantMonitor, wantHf, wantXmit;
  } cases[] = {
      {1, 6, 4, 2, 25, 6, 4, 2},      // 19 rows: kept
      {1, 10, 6, 4, 25, 5, 5, 4},     // 27 rows: reset
      {3, 10, 6, 4, 50, 10, 6, 4},    // fits 50
      {1, 10, 4, 4, 25, 10, 4, 4},    // exactly 25: kept
      {1, 10, 5, 4, 25, 5, 5, 4},     // one over
      {2, 20, 10, 6, 43, 20, 10, 6},  // exactly 43
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.monitor) + "/" +
                 std::to_string(c.hf) + "/" + std::to_string(c.xmit));
    SetupRig rig;
    // Marks the place in the script before the first key, so that Shown can find the box as it
    // stood before the answer.
    const std::size_t box = rig.Mark();
    // The first button is current when the box opens, so button 1 needs no Tab and button 3 needs
    // two.
    rig.Key(kKeyTab, c.button - 1);
    rig.Enter();
    Config cfg = Defaults();
    cfg.MonitorWindowLines = static_cast<std::int16_t>(c.monitor);
    cfg.HfWindowLines = static_cast<std::int16_t>(c.hf);
    cfg.XmitWindowLines = static_cast<std::int16_t>(c.xmit);
    AskScreenHeight(rig.platform, cfg);
    EXPECT_TRUE(rig.AllKeysRead());
    EXPECT_EQ(int{cfg.ScreenLines}, c.lines);
    EXPECT_EQ(int{cfg.MonitorWindowLines}, c.wantMonitor);
    EXPECT_EQ(int{cfg.HfWindowLines}, c.wantHf);
    EXPECT_EQ(int{cfg.XmitWindowLines}, c.wantXmit);
    EXPECT_NE(rig.Shown(box).find("Display how many lines on screen at once?"), std::string::npos);
    EXPECT_NE(rig.Shown(box).find("< 25 (All Adapt) >   < 43 (EGA/VGA) >   < 50 (VGA) >"),
              std::string::npos)
        << rig.Shown(box);
  }
}

// Item numbers follow the list on the screen, not the order of the fields: items 1 to 3 edit the
// first three fields, items 4 to 6 the last three, and item 7 the fourth. The two backgrounds have
// 8 colours, so a stored 12 steps to 13 and comes back as 13 mod 8 = 5.
TEST(ColourSetup, ArrowsCycleTheCurrentItemsColour) {
  const struct {
    int item, key;
    MenuColours before, after;
  } cases[] = {
      // Menu Background wraps round its 8 colours, Menu Highlight round its 16.
      {2, kKeyLeft, {0, 0, 15, 8, 7, 0, 15}, {0, 7, 15, 8, 7, 0, 15}},
      {3, kKeyRight, {0, 7, 15, 8, 7, 0, 15}, {0, 7, 0, 8, 7, 0, 15}},
      {1, kKeyLeft, {0, 7, 15, 8, 7, 0, 15}, {15, 7, 15, 8, 7, 0, 15}},
      {5, kKeyRight, {0, 7, 15, 8, 7, 7, 15}, {0, 7, 15, 8, 7, 0, 15}},
      // The list's last item edits the fourth field.
      {7, kKeyRight, {0, 7, 15, 8, 7, 0, 15}, {0, 7, 15, 9, 7, 0, 15}},
      {4, kKeyRight, {0, 7, 15, 8, 7, 0, 15}, {0, 7, 15, 8, 8, 0, 15}},
      {6, kKeyLeft, {0, 7, 15, 8, 7, 0, 15}, {0, 7, 15, 8, 7, 0, 14}},
      // A stored colour outside the cycle comes back into it.
      {2, kKeyRight, {0, 12, 15, 8, 7, 0, 15}, {0, 5, 15, 8, 7, 0, 15}},
      // Other keys change nothing.
      {1, 'x', {0, 7, 15, 8, 7, 0, 15}, {0, 7, 15, 8, 7, 0, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item));
    MenuColours colours = c.before;
    ChangeColour(colours, c.item, c.key);
    EXPECT_EQ(colours, c.after);
  }
}

TEST(ColourSetup, SampleIsDrawnInTheWorkingColours) {
  // Each field gets a number of its own, so a part drawn from the wrong field shows up in its
  // attribute.
  CellGrid grid;
  // fore 1, back 2, highlight 3, disabled 4, cursor fore 5, cursor back 6, cursor highlight 7
  DrawColourSample(grid, {1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(RowText(grid, 1, 1, 56), "1  2  Disc  Config  File/Edit  Term  Windows  Help  Exit");
  EXPECT_EQ(ReadCell(grid, 1, 1).attr, Attr(3, 2));  // "1"
  EXPECT_EQ(ReadCell(grid, 1, 2).attr, Attr(1, 2));
  EXPECT_EQ(ReadCell(grid, 1, 7).attr, Attr(3, 2));   // "D"
  EXPECT_EQ(ReadCell(grid, 1, 8).attr, Attr(1, 2));   // "isc"
  EXPECT_EQ(ReadCell(grid, 1, 53).attr, Attr(1, 2));  // the "E" of Exit is plain
  EXPECT_EQ(ReadCell(grid, 1, 54).attr, Attr(3, 2));  // its "x" the access letter
  EXPECT_EQ(RowText(grid, 2, 40, 60), "\xDA" + std::string(19, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(grid, 3, 40, 60), "\xB3 Menu item         \xB3");
  EXPECT_EQ(RowText(grid, 4, 40, 60), "\xB3 Cursor over item  \xB3");
  EXPECT_EQ(RowText(grid, 5, 40, 60), "\xB3 Disabled Item     \xB3");
  EXPECT_EQ(RowText(grid, 6, 40, 60), "\xC0" + std::string(19, '\xC4') + "\xD9");
  EXPECT_EQ(ReadCell(grid, 2, 40).attr, Attr(1, 2));  // the frame
  EXPECT_EQ(ReadCell(grid, 3, 42).attr, Attr(3, 2));  // "M"
  EXPECT_EQ(ReadCell(grid, 3, 43).attr, Attr(1, 2));
  EXPECT_EQ(ReadCell(grid, 4, 42).attr, Attr(7, 6));  // "C"
  EXPECT_EQ(ReadCell(grid, 4, 43).attr, Attr(5, 6));
  // The cursor bar stops before the frame, which keeps the ordinary menu colours on this row too.
  EXPECT_EQ(ReadCell(grid, 4, 60).attr, Attr(1, 2));
  // Even the first letter takes the disabled colour, where the item above the cursor shows the
  // highlight.
  EXPECT_EQ(ReadCell(grid, 5, 42).attr, Attr(4, 2));
}

TEST(ColourSetup, NoLeavesTheColoursAndEnterAtOnceStoresThemUnchanged) {
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change ? "Yes, then Enter" : "No");
    SetupRig rig;
    if (change) {
      // Second answers Yes by itself, so the Enter after it already goes to the editor. In the
      // other branch Enter takes the first button, which is No.
      rig.Second();
      rig.Enter();
    } else {
      rig.Enter();
    }
    Config cfg = Defaults();
    AskMenuColours(rig.platform, cfg);
    EXPECT_TRUE(rig.AllKeysRead());
    EXPECT_EQ(MenuColoursOf(cfg), (MenuColours{0, 7, 15, 8, 7, 0, 15}));
    // The editor leaves the set-up backdrop behind it.
    if (change) {
      EXPECT_EQ(ReadCell(rig.ui.screen.grid, 20, 1), (Cell{0xB0, 0x0B}));
    }
  }
}

// Each Mark stands just before a key, and ShownAt gives the screen as it was when that key was
// due, so it shows the effect of the keys before the mark. At the end only the fourth field
// differs from the defaults: the foreground is back at 0, and disabled went from 8 to 9, back to 8
// and then to 7.
TEST(ColourSetup, EscapeUndoesEveryChangeAndTheEditorStaysOpen) {
  SetupRig rig;
  rig.Second();  // change the colours
  const std::size_t first = rig.Mark();
  rig.Key(kKeyRight);  // menu foreground 0 -> 1
  // Six steps lead from item 1 on row 18 to item 7 on row 24. One more must not wrap round to the
  // top.
  rig.Key(kKeyDown, 6);
  rig.Key(kKeyDown);   // stays on the last item
  rig.Key(kKeyRight);  // disabled 8 -> 9
  const std::size_t changed = rig.Mark();
  rig.Key(kKeyEscape);
  const std::size_t undone = rig.Mark();
  rig.Key(kKeyLeft);  // the current item is still the last: disabled 8 -> 7
  rig.Enter();
  Config cfg = Defaults();
  AskMenuColours(rig.platform, cfg);
  EXPECT_TRUE(rig.AllKeysRead());
  EXPECT_EQ(MenuColoursOf(cfg), (MenuColours{0, 7, 15, 7, 7, 0, 15}));

  const CellGrid& atFirst = rig.keys.ShownAt(first);
  EXPECT_EQ(RowText(atFirst, 8, 1, 54), "  The top of this screen represents the VARNHOLD menu.");
  const std::string arrows =
      "  Use the \x18 and \x19 to select an item to change. DO NOT PRESS ENTER!";
  EXPECT_EQ(RowText(atFirst, 12, 1, static_cast<int>(arrows.size())), arrows);
  EXPECT_EQ(RowText(atFirst, 18, 30, 48), " Menu Foreground   ");
  EXPECT_EQ(RowText(atFirst, 21, 30, 48), " Cursor Foregroun  ");
  EXPECT_EQ(ReadCell(atFirst, 18, 30).attr, 0x70);  // the current item
  EXPECT_EQ(ReadCell(atFirst, 19, 30).attr, 0x17);
  EXPECT_EQ(ReadCell(atFirst, 8, 3).attr, 0x0F);

  const CellGrid& atChanged = rig.keys.ShownAt(changed);
  // The sample follows the working colours at once, before Enter stores them: foreground 1 on
  // background 7 here, and the disabled item in 9 below.
  EXPECT_EQ(ReadCell(atChanged, 1, 2).attr, Attr(1, 7));
  EXPECT_EQ(ReadCell(atChanged, 5, 42).attr, Attr(9, 7));
  EXPECT_EQ(ReadCell(atChanged, 24, 30).attr, 0x70);
  const CellGrid& atUndone = rig.keys.ShownAt(undone);
  EXPECT_EQ(ReadCell(atUndone, 1, 2).attr, Attr(0, 7));
  EXPECT_EQ(ReadCell(atUndone, 5, 42).attr, Attr(8, 7));
  // Escape brings back the colours but not the place in the list, so row 24 is still the current
  // item.
  EXPECT_EQ(ReadCell(atUndone, 24, 30).attr, 0x70);
}

// In both questions Escape throws SetupEnded, which the caller has to be ready for; inside the
// colour editor the same key only undoes the changes. Only one key is queued, so the throw has to
// come at the first box.
TEST(ColourSetup, EscapeInTheQuestionsEndsTheSetUp) {
  for (const bool height : {true, false}) {
    SCOPED_TRACE(height ? "screen height" : "colour question");
    SetupRig rig;
    rig.Key(kKeyEscape);
    Config cfg = Defaults();
    if (height) {
      EXPECT_THROW(AskScreenHeight(rig.platform, cfg), SetupEnded);
    } else {
      EXPECT_THROW(AskMenuColours(rig.platform, cfg), SetupEnded);
    }
  }
}

}  // namespace
}  // namespace vh
