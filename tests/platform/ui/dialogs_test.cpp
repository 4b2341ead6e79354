#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "tests/support/ui_rig.h"

namespace vh {
namespace {

using test::ScriptExhausted;
using test::UiRig;

MessageBoxSpec TimeBox() {
  MessageBoxSpec spec;
  spec.text = "     Is your computer set to UTC or Local time? ";
  spec.top = 8;
  spec.bottom = 10;
  spec.left = 15;
  spec.right = 65;
  spec.captions = {"UTC", "Local", ""};
  return spec;
}

TEST(MessageBox, KeysAndClicksChooseButtons) {
  const struct {
    const char* name;
    std::vector<InputEvent> events;
    std::array<std::string, 3> captions;
    int result;
  } cases[] = {
      {"enter on the first", {KeyEvent(kKeyEnter)}, {"A", "B", "C"}, 1},
      {"tab then space", {KeyEvent(kKeyTab), KeyEvent(kKeySpace)}, {"A", "B", "C"}, 2},
      {"shift+tab wraps to the last",
       {KeyEvent(kKeyShiftTab), KeyEvent(kKeyEnter)},
       {"A", "B", "C"},
       3},
      {"tab wraps to the first",
       {KeyEvent(kKeyTab), KeyEvent(kKeyTab), KeyEvent(kKeyTab), KeyEvent(kKeyEnter)},
       {"A", "B", "C"},
       1},
      {"right moves along the row", {KeyEvent(kKeyRight), KeyEvent(kKeyEnter)}, {"A", "B", "C"}, 2},
      {"left wraps to the last", {KeyEvent(kKeyLeft), KeyEvent(kKeyEnter)}, {"A", "B", "C"}, 3},
      {"escape without cancel", {KeyEvent(kKeyEscape)}, {"Yes", "No", ""}, 0},
      {"escape finds cancel in any case", {KeyEvent(kKeyEscape)}, {"OK", " cancel ", ""}, 2},
      {"other keys do nothing",
       {KeyEvent('x'), KeyEvent(kKeyDown), KeyEvent(kKeyEnter)},
       {"A", "B", ""},
       1},
      {"click on the second", {MouseEvent(kMouseLeft, 10, 45)}, {"UTC", "Local", ""}, 2},
      {"click beside the buttons",
       {MouseEvent(kMouseLeft, 9, 45), KeyEvent(kKeyEnter)},
       {"UTC", "Local", ""},
       1},
  };
  for (const auto& c : cases) {
    UiRig rig;
    for (const InputEvent& e : c.events) {
      if (e.kind == InputKind::kMouse) {
        rig.input.Click(e.button, e.row, e.col);
      } else {
        rig.input.Key(e.key);
      }
    }
    MessageBoxSpec spec = TimeBox();
    spec.captions = c.captions;
    EXPECT_EQ(MessageBox(rig.platform, spec), c.result) << c.name;
    EXPECT_EQ(rig.input.Left(), 0u) << c.name;
  }
}

TEST(MessageBox, StartsOnTheButtonItIsGiven) {
  const struct {
    int marked;
    std::vector<int> keys;
    int result;
  } cases[] = {
      {2, {kKeyEnter}, 2},           {3, {kKeyTab, kKeyEnter}, 1},
      {2, {kKeyLeft, kKeySpace}, 1}, {9, {kKeyEnter}, 3},  // past the last button: the last
      {0, {kKeyEnter}, 1},
  };
  for (const auto& c : cases) {
    UiRig rig;
    for (int key : c.keys)
      rig.input.Key(key);
    MessageBoxSpec spec = TimeBox();
    spec.captions = {"A", "B", "C"};
    spec.marked = c.marked;
    EXPECT_EQ(MessageBox(rig.platform, spec), c.result) << c.marked;
  }
}

TEST(MessageBox, LayoutButtonsWithEqualGaps) {
  UiRig rig;
  rig.input.KeyAt(1, kKeyEnter);
  MessageBox(rig.platform, TimeBox());
  const CellGrid& shown = rig.screen.lastForced;  // what was on show while it waited for a key
  // 51 columns, buttons 7 + 9 wide: gaps of (51 - 16) / 3 = 11.
  EXPECT_EQ(RowText(shown, 10, 15, 65), std::string(11, ' ') + "< UTC >" + std::string(11, ' ') +
                                            "< Local >" + std::string(13, ' '));
  EXPECT_EQ(RowText(shown, 8, 15, 65).substr(0, 48),
            "     Is your computer set to UTC or Local time? ");
  EXPECT_EQ(ReadCell(shown, 8, 15).attr, 0x70);
  EXPECT_NE(ReadCell(shown, 10, 26).attr, ReadCell(shown, 10, 44).attr);  // the mark
  // Closed: the screen is as it was.
  EXPECT_EQ(rig.Row(10), std::string(80, ' '));
}

TEST(MessageBox, NoCaptionsGiveOneOkButton) {
  UiRig rig;
  rig.input.KeyAt(1, kKeyEnter);
  MessageBoxSpec spec = TimeBox();
  spec.captions = {"", "", ""};
  EXPECT_EQ(MessageBox(rig.platform, spec), 1);
  EXPECT_NE(RowText(rig.screen.lastForced, 10, 15, 65).find("< OK >"), std::string::npos);
}

TEST(MessageBox, BoxesOffTheScreenAreNotShown) {
  const struct {
    int top, left, bottom, right;
  } cases[] = {{1, 5, 5, 70}, {20, 5, 26, 70}, {8, 0, 10, 70}, {8, 5, 10, 81}};
  for (const auto& c : cases) {
    UiRig rig;  // no keys: a box that waited would end the test with ScriptExhausted
    MessageBoxSpec spec = TimeBox();
    spec.top = c.top, spec.left = c.left, spec.bottom = c.bottom, spec.right = c.right;
    EXPECT_EQ(MessageBox(rig.platform, spec), 0);
    EXPECT_EQ(rig.screen.forcedRenders, 0);
  }
}

TEST(MessageBox, WaitingWithNoKeyLeftEndsTheTest) {
  UiRig rig;
  EXPECT_THROW(MessageBox(rig.platform, TimeBox()), ScriptExhausted);
}

TEST(MessageBox, CentredFormFitsItsText) {
  UiRig rig;
  rig.input.KeyAt(1, kKeyTab);
  rig.input.Key(kKeyEnter);
  EXPECT_EQ(MessageBox(rig.platform, "Dump the Buffer?", {"Yes", "No", ""}), 2);
  bool text = false, buttons = false;
  for (int r = 2; r <= 25; ++r) {
    const std::string row = RowText(rig.screen.lastForced, r);
    text = text || row.find("Dump the Buffer?") != std::string::npos;
    buttons = buttons ||
              (row.find("< Yes >") != std::string::npos && row.find("< No >") != std::string::npos);
  }
  EXPECT_TRUE(text);
  EXPECT_TRUE(buttons);
}

TEST(NoticeBox, ClosesAfterItsDelayOrAtAKey) {
  {
    UiRig rig;
    NoticeBox(rig.platform, " Awaiting Ready to Receive ", 3);
    EXPECT_EQ(rig.clock.Ticks(), 55);  // 3 s of 18.2 ticks, rounded
    bool shown = false;
    for (int r = 1; r <= 25; ++r) {
      shown =
          shown || RowText(rig.screen.lastForced, r).find("Awaiting Ready") != std::string::npos;
    }
    EXPECT_TRUE(shown);
    for (int r = 1; r <= 25; ++r)
      EXPECT_EQ(rig.Row(r), std::string(80, ' '));
  }
  {
    UiRig rig;
    rig.input.KeyAt(10, 'x');
    rig.input.KeyAt(20, 'y');
    NoticeBox(rig.platform, "hello", 3);
    EXPECT_EQ(rig.clock.Ticks(), 10);
    EXPECT_EQ(rig.input.Left(), 1u);  // the key that closed it was used up, no more
  }
  {
    UiRig rig;  // the set-up program's closing notice: its own box, text centred
    NoticeSpec spec;
    spec.text = "Setup failed. Correct problem and try again.";
    spec.top = 10, spec.left = 10, spec.bottom = 11, spec.right = 70;
    spec.placement = kPlaceCentred;
    rig.input.KeyAt(1, kKeyEnter);
    NoticeBox(rig.platform, spec);
    EXPECT_EQ(RowText(rig.screen.lastForced, 10, 10, 70),
              std::string(8, ' ') + spec.text + std::string(9, ' '));
  }
}

TEST(InputBox, ResultsAndCancel) {
  const struct {
    const char* name;
    std::string preset;
    bool marked;  // the preset is a whole value
    std::vector<int> keys;
    std::string text;
    bool cancelled;
  } cases[] = {
      {"preset kept", "EST", true, {kKeyEnter}, "EST", false},
      {"a typed value replaces a marked preset",
       "100",
       true,
       {'5', '0', '0', kKeyEnter},
       "500",
       false},
      {"a sign typed first replaces it too", "0", true, {'-', '1', kKeyEnter}, "-1", false},
      {"backspace unmarks and edits", "100", true, {kKeyBackspace, '5', kKeyEnter}, "105", false},
      {"home unmarks at the start", "100", true, {kKeyHome, '5', kKeyEnter}, "5100", false},
      {"left unmarks", "100", true, {kKeyLeft, '5', kKeyEnter}, "1050", false},
      {"end unmarks at the end", "EST", true, {kKeyEnd, 'X', kKeyEnter}, "ESTX", false},
      {"a directory preset takes the name after it",
       "C:\\",
       false,
       {'A', '.', 'T', 'X', 'T', kKeyEnter},
       "C:\\A.TXT",
       false},
      {"trimmed", "", true, {' ', 'P', 'S', 'T', ' ', kKeyEnter}, "PST", false},
      {"limit",
       "",
       true,
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', kKeyEnter},
       "ABCDEFGHIJ",
       false},
      {"escape", "EST", true, {'X', 'Y', 'Z', kKeyEscape}, "", true},
  };
  for (const auto& c : cases) {
    UiRig rig;
    for (int key : c.keys)
      rig.input.Key(key);
    InputBoxSpec spec{"Standard",
                      "What is your STANDARD zone? (Ex. PST CST EST)",
                      "Enter a time zone up to 10 chrs:   ",
                      c.preset,
                      11,
                      10};
    spec.presetMarked = c.marked;
    const InputResult r = InputBox(rig.platform, spec);
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.cancelled, c.cancelled) << c.name;
  }
}

TEST(InputBox, AMarkedPresetShowsUntilAKeyUnmarksIt) {
  // W = 12: columns 32 to 48, the field on row 8 after the 7-character prompt.
  const int col = 33 + 7;
  for (const bool unmarked : {false, true}) {
    UiRig rig;
    if (unmarked) rig.input.KeyAt(1, kKeyEnd);
    rig.input.KeyAt(2, kKeyEnter);
    EXPECT_EQ(InputBox(rig.platform, InputBoxSpec{"Size", "", "Lines: ", "100", 5, 5}).text, "100");
    const CellGrid& g = rig.screen.lastForced;  // as it was while waiting for Enter
    EXPECT_EQ(RowText(g, 8, col, col + 3), "100 ");
    const std::uint8_t text = unmarked ? 0x07 : 0x1F;
    EXPECT_EQ(ReadCell(g, 8, col).attr, text) << unmarked;
    EXPECT_EQ(ReadCell(g, 8, col + 2).attr, text) << unmarked;
    EXPECT_EQ(ReadCell(g, 8, col + 3).attr, 0x07) << unmarked;  // past the text: the field's own
  }
}

TEST(InputBox, LayoutFollowsTheFormula) {
  UiRig rig;
  rig.input.KeyAt(1, kKeyEnter);
  // W = 37 + 4 = 41; T = 38 / 37 + 1 = 2: rows 7 to 11, columns 18 to 62.
  InputBoxSpec spec{"Time Zone",
                    "+ or - hours from STANDARD to get UTC?",
                    "     Enter a value from -23 to 23:   ",
                    "-5",
                    4,
                    3};
  EXPECT_EQ(InputBox(rig.platform, spec).text, "-5");
  const CellGrid& g = rig.screen.lastForced;
  EXPECT_EQ(ReadCell(g, 7, 18).ch, 0xDA);
  EXPECT_EQ(ReadCell(g, 11, 62).ch, 0xD9);
  EXPECT_EQ(ReadCell(g, 6, 18).ch, ' ');
  EXPECT_NE(RowText(g, 7, 18, 62).find(" Time Zone "), std::string::npos);
  EXPECT_EQ(RowText(g, 8, 19, 56), "+ or - hours from STANDARD to get UTC?");
  EXPECT_EQ(RowText(g, 10, 19, 59), spec.prompt + "-5  ");
  EXPECT_EQ(ReadCell(g, 10, 58).attr, 0x07);  // the field, white on black
  EXPECT_EQ(ReadCell(g, 10, 19).attr, 0x70);
  EXPECT_FALSE(rig.screen.cursor.visible);  // hidden again once the field is gone
}

ChoiceBoxSpec PortBox(int current) {
  return {"Comm Port",
          "Now select the serial port you want to use. The program supports ports 1 to 4.",
          {"Port 1", "Port 2", "Port 3", "Port 4"},
          40,
          current};
}

TEST(ChoiceBox, MovesTheMarkAndReturnsIt) {
  const struct {
    const char* name;
    int current;
    std::vector<int> keys;
    int result;
  } cases[] = {
      {"enter on current", 2, {kKeyEnter}, 2},
      {"down and tab", 1, {kKeyDown, kKeyTab, kKeyEnter}, 3},
      {"space and right", 1, {kKeySpace, kKeyRight, kKeyEnter}, 3},
      {"up wraps", 1, {kKeyUp, kKeyEnter}, 4},
      {"shift+tab and left", 4, {kKeyShiftTab, kKeyLeft, kKeyEnter}, 2},
      {"down wraps", 4, {kKeyDown, kKeyEnter}, 1},
      {"escape ignored", 3, {kKeyEscape, 'x', kKeyEnter}, 3},
      {"current clamped", 9, {kKeyEnter}, 4},
  };
  for (const auto& c : cases) {
    UiRig rig;
    for (int k : c.keys)
      rig.input.Key(k);
    EXPECT_EQ(ChoiceBox(rig.platform, PortBox(c.current)), c.result) << c.name;
  }
}

TEST(ChoiceBox, LayoutAndDoubleClick) {
  UiRig rig;
  // 78 characters / 40 = 1 text line by the formula, 2 by the words: H = 2 + 4 + 3 = 9, so
  // rows 7 to 16, columns 20 to 60; items at 20 + 20 - 5 = 35 from row 11.
  rig.input.ClickAt(1, kMouseLeft, 12, 36);
  rig.input.ClickAt(3, kMouseLeft, 12, 36);
  EXPECT_EQ(ChoiceBox(rig.platform, PortBox(1)), 2);
  const CellGrid& g = rig.screen.lastForced;
  EXPECT_EQ(ReadCell(g, 7, 20).ch, 0xDA);
  EXPECT_EQ(ReadCell(g, 16, 60).ch, 0xD9);
  EXPECT_EQ(RowText(g, 11, 35, 44), "( ) Port 1");  // the first click marked Port 2
  EXPECT_EQ(RowText(g, 12, 35, 44), "(\x04) Port 2");
  EXPECT_EQ(RowText(g, 14, 35, 44), "( ) Port 4");
  EXPECT_EQ(RowText(g, 8, 21, 59).substr(0, 36), "Now select the serial port you want ");
}

TEST(ChoiceBox, SlowClicksOnlyMark) {
  UiRig rig;
  rig.input.ClickAt(1, kMouseLeft, 13, 36);
  rig.input.ClickAt(40, kMouseLeft, 13, 36);
  rig.input.KeyAt(41, kKeyDown);
  rig.input.KeyAt(42, kKeyEnter);
  EXPECT_EQ(ChoiceBox(rig.platform, PortBox(1)), 4);
}

TEST(ListBox, ScrollsAndChooses) {
  std::vector<std::string> calls;
  for (int i = 1; i <= 30; ++i)
    calls.push_back("CALL" + std::to_string(i));
  const struct {
    const char* name;
    std::vector<int> keys;
    int result;
  } cases[] = {
      {"first", {kKeyEnter}, 1},
      {"down twice", {kKeyDown, kKeyDown, kKeyEnter}, 3},
      {"up stops at top", {kKeyUp, kKeyEnter}, 1},
      {"end", {kKeyEnd, kKeyEnter}, 30},
      {"page down", {kKeyPgDn, kKeyEnter}, 16},
      {"end then page up", {kKeyEnd, kKeyPgUp, kKeyEnter}, 15},
      {"escape", {kKeyDown, kKeyEscape}, 0},
  };
  for (const auto& c : cases) {
    UiRig rig;
    for (int k : c.keys)
      rig.input.Key(k);
    EXPECT_EQ(ListBox(rig.platform, {"Quick Connect", calls, 50, 1, 0}), c.result) << c.name;
  }
  UiRig rig;
  rig.input.Key(kKeyEnd);
  rig.input.KeyAt(1, kKeyEnter);
  ListBox(rig.platform, {"Quick Connect", calls, 50, 1, 0});
  bool lastShown = false, firstShown = false;
  for (int r = 1; r <= 25; ++r) {
    const std::string row = RowText(rig.screen.lastForced, r);
    lastShown = lastShown || row.find("CALL30 ") != std::string::npos;
    firstShown = firstShown || row.find("CALL1 ") != std::string::npos;
  }
  EXPECT_TRUE(lastShown);
  EXPECT_FALSE(firstShown);  // scrolled out of view
}

TEST(ListBox, ClickMovesTheBarAndASecondClickChooses) {
  UiRig rig;
  const ListBoxSpec spec{"Pick", {"AAA", "BBB", "CCC"}, 20, 1, 0};
  // Box of 3 rows centred: rows 11-15, inner rows 12-14, columns 30-51.
  rig.input.Click(kMouseLeft, 14, 35);
  rig.input.Click(kMouseLeft, 14, 35);
  EXPECT_EQ(ListBox(rig.platform, spec), 3);
}

TEST(WaitBox, ShownDuringWaitsAndRemovedOnClose) {
  UiRig rig;
  PutText(rig.screen.grid, 12, 1, std::string(80, '*'), 0x07);
  WaitBox box =
      OpenWaitBox(rig.platform, "     Setting TNC for HOST mode operation:  Please wait... ");
  WaitTicks(rig.platform, 36);
  bool text = false, caption = false;
  for (int r = 1; r <= 25; ++r) {
    const std::string row = RowText(rig.screen.lastForced, r);
    text = text || row.find("Setting TNC for HOST mode") != std::string::npos;
    caption = caption || row.find("< Wait >") != std::string::npos;
  }
  EXPECT_TRUE(text);
  EXPECT_TRUE(caption);
  CloseWaitBox(rig.platform, box);
  EXPECT_EQ(rig.Row(12), std::string(80, '*'));
}

TEST(StackedBoxes, EachKeepsItsFrameAndPutsBackWhatWasUnder) {
  // A message (a command file missing at the exit) or a notice over a wait box.
  for (bool notice : {false, true}) {
    SCOPED_TRACE(notice ? "notice" : "message");
    UiRig rig;
    for (int r = 1; r <= 25; ++r)
      PutText(rig.screen.grid, r, 1, std::string(80, '*'), 0x07);
    const CellGrid original = rig.screen.grid;
    WaitBox wait =
        OpenWaitBox(rig.platform, "     Restoring TNC to normal operation:  Please wait... ");
    const CellGrid below = rig.screen.grid;
    rig.input.KeyAt(5, kKeyEnter);  // timed, so the box is drawn while it waits
    const std::string top = "Invalid name";
    if (notice) {
      NoticeBox(rig.platform, "Invalid name or file doesn't exist", 3);
    } else {
      MessageBox(rig.platform, "Invalid name or file doesn't exist");
    }
    // While the upper box was open its text row was framed on its own, down to its corner.
    const CellGrid& shown = rig.screen.lastForced;
    int row = 0, col = 0;
    for (int r = 1; r <= 25 && row == 0; ++r) {
      const std::size_t at = RowText(shown, r).find(top);
      if (at != std::string::npos) row = r, col = static_cast<int>(at) + 1;
    }
    ASSERT_GT(row, 0);
    int left = col - 1;
    while (left > 1 && ReadCell(shown, row, left).ch == ' ')
      --left;
    EXPECT_EQ(ReadCell(shown, row, left).ch, 0xB3) << RowText(shown, row);
    int bottom = row;
    while (bottom < 25 && ReadCell(shown, bottom, left).ch == 0xB3)
      ++bottom;
    EXPECT_EQ(ReadCell(shown, bottom, left).ch, 0xC0) << RowText(shown, bottom);
    // Back to the wait box as it was, then to the screen under it.
    EXPECT_TRUE(rig.screen.grid.cells == below.cells);
    CloseWaitBox(rig.platform, wait);
    EXPECT_TRUE(rig.screen.grid.cells == original.cells);
  }
}

}  // namespace
}  // namespace vh
