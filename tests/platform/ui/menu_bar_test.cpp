#include "platform/ui/menu_bar.h"

#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "platform/ui/widgets.h"
#include "tests/support/ui_rig.h"

namespace vh {
namespace {

using test::UiRig;

// A small bar in the shape of the program's: a disabled title, a separator, a disabled and a
// checked item, a title with a trailing blank.
MenuBar SampleBar(Platform& platform) {
  MenuBar bar;
  DefineMenuEntry(bar, 1, 0, 1, "1", 1);
  DefineMenuEntry(bar, 1, 1, 1, "Connect on Port 1 (F1)", 17);
  DefineMenuEntry(bar, 1, 2, 1, "Quick Connect Port 1", 5);
  DefineMenuEntry(bar, 2, 0, 0, "2", 1);
  DefineMenuEntry(bar, 2, 1, 0, "Connect on Port 2 (F2)", 17);
  DefineMenuEntry(bar, 4, 0, 1, "Config ", 1);
  DefineMenuEntry(bar, 4, 1, 1, "Save Configuration", 1);
  DefineMenuEntry(bar, 4, 2, 1, "-", 0);
  DefineMenuEntry(bar, 4, 3, 0, "Packet Length Port 2", 2);
  DefineMenuEntry(bar, 4, 4, 2, "Word Wrap", 1);
  DefineMenuEntry(bar, 4, 5, 1, "DOS Shell", 1);
  DefineMenuEntry(bar, 9, 0, 1, "Exit", 2);
  DefineMenuEntry(bar, 9, 1, 1, "Exit", 2);
  LayOutMenuBar(platform, bar);
  DrawMenuBar(platform, bar);
  return bar;
}

TEST(MenuBar, LayoutAndDrawing) {
  UiRig rig;
  MenuBar bar = SampleBar(rig.platform);
  EXPECT_EQ(rig.Row(1, 1, 20), " 1  2  Config   Exit");
  const CellGrid& g = rig.screen.grid;
  EXPECT_EQ(ReadCell(g, 1, 2).attr, 0x7F);   // access key: bright white on white
  EXPECT_EQ(ReadCell(g, 1, 5).attr, 0x78);   // disabled title
  EXPECT_EQ(ReadCell(g, 1, 9).attr, 0x70);   // "o" of Config
  EXPECT_EQ(ReadCell(g, 1, 18).attr, 0x7F);  // the "x" of Exit
  EXPECT_EQ(ReadCell(g, 1, 80).attr, 0x70);  // the whole row is the bar
}

TEST(MenuBar, TooLongForTheScreenStopsTheProgram) {
  UiRig rig;
  MenuBar bar;
  for (int m = 1; m <= 6; ++m)
    DefineMenuEntry(bar, m, 0, 1, "Fifteen chars!!", 1);
  try {
    LayOutMenuBar(rig.platform, bar);
    FAIL() << "laid out";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.text, "Menu bar longer than screen!  Cannot function!");
    EXPECT_EQ(e.code, 255);
  }
}

TEST(MenuBar, EmptyBarDrawsAndPassesKeysThrough) {
  UiRig rig;
  MenuBar bar;
  DrawMenuBar(rig.platform, bar);
  EXPECT_EQ(rig.Row(1), std::string(80, ' '));
  EXPECT_EQ(ReadCell(rig.screen.grid, 1, 1).attr, 0x70);
  rig.input.Key(AltKeyFor('c'));
  const UiEvent e = PollUiEvent(rig.platform, bar);
  EXPECT_EQ(e.kind, UiEvent::kInput);
  EXPECT_EQ(e.input.key, -46);
  EXPECT_EQ(PollUiEvent(rig.platform, bar).kind, UiEvent::kNone);  // nothing waiting, no wait
}

TEST(MenuBar, ChoosingItems) {
  const struct {
    const char* name;
    std::vector<InputEvent> events;
    int menu, item;  // 0, 0: nothing chosen
  } cases[] = {
      {"alt+c enter", {KeyEvent(AltKeyFor('c')), KeyEvent(kKeyEnter)}, 4, 1},
      {"down skips the separator and the disabled item",
       {KeyEvent(AltKeyFor('C')), KeyEvent(kKeyDown), KeyEvent(kKeyEnter)},
       4,
       4},
      {"up wraps to the last",
       {KeyEvent(AltKeyFor('c')), KeyEvent(kKeyUp), KeyEvent(kKeyEnter)},
       4,
       5},
      {"access key", {KeyEvent(AltKeyFor('c')), KeyEvent('d')}, 4, 5},
      {"access key of a disabled item",
       {KeyEvent(AltKeyFor('c')), KeyEvent('a'), KeyEvent(kKeyEscape)},
       0,
       0},
      {"access key in the middle", {KeyEvent(AltKeyFor('1')), KeyEvent('K')}, 1, 2},
      {"escape", {KeyEvent(AltKeyFor('c')), KeyEvent(kKeyEscape)}, 0, 0},
      {"right to the next enabled menu",
       {KeyEvent(AltKeyFor('1')), KeyEvent(kKeyRight), KeyEvent(kKeyEnter)},
       4,
       1},
      {"left wraps", {KeyEvent(AltKeyFor('1')), KeyEvent(kKeyLeft), KeyEvent(kKeyEnter)}, 9, 1},
      {"alt on another title",
       {KeyEvent(AltKeyFor('1')), KeyEvent(AltKeyFor('x')), KeyEvent(kKeyEnter)},
       9,
       1},
      {"click title then item",
       {MouseEvent(kMouseLeft, 1, 10), MouseEvent(kMouseLeft, 3, 12)},
       4,
       1},
      {"click on a separator does nothing",
       {MouseEvent(kMouseLeft, 1, 10), MouseEvent(kMouseLeft, 4, 12), KeyEvent(kKeyEnter)},
       4,
       1},
      {"click outside closes",
       {MouseEvent(kMouseLeft, 1, 10), MouseEvent(kMouseLeft, 20, 70)},
       0,
       0},
  };
  for (const auto& c : cases) {
    UiRig rig;
    MenuBar bar = SampleBar(rig.platform);
    PutText(rig.screen.grid, 3, 1, std::string(80, '#'), 0x07);
    const std::string barRow = rig.Row(1);
    for (const InputEvent& e : c.events) {
      if (e.kind == InputKind::kMouse) {
        rig.input.Click(e.button, e.row, e.col);
      } else {
        rig.input.Key(e.key);
      }
    }
    SCOPED_TRACE(c.name);
    const UiEvent e = PollUiEvent(rig.platform, bar);
    if (c.menu == 0) {
      EXPECT_EQ(e.kind, UiEvent::kNone) << c.name;
    } else {
      EXPECT_EQ(e.kind, UiEvent::kMenu) << c.name;
      EXPECT_EQ(e.choice.menu, c.menu) << c.name;
      EXPECT_EQ(e.choice.item, c.item) << c.name;
    }
    EXPECT_EQ(rig.input.Left(), 0u) << c.name;
    EXPECT_EQ(rig.Row(3), std::string(80, '#')) << c.name;  // the pull-down is gone
    EXPECT_EQ(rig.Row(1), barRow) << c.name;
  }
}

TEST(MenuBar, DisabledTitleDoesNotOpen) {
  UiRig rig;
  MenuBar bar = SampleBar(rig.platform);
  rig.input.Key(AltKeyFor('2'));
  const UiEvent e = PollUiEvent(rig.platform, bar);
  EXPECT_EQ(e.kind, UiEvent::kInput);
  EXPECT_EQ(e.input.key, AltKeyFor('2'));
}

TEST(MenuBar, PullDownShowsStatesAndCheckMarks) {
  UiRig rig;
  MenuBar bar = SampleBar(rig.platform);
  SetMenuEntryState(bar, 4, 1, 2);
  rig.input.Key(AltKeyFor('c'));
  rig.input.KeyAt(1, kKeyEscape);  // the operator looks before leaving
  PollUiEvent(rig.platform, bar);
  const CellGrid& g = rig.screen.lastForced;
  // Config is at column 8: the pull-down starts one column left of it.
  EXPECT_EQ(RowText(g, 2, 7, 8), "\xDA\xC4");
  EXPECT_EQ(RowText(g, 3, 7, 30), "\xB3\xFBSave Configuration   \xB3");
  EXPECT_EQ(RowText(g, 4, 7, 8), "\xC3\xC4");
  EXPECT_EQ(RowText(g, 6, 8, 17), "\xFBWord Wrap");
  EXPECT_EQ(ReadCell(g, 3, 9).attr, 0x0F);  // cursor item, its access key highlighted
  EXPECT_EQ(ReadCell(g, 3, 10).attr, 0x07);
  EXPECT_EQ(ReadCell(g, 5, 10).attr, 0x78);  // disabled
  EXPECT_EQ(ReadCell(g, 7, 9).attr, 0x7F);   // "D" of DOS Shell
  EXPECT_EQ(ReadCell(g, 1, 8).attr, 0x0F);   // the open title in cursor colours
}

TEST(MenuBar, FormStepReportsTheMenuEvent) {
  UiRig rig;
  MenuBar bar = SampleBar(rig.platform);
  Form form;
  form.menuBar = &bar;
  form.controls.push_back(Button(10, 10, "OK"));
  rig.input.Key(AltKeyFor('x'));
  rig.input.Key(kKeyEnter);
  const StepResult r = FormStep(rig.platform, form);
  EXPECT_EQ(r.code, kStepMenu);
  EXPECT_EQ(r.menu, 9);
  EXPECT_EQ(r.item, 1);
}

}  // namespace
}  // namespace vh
