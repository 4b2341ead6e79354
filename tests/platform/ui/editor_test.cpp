#include "platform/ui/editor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "platform/input/keys.h"
#include "tests/support/snapshot_screen.h"
#include "tests/support/ui_rig.h"

namespace vh {
namespace {

using test::UiRig;

constexpr int kCtrlF = 6, kCtrlN = 14, kCtrlY = 25;

// A script: key codes, typed text and events with Shift held, in order.
using Step = std::variant<int, const char*, InputEvent>;
std::vector<InputEvent> Script(std::initializer_list<Step> steps) {
  std::vector<InputEvent> events;
  for (const Step& step : steps) {
    if (const int* key = std::get_if<int>(&step)) events.push_back(KeyEvent(*key));
    if (const char* const* text = std::get_if<const char*>(&step)) {
      for (const char* p = *text; *p != '\0'; ++p)
        events.push_back(KeyEvent(static_cast<unsigned char>(*p)));
    }
    if (const InputEvent* e = std::get_if<InputEvent>(&step)) events.push_back(*e);
  }
  return events;
}
InputEvent Shift(int key) {
  return KeyEvent(key, true);
}
InputEvent Left(int row, int col) {
  return MouseEvent(kMouseLeft, row, col);
}

// The area of most tests: title on row 1, text on rows 2-9 and columns 1-79, the vertical
// bar in column 80, the horizontal one on row 10.
EditorRequest SmallArea() {
  EditorRequest r;
  r.top = 1;
  r.bottom = 10;
  r.title = "Test";
  return r;
}

// Keeps every forced render and where the cursor was at each, so boxes the editor opens and
// the cursor it places can be seen after it returned.
class RecordingScreen : public test::SnapshotScreen {
 public:
  void Render(bool force) override {
    SnapshotScreen::Render(force);
    if (force) cursors.push_back(cursor);
  }
  std::vector<ScreenCursor> cursors;
};

struct EditorRig {
  UiRig rig;
  RecordingScreen screen;
  EditorRig() { rig.platform.screen = &screen; }

  // Each event comes a tick after the one before, so the editor (and any box it opens) waits
  // for it and the screen is rendered; the scripted keyboard times no Shift, so a shifted key
  // follows its predecessor at once.
  EditorResult Run(std::vector<std::string>& lines, const std::vector<InputEvent>& events,
                   const EditorRequest& request = SmallArea()) {
    std::int64_t tick = 0;
    for (const InputEvent& e : events) {
      if (e.kind == InputKind::kMouse) {
        rig.input.ClickAt(++tick, e.button, e.row, e.col);
      } else if (e.shift) {
        rig.input.Key(e.key, true);
      } else {
        rig.input.KeyAt(++tick, e.key);
      }
    }
    rig.input.KeyAt(++tick, kKeyEscape);
    return EditLines(rig.platform, lines, request);
  }
  // A row as it was shown while the editor waited for its last key.
  std::string Shown(int row, int left = 1, int right = 80) const {
    return RowText(screen.lastForced, row, left, right);
  }
};

using Lines = std::vector<std::string>;

TEST(Editor, KeysEditTheLines) {
  const std::string a250(250, 'a');
  const struct {
    const char* name;
    Lines before;
    std::vector<InputEvent> keys;
    Lines after;
  } cases[] = {
      {"typing inserts", {"abc"}, Script({kKeyRight, "XY"}), {"aXYbc"}},
      {"overwrite replaces", {"abc"}, Script({kKeyIns, "XY"}), {"XYc"}},
      {"overwrite at the end appends", {"ab"}, Script({kKeyIns, kKeyEnd, "cd"}), {"abcd"}},
      {"ins toggles back", {"abc"}, Script({kKeyIns, kKeyIns, "X"}), {"Xabc"}},
      {"home and end", {"abc"}, Script({kKeyEnd, "X", kKeyHome, "Y"}), {"YabcX"}},
      {"backspace deletes left", {"abc"}, Script({kKeyEnd, kKeyBackspace}), {"ab"}},
      {"backspace at column 0 joins",
       {"ab", "cd"},
       Script({kKeyDown, kKeyBackspace, "X"}),
       {"abXcd"}},
      {"del deletes at the cursor", {"abc"}, Script({kKeyDel}), {"bc"}},
      {"del at the end joins the next",
       {"ab", "cd", "e"},
       Script({kKeyEnd, kKeyDel, "X"}),
       {"abXcd", "e"}},
      {"enter splits", {"abcd"}, Script({kKeyRight, kKeyRight, kKeyEnter, "X"}), {"ab", "Xcd"}},
      {"enter at the end adds a line", {"ab"}, Script({kKeyEnd, kKeyEnter, "c"}), {"ab", "c"}},
      {"ctrl+y deletes the line",
       {"a", "bc", "d"},
       Script({kKeyDown, kKeyEnd, kCtrlY, "X"}),
       {"a", "dX"}},
      {"ctrl+y on the last line left", {"abc"}, Script({kCtrlY}), {""}},
      {"ctrl+n inserts a line above",
       {"a", "b"},
       Script({kKeyDown, kKeyEnd, kCtrlN, "X"}),
       {"a", "X", "b"}},
      {"tab to the next multiple of 8",
       {"ab"},
       Script({kKeyEnd, kKeyTab, "X", kKeyTab, "Y"}),
       {"ab      X       Y"}},
      {"left at column 0 goes to the line above",
       {"ab", "cd"},
       Script({kKeyDown, kKeyLeft, "X"}),
       {"abX", "cd"}},
      {"right at the end goes to the line below",
       {"ab", "cd"},
       Script({kKeyEnd, kKeyRight, "X"}),
       {"ab", "Xcd"}},
      {"up and down keep the column",
       {"abcdef", "x", "abcdef"},
       Script({kKeyEnd, kKeyDown, kKeyDown, "Z", kKeyUp, "Y"}),
       {"abcdef", "xY", "abcdefZ"}},
      {"ctrl+home and ctrl+end",
       {"a", "bc"},
       Script({kKeyCtrlEnd, "X", kKeyCtrlHome, "Y"}),
       {"Ya", "bcX"}},
      {"ctrl+right to the next word",
       {"one two  three"},
       Script({kKeyCtrlRight, kKeyCtrlRight, "X"}),
       {"one two  Xthree"}},
      {"ctrl+left to the word before",
       {"one two", "three"},
       Script({kKeyDown, kKeyCtrlLeft, "X", kKeyHome, kKeyCtrlLeft, kKeyCtrlLeft, "Y"}),
       {"Yone Xtwo", "three"}},
      {"an empty array is one empty line", {}, Script({"hi"}), {"hi"}},
      {"typing past 255 wraps onto a new line",
       {a250},
       Script({kKeyEnd, "bcdefghij", kKeyEnter, "k"}),
       {a250 + "bcdef", "ghij", "k"}},
      {"joining two long lines keeps every byte",
       {a250, "bbbbbbbbbb"},
       Script({kKeyDown, kKeyBackspace}),
       {a250 + "bbbbb", "bbbbb"}},
      {"typing into a full line pushes its end onto a new line",
       {a250 + "bbbbb", "c"},
       Script({kKeyEnd, kKeyLeft, "XY"}),
       {a250 + "bbbbX", "Yb", "c"}},
      {"a shifted move marks, del deletes the block",
       {"abcdef"},
       Script({kKeyRight, Shift(kKeyRight), Shift(kKeyRight), kKeyDel}),
       {"adef"}},
      {"a block across lines",
       {"abc", "def"},
       Script({kKeyRight, Shift(kKeyDown), kKeyBackspace, "X"}),
       {"aXef"}},
      {"a plain move unmarks",
       {"abc"},
       Script({Shift(kKeyRight), kKeyRight, kKeyBackspace}),
       {"ac"}},
      {"copy and paste",
       {"abc"},
       Script({Shift(kKeyEnd), kKeyCtrlIns, kKeyEnd, Shift(kKeyIns)}),
       {"abcabc"}},
      {"cut and paste lines",
       {"ab", "cd"},
       Script({Shift(kKeyDown), Shift(kKeyDel), kKeyEnd, Shift(kKeyIns)}),
       {"cdab", ""}},
      {"pasting onto a long line wraps it",
       {"0123456789", "", a250},
       Script({Shift(kKeyDown), kKeyCtrlIns, kKeyCtrlEnd, Shift(kKeyIns), "X"}),
       {"0123456789", "", a250 + "01234", "56789", "X"}},
  };
  for (const auto& c : cases) {
    EditorRig r;
    Lines lines = c.before;
    const EditorResult result = r.Run(lines, c.keys);
    EXPECT_EQ(lines, c.after) << c.name;
    EXPECT_TRUE(result.changed) << c.name;
    EXPECT_EQ(r.rig.input.Left(), 0u) << c.name;
  }
}

TEST(Editor, TypingPastTheLimitKeepsEveryCharacter) {
  std::string typed;
  for (int i = 0; i < 600; ++i)
    typed += static_cast<char>(i % 7 == 6 ? ' ' : 'a' + i % 26);
  EditorRig r;
  Lines lines;
  std::vector<InputEvent> keys;
  for (char ch : typed)
    keys.push_back(KeyEvent(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(r.Run(lines, keys).changed);
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 255u);
    joined += line;
  }
  EXPECT_EQ(joined, typed);
  // Wrapped between words: each full line but the last ends in a blank.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i].back(), ' ') << i;

  // One unbroken word is cut at the limit.
  EditorRig r2;
  Lines word{std::string(255, 'w')};
  r2.Run(word, Script({kKeyEnd, "xy"}));
  EXPECT_EQ(word, (Lines{std::string(255, 'w'), "xy"}));
}

TEST(Editor, OnlyMovingLeavesTheTextUnchanged) {
  EditorRig r;
  Lines lines{"one two", "three", "", "four"};
  const Lines before = lines;
  // Deleting and pasting where there is nothing to delete or paste, moving, marking, copying,
  // clicking and finding.
  const std::vector<InputEvent> keys =
      Script({Shift(kKeyIns), kKeyBackspace, kKeyDown,       kKeyEnd,      kKeyPgDn,
              kKeyPgUp,       kKeyCtrlEnd,   kKeyDel,        kKeyCtrlHome, kKeyCtrlRight,
              kKeyCtrlLeft,   kKeyIns,       Shift(kKeyEnd), kKeyCtrlIns,  kKeyCtrlPgDn,
              kKeyCtrlPgUp,   Left(3, 2),    kCtrlF,         "four",       kKeyEnter});
  const EditorResult result = r.Run(lines, keys);
  EXPECT_FALSE(result.changed);
  EXPECT_EQ(lines, before);

  EditorRig empty;
  Lines none;
  EXPECT_FALSE(empty.Run(none, Script({kKeyDown, kKeyEnd})).changed);
  EXPECT_TRUE(none.empty());
}

TEST(Editor, FindMovesToTheNextMatchInAnyCase) {
  EditorRig r;
  Lines lines{"alpha", "beta", "Gamma ALPHA"};
  r.Run(lines, Script({kCtrlF, "alpha", kKeyEnter, "X",  // after the cursor: line 3
                       FunctionKey(3), "Y",              // again: wraps to the top
                       kCtrlF, kKeyEnd, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace,
                       kKeyBackspace, "zzz", kKeyEnter, kKeyEnter, "Q"}));
  EXPECT_EQ(lines, (Lines{"YQalpha", "beta", "Gamma XALPHA"}));
  EXPECT_GE(r.screen.Showing("Find text: alpha"), 2);  // typed, then offered again
  EXPECT_GE(r.screen.Showing("Find text: zzz"), 1);
  EXPECT_GE(r.screen.Showing("\"zzz\" was not found."), 1);

  EditorRig same;  // the only match is before the cursor on its own line
  Lines line{"x abc y"};
  same.Run(line, Script({kKeyEnd, kCtrlF, "ABC", kKeyEnter, "Z"}));
  EXPECT_EQ(line, (Lines{"x Zabc y"}));
}

TEST(Editor, TitleRowShowsTheTitleAndTheStatus) {
  const struct {
    const char* name;
    std::string title;
    std::vector<InputEvent> keys;
    std::string row;
  } cases[] = {
      {"start", "Edit: A.TXT", {}, "Edit: A.TXT" + std::string(47, ' ') + "Line 1  Col 1  Insert "},
      {"moved, overwrite", "Edit: A.TXT", Script({kKeyDown, kKeyEnd, kKeyIns}),
       "Edit: A.TXT" + std::string(44, ' ') + "Line 2  Col 4  Overwrite "},
      {"a long title makes it short", std::string(60, 'T'), Script({kKeyIns}),
       std::string(60, 'T') + "     Ln 1 Col 1 Ovr "},
      {"a longer one is cut", std::string(90, 'T'), {}, std::string(64, 'T') + " Ln 1 Col 1 Ins "},
  };
  for (const auto& c : cases) {
    EditorRig r;
    r.screen.displayType = kDisplayColour;
    Lines lines{"a", "bcd"};
    EditorRequest request = SmallArea();
    request.title = c.title;
    request.titleAttribute = 0x70;
    request.attribute = 0x17;
    r.Run(lines, c.keys, request);
    EXPECT_EQ(r.Shown(1), c.row) << c.name;
    EXPECT_EQ(ReadCell(r.screen.lastForced, 1, 80).attr, 0x70) << c.name;
    EXPECT_EQ(ReadCell(r.screen.lastForced, 2, 1).attr, 0x17) << c.name;
    EXPECT_EQ(r.Shown(3, 1, 4), "bcd ") << c.name;
  }
}

TEST(Editor, WideLineScrollsSideways) {
  std::string wide;
  for (int i = 0; i < 200; ++i)
    wide += static_cast<char>('A' + i % 26);
  EditorRig r;
  Lines lines{wide, "short"};
  r.Run(lines, Script({kKeyEnd}));
  // 79 text columns: the cursor just past the end, on the last one, with the tail before it.
  EXPECT_EQ(r.Shown(2, 1, 79), wide.substr(122) + " ");
  EXPECT_EQ(r.Shown(3, 1, 79), std::string(79, ' '));  // "short" lies left of the view
  EXPECT_EQ(r.Shown(1).substr(56), "Line 1  Col 201  Insert ");
  ASSERT_FALSE(r.screen.cursors.empty());
  EXPECT_EQ(r.screen.cursors.back().row, 2);
  EXPECT_EQ(r.screen.cursors.back().col, 79);
  EXPECT_TRUE(r.screen.cursors.back().visible);

  EditorRig back;  // a cursor that fits the first width brings the left edge back
  Lines same{wide, "short"};
  back.Run(same, Script({kKeyEnd, kKeyDown}));
  EXPECT_EQ(back.Shown(2, 1, 79), wide.substr(0, 79));
  EXPECT_EQ(back.Shown(3, 1, 6), "short ");
  EXPECT_EQ(back.screen.cursors.back().row, 3);
  EXPECT_EQ(back.screen.cursors.back().col, 6);
  EXPECT_FALSE(back.screen.cursor.visible);  // given back as it was before
}

TEST(Editor, MouseClicksPlaceTheCursorAndMark) {
  std::string wide(100, '.');
  const struct {
    const char* name;
    Lines before;
    std::vector<InputEvent> keys;
    Lines after;
  } cases[] = {
      {"a click places the cursor",
       {"hello", "world"},
       Script({Left(3, 3), "X"}),
       {"hello", "woXrld"}},
      {"beyond the end of a line",
       {"hello", "world"},
       Script({Left(2, 40), "X"}),
       {"helloX", "world"}},
      {"below the last line", {"hello", "world"}, Script({Left(8, 2), "X"}), {"hello", "wXorld"}},
      {"in a view scrolled sideways",
       {wide},
       Script({kKeyEnd, Left(2, 1), "X"}),
       {std::string(22, '.') + "X" + std::string(78, '.')}},
      {"a right click marks up to the pointer",
       {"abcdef"},
       Script({Left(2, 2), MouseEvent(kMouseRight, 2, 5), kKeyDel}),
       {"aef"}},
      {"clicks on the title row do nothing", {"ab"}, Script({Left(1, 2), "X"}), {"Xab"}},
  };
  for (const auto& c : cases) {
    EditorRig r;
    Lines lines = c.before;
    r.Run(lines, c.keys);
    EXPECT_EQ(lines, c.after) << c.name;
  }
}

// Thirty lines "L1".."L30"; 8 of them fit the small area.
Lines Numbered() {
  Lines lines;
  for (int i = 1; i <= 30; ++i)
    lines.push_back("L" + std::to_string(i));
  return lines;
}

TEST(Editor, PagesAndScrollBarsMoveThroughTheText) {
  const struct {
    const char* name;
    std::vector<InputEvent> keys;
    int line;  // where "X" was typed, 1-based
  } cases[] = {
      {"pgdn moves a window down", Script({kKeyPgDn}), 9},
      {"pgdn twice then pgup", Script({kKeyPgDn, kKeyPgDn, kKeyPgUp}), 9},
      {"pgdn stops at the last line", Script({kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn}), 30},
      {"ctrl+pgdn to the window's bottom", Script({kKeyCtrlPgDn}), 8},
      {"ctrl+pgup to the window's top", Script({kKeyPgDn, kKeyDown, kKeyCtrlPgUp}), 9},
      {"down arrow of the bar", Script({Left(9, 80), Left(9, 80)}), 3},
      {"up arrow of the bar", Script({kKeyCtrlEnd, Left(2, 80)}), 29},
      {"the track's bottom", Script({Left(8, 80)}), 30},
      {"the track's middle", Script({Left(5, 80)}), 12},  // cell 2 of 0-5: 2 * 29 / 5
  };
  for (const auto& c : cases) {
    EditorRig r;
    Lines lines = Numbered();
    std::vector<InputEvent> keys = c.keys;
    keys.push_back(KeyEvent(kKeyHome));
    keys.push_back(KeyEvent('X'));
    r.Run(lines, keys);
    Lines expected = Numbered();
    expected[static_cast<std::size_t>(c.line - 1)].insert(0, "X");
    EXPECT_EQ(lines, expected) << c.name;
  }
}

TEST(Editor, StartsWithTheGivenLinesInView) {
  EditorRequest request = SmallArea();
  ASSERT_EQ(EditorTextRows(request), 8);
  request.cursorLine = 30;
  request.firstLine = 30 - EditorTextRows(request) + 1;
  EditorRig r;
  Lines lines = Numbered();
  r.Run(lines, Script({"X"}), request);
  EXPECT_EQ(r.Shown(2, 1, 4), "L23 ");
  EXPECT_EQ(r.Shown(9, 1, 4), "XL30");
  // The thumb at the bottom of the track for the last line, the bars' arrows at their ends.
  EXPECT_EQ(ReadCell(r.screen.lastForced, 2, 80).ch, 0x18);
  EXPECT_EQ(ReadCell(r.screen.lastForced, 8, 80).ch, 0xDB);
  EXPECT_EQ(ReadCell(r.screen.lastForced, 9, 80).ch, 0x19);
  EXPECT_EQ(ReadCell(r.screen.lastForced, 10, 1).ch, 0x1B);
  EXPECT_EQ(ReadCell(r.screen.lastForced, 10, 79).ch, 0x1A);

  EditorRig early;  // a first line that would leave the cursor out of view follows it
  Lines more = Numbered();
  request.firstLine = 1;
  request.scrollBars = false;  // the whole area is text then: 9 rows, 80 columns
  early.Run(more, {}, request);
  EXPECT_EQ(early.Shown(2, 1, 4), "L22 ");
  EXPECT_EQ(early.Shown(10, 1, 4), "L30 ");
  EXPECT_EQ(early.Shown(10, 80, 80), " ");
}

TEST(Editor, MarkedBlockShowsReversed) {
  EditorRig r;
  Lines lines{"abc", "def"};
  EditorRequest request = SmallArea();
  request.attribute = 0x17;
  r.Run(lines, Script({kKeyRight, Shift(kKeyDown)}), request);
  const CellGrid& g = r.screen.lastForced;
  EXPECT_EQ(ReadCell(g, 2, 1).attr, 0x17);
  EXPECT_EQ(ReadCell(g, 2, 2).attr, 0x71);
  EXPECT_EQ(ReadCell(g, 2, 4).attr, 0x71);  // the marked line break
  EXPECT_EQ(ReadCell(g, 2, 5).attr, 0x17);
  EXPECT_EQ(ReadCell(g, 3, 1).attr, 0x71);
  EXPECT_EQ(ReadCell(g, 3, 2).attr, 0x17);  // the cursor's own cell is past the block
}

TEST(Editor, HelpListsTheKeys) {
  EditorRig r;
  Lines lines{"a"};
  r.Run(lines, Script({kKeyF1, kKeyEnter, "X"}));
  EXPECT_EQ(lines, (Lines{"Xa"}));
  ASSERT_EQ(r.screen.Showing("Ctrl+Y"), 1);
  std::string help;
  for (const std::string& shot : r.screen.snapshots) {
    if (shot.find("Ctrl+Y") != std::string::npos) help = shot;
  }
  for (const char* key : {"Cursor keys",
                          "Home/End",
                          "PgUp/PgDn",
                          "Ctrl+Home/End",
                          "Ctrl+PgUp/PgDn",
                          "Ctrl+Left/Right",
                          "Enter",
                          "Tab",
                          "Backspace",
                          "Del",
                          "Ins",
                          "Ctrl+Y",
                          "Ctrl+N",
                          "Ctrl+F",
                          "F3",
                          "Esc",
                          "Shift+cursor keys",
                          "Ctrl+Ins",
                          "Shift+Del",
                          "Shift+Ins",
                          "F1",
                          "Mouse:",
                          "scroll bars"}) {
    EXPECT_NE(help.find(key), std::string::npos) << key;
  }
}

// Read only: every key that would change the text does nothing; moving, marking, copying and
// finding still work, and the title row says so.
TEST(Editor, ReadOnlyTakesNoChangeButMovesCopiesAndFinds) {
  std::vector<std::string> clipboard{"pasted"};
  EditorRequest request = SmallArea();
  request.readOnly = true;
  request.clipboard = &clipboard;
  EditorRig r;
  Lines lines{"one two", "three", "four"};
  const Lines before = lines;
  const std::vector<InputEvent> keys =
      Script({"typed", kKeyEnter, kKeyBackspace, kKeyDel, kKeyTab, Shift(kKeyIns), kCtrlY, kCtrlN,
              kKeyDown, Shift(kKeyEnd), kKeyCtrlIns, kCtrlF, "four", kKeyEnter});
  const EditorResult result = r.Run(lines, keys, request);
  EXPECT_FALSE(result.changed);
  EXPECT_EQ(lines, before);
  EXPECT_EQ(clipboard, Lines{"three"});                                   // the block was copied
  EXPECT_NE(r.Shown(1).find("Line 3"), std::string::npos) << r.Shown(1);  // found
  EXPECT_NE(r.Shown(1).find("Read only"), std::string::npos) << r.Shown(1);
}

TEST(Editor, ClipboardOutlivesTheSession) {
  std::vector<std::string> clipboard;
  EditorRequest request = SmallArea();
  request.clipboard = &clipboard;
  EditorRig first;
  Lines from{"copy me", "x"};
  EXPECT_FALSE(first.Run(from, Script({Shift(kKeyCtrlRight), kKeyCtrlIns}), request).changed);
  EXPECT_EQ(clipboard, (Lines{"copy "}));
  EditorRig second;
  Lines to{"here"};
  second.Run(to, Script({kKeyEnd, Shift(kKeyIns)}), request);
  EXPECT_EQ(to, (Lines{"herecopy "}));
}

}  // namespace
}  // namespace vh
