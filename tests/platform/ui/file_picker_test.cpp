/*
 * Runs the file picker on scripted keys and clicks, then checks the name it returns and the screen
 * it draws. A test queues its whole script on a rig first, because the picker runs from start to
 * end inside one call. Spec describes the list, Pick runs the picker in a window that is not open
 * yet, and Play turns a table of events into calls on the rig. Pictures of the open window come
 * from lastForced, drawn while the picker waited; the rig's own rows show what is left after it
 * returns.
 */
#include "platform/ui/file_picker.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/input/keys.h"
#include "tests/support/ui_rig.h"

namespace vh {
namespace {

using test::UiRig;

// The directory picker's window: rows 4 to 24, columns 4 to 78, the list from its fourth row
// and second column inside. So names start at row 8, column 6; 72 columns give five columns
// of 14 cells (6, 20, 34, 48, 62) and rows 8 to 23 hold 16 rows of names.
UiWindow DirectoryWindow() {
  UiWindow w;
  w.top = 4, w.left = 4, w.bottom = 24, w.right = 78;
  w.title = "Directory";
  return w;
}

// "NAME001.TXT " ... as the directory picker pads them, 12 characters each.
std::vector<std::string> Names(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) {
    char buf[24];
    // Index i holds the name numbered i + 1, so index 99 is NAME100.TXT. Numbers up to 999 keep to
    // 12 characters; a longer name would widen the columns and shift the cells the tests expect.
    std::snprintf(buf, sizeof buf, "NAME%03d.TXT ", i);
    names.push_back(buf);
  }
  return names;
}

FilePickerSpec Spec(int n, int current = 0) {
  FilePickerSpec spec;
  spec.names = Names(n);
  spec.firstLine = 4;
  spec.firstColumn = 2;
  // Passed on as it is: one case asks for 99 in a list of 23 to see the picker clamp it to 22.
  spec.current = current;
  return spec;
}

// The window is a local that is still closed, so the picker opens it and has to close it again. A
// test that wants the window open beforehand calls FilePicker itself.
FilePickResult Pick(UiRig& rig, const FilePickerSpec& spec) {
  UiWindow w = DirectoryWindow();
  return FilePicker(rig.platform, w, spec);
}

// In five columns, 23 names make rows that start at 0, 5, 10, 15 and 20, the last with only 20 to
// 22. Up and Down move by 5. From 3, four Downs pass 8, 13 and 18 and would reach 23, which does
// not exist, so the last name, 22, is taken. In the list of 100 a page is 80 names: 2 goes to 82,
// and the next page stops at 97, the same column of the last row.
TEST(FilePicker, KeysMoveTheHighlight) {
  const struct {
    const char* name;
    int n;
    int current;
    std::vector<int> keys;  // followed by Enter
    int index;
  } cases[] = {
      {"starts on the first", 23, 0, {}, 0},
      {"starts where asked", 23, 7, {}, 7},
      {"start clamped to the last", 23, 99, {}, 22},
      {"right", 23, 0, {kKeyRight}, 1},
      {"right goes on to the next row", 23, 4, {kKeyRight}, 5},
      {"left goes back to the row above", 23, 5, {kKeyLeft}, 4},
      {"left stops at the first", 23, 0, {kKeyLeft}, 0},
      {"right stops at the last", 23, 22, {kKeyRight}, 22},
      {"down by a row", 23, 2, {kKeyDown}, 7},
      {"down to the last row", 23, 0, {kKeyDown, kKeyDown, kKeyDown, kKeyDown}, 20},
      {"down past the end lands on the last name",
       23,
       3,
       {kKeyDown, kKeyDown, kKeyDown, kKeyDown},
       22},
      {"down on the last row stays", 23, 21, {kKeyDown}, 21},
      {"up by a row", 23, 22, {kKeyUp}, 17},
      {"up on the first row stays", 23, 3, {kKeyUp}, 3},
      {"home", 23, 13, {kKeyHome}, 0},
      {"end", 23, 0, {kKeyEnd}, 22},
      {"page down within a short list: last row, same column", 23, 1, {kKeyPgDn}, 21},
      {"page up within a short list: first row, same column", 23, 21, {kKeyPgUp}, 1},
      // 100 names are 20 rows: a page is 16 rows of 5.
      {"page down", 100, 2, {kKeyPgDn}, 82},
      {"page down twice stops in the last row", 100, 2, {kKeyPgDn, kKeyPgDn}, 97},
      {"page up", 100, 97, {kKeyPgUp}, 17},
      {"page up near the top goes to the first row", 100, 42, {kKeyPgUp}, 2},
      {"other keys do nothing", 23, 6, {'x', kKeyTab, kKeySpace, kKeyF1}, 6},
  };
  for (const auto& c : cases) {
    UiRig rig;
    for (int k : c.keys)
      rig.input.Key(k);
    rig.input.Key(kKeyEnter);
    const FilePickResult r = Pick(rig, Spec(c.n, c.current));
    EXPECT_EQ(r.index, c.index) << c.name;
    EXPECT_EQ(r.key, kKeyEnter) << c.name;
    // Catches a picker that returns before it has read the whole script.
    EXPECT_EQ(rig.input.Left(), 0u) << c.name;
  }
}

// With an empty list Enter also gives index -1, so a caller has to look at the index and not at
// the key alone. In the first case Down and Right go from 0 to 5 to 6.
TEST(FilePicker, EnterChoosesEscapeLeaves) {
  const struct {
    const char* name;
    int n;
    std::vector<int> keys;
    int index;
    int key;
  } cases[] = {
      {"enter after moving", 23, {kKeyDown, kKeyRight, kKeyEnter}, 6, kKeyEnter},
      {"escape after moving", 23, {kKeyDown, kKeyEscape}, -1, kKeyEscape},
      {"empty list, escape", 0, {kKeyDown, kKeyEnd, kKeyEscape}, -1, kKeyEscape},
      {"empty list, enter", 0, {kKeyRight, kKeyEnter}, -1, kKeyEnter},
  };
  for (const auto& c : cases) {
    UiRig rig;
    for (int k : c.keys)
      rig.input.Key(k);
    const FilePickResult r = Pick(rig, Spec(c.n));
    EXPECT_EQ(r.index, c.index) << c.name;
    EXPECT_EQ(r.key, c.key) << c.name;
  }
}

TEST(FilePicker, DrawsNamesInColumnsRowAfterRow) {
  UiRig rig;
  rig.input.Key(kKeyRight);
  // Held back to tick 1 so that the picker runs out of input and has to wait. A wait draws the
  // screen first, and that is the picture lastForced keeps after the window has gone.
  rig.input.KeyAt(1, kKeyEscape);
  Pick(rig, Spec(7));
  const CellGrid& g = rig.screen.lastForced;
  EXPECT_EQ(ReadCell(g, 4, 4).ch, 0xDA);
  EXPECT_NE(RowText(g, 4).find(" Directory "), std::string::npos);
  // Columns 5 to 77 are the whole inside of the window: one blank, five columns of 14 cells and
  // two cells left over.
  EXPECT_EQ(RowText(g, 8, 5, 77),
            " NAME001.TXT   NAME002.TXT   NAME003.TXT   NAME004.TXT   "
            "NAME005.TXT     ");
  EXPECT_EQ(RowText(g, 9, 5, 33), " NAME006.TXT   NAME007.TXT   ");
  EXPECT_EQ(RowText(g, 10, 5, 77), std::string(73, ' '));
  // The highlight covers the second name's 12 cells and nothing else.
  EXPECT_EQ(ReadCell(g, 8, 19).attr, 0x70);
  // The highlight is 0x07, the rest of the window 0x70. Columns 19 and 32, just outside the 12
  // cells, must keep the window's colours.
  for (int col = 20; col < 32; ++col)
    EXPECT_EQ(ReadCell(g, 8, col).attr, 0x07) << col;
  EXPECT_EQ(ReadCell(g, 8, 32).attr, 0x70);
  EXPECT_EQ(ReadCell(g, 8, 6).attr, 0x70);
  // No arrows in the frame: everything is in view.
  EXPECT_EQ(ReadCell(g, 4, 77).ch, 0xC4);
  EXPECT_EQ(ReadCell(g, 24, 77).ch, 0xC4);
  // The picker opened the window itself, so it put the screen back.
  for (int row = 4; row <= 24; ++row)
    EXPECT_EQ(rig.Row(row), std::string(80, ' ')) << row;
}

// A columnWidth of 0 lets the picker work it out: the longest name, but at least 12, plus a gap of
// 2. A given width already includes the gap, so 20 gives 72 / 20 = 3 columns.
TEST(FilePicker, ColumnWidthFollowsTheNames) {
  const struct {
    const char* name;
    std::vector<std::string> names;
    int columnWidth;
    std::vector<int> starts;  // screen column of each name on row 8
  } cases[] = {
      {"short names still get 12 cells", {"A", "B", "C"}, 0, {6, 20, 34}},
      {"a long name widens every column",
       {"a-rather-long-name.txt", "B", "C", "D"},
       0,
       {6, 30, 54}},  // 22 + 2 = 24 cells, 72 / 24 = 3 columns
      {"width given", {"A", "B", "C", "D"}, 20, {6, 26, 46}},
  };
  for (const auto& c : cases) {
    UiRig rig;
    rig.input.KeyAt(1, kKeyEscape);
    FilePickerSpec spec = Spec(0);
    spec.names = c.names;
    spec.columnWidth = c.columnWidth;
    Pick(rig, spec);
    const CellGrid& g = rig.screen.lastForced;
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
      const std::string& name = c.names[i];
      EXPECT_EQ(RowText(g, 8, c.starts[i], c.starts[i] + static_cast<int>(name.size()) - 1), name)
          << c.name << " " << i;
    }
    // The name after the last of the row starts the next row.
    const std::string& wrapped = c.names[c.starts.size() % c.names.size()];
    if (c.names.size() > c.starts.size()) {
      EXPECT_EQ(RowText(g, 9, 6, 5 + static_cast<int>(wrapped.size())), wrapped) << c.name;
    }
  }
}

TEST(FilePicker, ScrollsToANameBeyondTheFirstPage) {
  {
    UiRig rig;  // 100 names, 20 rows: the first 16 rows in view, an arrow says more follow
    rig.input.KeyAt(1, kKeyEscape);
    Pick(rig, Spec(100));
    const CellGrid& g = rig.screen.lastForced;
    EXPECT_EQ(RowText(g, 8, 6, 17), "NAME001.TXT ");
    EXPECT_EQ(RowText(g, 23, 62, 73), "NAME080.TXT ");
    // An arrow replaces the frame's line at column 77 only on a side where rows are hidden.
    // Nothing lies above the first page, so the top keeps its line.
    EXPECT_EQ(ReadCell(g, 4, 77).ch, 0xC4);
    EXPECT_EQ(ReadCell(g, 24, 77).ch, 0x19);
  }
  {
    UiRig rig;
    // Index 99 is in row 19, counting from 0. The view moves just far enough to show that row at
    // the bottom, so row 4 comes to the top and starts with index 20, NAME021.
    rig.input.Key(kKeyEnd);
    rig.input.KeyAt(1, kKeyEnter);
    const FilePickResult r = Pick(rig, Spec(100));
    EXPECT_EQ(r.index, 99);
    const CellGrid& g = rig.screen.lastForced;
    EXPECT_EQ(RowText(g, 8, 6, 17), "NAME021.TXT ");  // rows 5 to 20 in view
    EXPECT_EQ(RowText(g, 23, 62, 73), "NAME100.TXT ");
    EXPECT_EQ(ReadCell(g, 23, 62).attr, 0x07);
    EXPECT_EQ(ReadCell(g, 4, 77).ch, 0x18);
    EXPECT_EQ(ReadCell(g, 24, 77).ch, 0xC4);
  }
  {
    UiRig rig;  // going back up scrolls back one row at a time
    rig.input.Key(kKeyEnd);
    // 99 - 16 * 5 = 19, which is in row 3. The first 15 steps stay inside the view of rows 4 to
    // 19; the last one leaves it and pulls it up by one row, so index 15, NAME016, is at the top.
    for (int i = 0; i < 16; ++i)
      rig.input.Key(kKeyUp);
    rig.input.KeyAt(1, kKeyEnter);
    EXPECT_EQ(Pick(rig, Spec(100)).index, 19);
    EXPECT_EQ(RowText(rig.screen.lastForced, 8, 6, 17), "NAME016.TXT ");
  }
}

// An input event for the script, at a tick or (tick -1) for the next read.
struct Scripted {
  int tick;
  InputEvent event;
};

// Only queues the events, in the order given; they are read later, when the picker runs. Any event
// that is not a mouse event is replayed as a key.
void Play(UiRig& rig, const std::vector<Scripted>& script) {
  for (const Scripted& s : script) {
    const InputEvent& e = s.event;
    if (e.kind == InputKind::kMouse) {
      if (s.tick < 0) {
        rig.input.Click(e.button, e.row, e.col);
      } else {
        rig.input.ClickAt(s.tick, e.button, e.row, e.col);
      }
    } else if (s.tick < 0) {
      rig.input.Key(e.key);
    } else {
      rig.input.KeyAt(s.tick, e.key);
    }
  }
}

// Two left clicks choose a name, and return as Enter, if both fall on it in quick succession with
// no key in between. A highlight set by keys does not stand in for the first click.
TEST(FilePicker, ClickHighlightsAndASecondClickChooses) {
  // The eighth name (index 7) is on row 9, cells 34 to 45.
  const Scripted click{-1, MouseEvent(kMouseLeft, 9, 36)};
  const Scripted enter{-1, KeyEvent(kKeyEnter)};
  const Scripted escape{-1, KeyEvent(kKeyEscape)};
  // On row 9, column 46 is in the gap after index 7 and column 22 belongs to index 6. Row 12 ends
  // with index 22 in the third column, so column 50 hits no name. After End in the list of 100,
  // row 8 starts with index 20.
  const struct {
    const char* name;
    int n;
    std::vector<Scripted> script;
    int index;
    int key;
  } cases[] = {
      {"double click", 23, {click, {-1, MouseEvent(kMouseLeft, 9, 45)}}, 7, kKeyEnter},
      {"click then enter", 23, {click, enter}, 7, kKeyEnter},
      {"click in the gap between columns",
       23,
       {{-1, MouseEvent(kMouseLeft, 9, 46)}, enter},
       0,
       kKeyEnter},
      {"click beside the short last row",
       23,
       {{-1, MouseEvent(kMouseLeft, 12, 50)}, enter},
       0,
       kKeyEnter},
      {"right clicks do nothing",
       23,
       {{-1, MouseEvent(kMouseRight, 9, 36)}, {-1, MouseEvent(kMouseRight, 9, 36)}, enter},
       0,
       kKeyEnter},
      {"clicks on two names",
       23,
       {click, {-1, MouseEvent(kMouseLeft, 9, 22)}, escape},
       -1,
       kKeyEscape},
      {"slow clicks only highlight",
       23,
       {{1, MouseEvent(kMouseLeft, 9, 36)}, {40, MouseEvent(kMouseLeft, 9, 36)}, escape},
       -1,
       kKeyEscape},
      {"a click on the name the keys highlighted only highlights",
       23,
       {{-1, KeyEvent(kKeyDown)},
        {-1, KeyEvent(kKeyRight)},
        {-1, KeyEvent(kKeyRight)},
        click,
        escape},
       -1,
       kKeyEscape},
      {"a key between the clicks", 23, {click, {-1, KeyEvent('x')}, click, escape}, -1, kKeyEscape},
      {"clicks count from the first row in view",
       100,
       {{-1, KeyEvent(kKeyEnd)},
        {-1, MouseEvent(kMouseLeft, 8, 6)},
        {-1, MouseEvent(kMouseLeft, 8, 6)}},
       20,
       kKeyEnter},
  };
  for (const auto& c : cases) {
    UiRig rig;
    Play(rig, c.script);
    const FilePickResult r = Pick(rig, Spec(c.n));
    EXPECT_EQ(r.index, c.index) << c.name;
    EXPECT_EQ(r.key, c.key) << c.name;
    EXPECT_EQ(rig.input.Left(), 0u) << c.name;
  }
}

// When the caller has opened the window, the picker leaves both the window and the text above the
// names in place. The old screen comes back only when the caller closes the window.
TEST(FilePicker, DrawsIntoTheCallersWindowAndLeavesItOpen) {
  UiRig rig;
  UiWindow w = DirectoryWindow();
  OpenWindow(rig.platform, w);
  PrintInUiWindow(rig.platform, w, 2, "   Directory of *.*", 0);
  rig.input.Key(kKeyDown);
  rig.input.Key(kKeyEnter);
  EXPECT_EQ(FilePicker(rig.platform, w, Spec(12)).index, 5);
  EXPECT_TRUE(w.open);
  EXPECT_EQ(rig.Row(6, 5, 23), "   Directory of *.*");
  EXPECT_EQ(rig.Row(8, 6, 17), "NAME001.TXT ");
  CloseWindow(rig.platform, w);
  EXPECT_EQ(rig.Row(8), std::string(80, ' '));
}

// The picker still opens its window and waits when there is nothing to choose. Down has nowhere to
// go, and the late Escape gives time for a picture.
TEST(FilePicker, EmptyListShowsAnEmptyWindow) {
  UiRig rig;
  rig.input.Key(kKeyDown);
  rig.input.KeyAt(1, kKeyEscape);
  EXPECT_EQ(Pick(rig, Spec(0)).key, kKeyEscape);
  const CellGrid& g = rig.screen.lastForced;
  EXPECT_EQ(ReadCell(g, 4, 4).ch, 0xDA);
  EXPECT_EQ(ReadCell(g, 24, 78).ch, 0xD9);
  for (int row = 5; row <= 23; ++row)
    EXPECT_EQ(RowText(g, row, 5, 77), std::string(73, ' ')) << row;
}

}  // namespace
}  // namespace vh
