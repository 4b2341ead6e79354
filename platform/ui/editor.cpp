#include "platform/ui/editor.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/input/input.h"
#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/screen/screen.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/widgets.h"

namespace vh {

namespace {

// Control characters the editor uses as commands; the keyboard delivers them as plain codes.
constexpr int kKeyCtrlF = 6;
constexpr int kKeyCtrlN = 14;
constexpr int kKeyCtrlY = 25;

constexpr int kTabStop = 8;

constexpr std::uint8_t kArrowUp = 0x18, kArrowDown = 0x19, kArrowRight = 0x1A, kArrowLeft = 0x1B,
                       kTrack = 0xB0, kThumb = 0xDB;

// Where the parts of the area are on the screen (absolute, 1-based); a bar at 0 is absent.
struct Layout {
  int titleRow = 1;
  int textTop = 2, textBottom = 25;
  int textLeft = 1, textRight = 80;
  int right = 80;  // of the whole area, the title row's and the bar's
  int barCol = 0;  // the vertical scroll bar
  int barRow = 0;  // the horizontal scroll bar

  int Rows() const { return textBottom - textTop + 1; }
  int Cols() const { return textRight - textLeft + 1; }
};

// The parts of the requested area, cut to the grid when one is given.
Layout LayoutFor(const EditorRequest& r, const CellGrid* grid) {
  Layout l;
  const int bottom = grid != nullptr ? std::min(r.bottom, grid->rows) : r.bottom;
  const int right = grid != nullptr ? std::min(r.right, grid->cols) : r.right;
  const int left = std::max(r.left, 1);
  l.titleRow = std::max(r.top, 1);
  if (bottom <= l.titleRow || right < left) {
    throw std::invalid_argument("editor area has no room for text");
  }
  // Bars only where they leave a text row and a text column beside them.
  const bool bars = r.scrollBars && bottom - l.titleRow >= 4 && right - left >= 4;
  l.textTop = l.titleRow + 1;
  l.textBottom = bars ? bottom - 1 : bottom;
  l.textLeft = left;
  l.textRight = bars ? right - 1 : right;
  l.right = right;
  l.barCol = bars ? right : 0;
  l.barRow = bars ? bottom : 0;
  return l;
}

// Background and foreground swapped, for the marked block.
std::uint8_t Reversed(std::uint8_t attr) {
  return static_cast<std::uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07) | (attr & 0x08));
}

// One run of the editor: the text, where it is shown, and the cursor and view over it.
struct Session {
  Platform& platform;
  std::vector<std::string>& lines;
  const EditorRequest& request;
  Layout layout;
  TextPos cursor{};
  int goalCol = 0;  // the column Up and Down aim for, kept across shorter lines
  int first = 0;    // the line on the first text row
  int shift = 0;    // the column on the first text column
  bool insert = true;
  bool changed = false;
  std::optional<TextPos> anchor{};  // the other end of the marked block, while one is marked
  std::string findText{};
  std::vector<std::string> ownClipboard{};
  std::vector<std::string>* clipboard = nullptr;
};

int Count(const Session& s) {
  return static_cast<int>(s.lines.size());
}

int Length(const Session& s, int line) {
  return static_cast<int>(s.lines[static_cast<std::size_t>(line)].size());
}

// The marked block as a range, from <= to.
std::optional<std::pair<TextPos, TextPos>> Block(const Session& s) {
  if (!s.anchor || *s.anchor == s.cursor) return std::nullopt;
  return std::minmax(*s.anchor, s.cursor);
}

// "Line 12  Col 5  Insert", or "Ln 12 Col 5 Ins" where room is short.
std::string StatusText(const Session& s, bool compact) {
  const std::string line = std::to_string(s.cursor.line + 1);
  const std::string col = std::to_string(s.cursor.col + 1);
  if (compact) {
    return "Ln " + line + " Col " + col + (s.request.readOnly ? " RO" : s.insert ? " Ins" : " Ovr");
  }
  const char* mode = s.request.readOnly ? "  Read only" : s.insert ? "  Insert" : "  Overwrite";
  return "Line " + line + "  Col " + col + mode;
}

// The top row: the title from the left, the status up to one blank before the right edge.
// The status wins the room: in short form when both do not fit, the title cut after that.
void DrawTitle(Session& s) {
  CellGrid& grid = s.platform.screen->grid;
  const Layout& l = s.layout;
  const int width = l.right - l.textLeft + 1;
  const auto fits = [&](const std::string& status) {
    return static_cast<int>(s.request.title.size() + status.size()) + 2 <= width;
  };
  std::string status = StatusText(s, false);
  if (!fits(status)) status = StatusText(s, true);
  const int room = std::max(0, width - static_cast<int>(status.size()) - 2);
  FillArea(grid, l.titleRow, l.textLeft, l.titleRow, l.right, ' ', s.request.titleAttribute);
  PutText(grid, l.titleRow, l.textLeft, s.request.title.substr(0, room), s.request.titleAttribute);
  PutText(grid, l.titleRow, l.textLeft + width - 1 - static_cast<int>(status.size()), status,
          s.request.titleAttribute);
}

// Whether the cell at column `col` of line `line` shows as marked; the cell just past a
// line's end stands for its line break.
bool Marked(const Session& s, const std::optional<std::pair<TextPos, TextPos>>& block, int line,
            int col) {
  if (!block || line >= Count(s)) return false;
  const int length = Length(s, line);
  if (col > length) return false;
  const TextPos at{line, col};
  return block->first <= at && at < block->second && (col < length || line < block->second.line);
}

// The thumb's cell on a track of `track` cells for `value` out of 0..`most`.
int ThumbAt(int value, int most, int track) {
  if (track <= 1 || most <= 0) return 0;
  return std::clamp(value, 0, most) * (track - 1) / most;
}

// The vertical bar's thumb stands for the cursor's line among all lines, the horizontal
// one's for its column out of the longest a line can be.
void DrawBars(Session& s) {
  const Layout& l = s.layout;
  if (l.barCol == 0) return;
  CellGrid& grid = s.platform.screen->grid;
  const std::uint8_t attr = s.request.attribute;
  const int rows = l.Rows() - 2, cols = l.Cols() - 2;
  FillArea(grid, l.textTop, l.barCol, l.textBottom, l.barCol, kTrack, attr);
  FillArea(grid, l.textTop, l.barCol, l.textTop, l.barCol, kArrowUp, attr);
  FillArea(grid, l.textBottom, l.barCol, l.textBottom, l.barCol, kArrowDown, attr);
  const int v = l.textTop + 1 + ThumbAt(s.cursor.line, Count(s) - 1, rows);
  FillArea(grid, v, l.barCol, v, l.barCol, kThumb, attr);
  FillArea(grid, l.barRow, l.textLeft, l.barRow, l.textRight, kTrack, attr);
  FillArea(grid, l.barRow, l.textLeft, l.barRow, l.textLeft, kArrowLeft, attr);
  FillArea(grid, l.barRow, l.textRight, l.barRow, l.textRight, kArrowRight, attr);
  const int h = l.textLeft + 1 + ThumbAt(s.cursor.col, kMaxEditLine, cols);
  FillArea(grid, l.barRow, h, l.barRow, h, kThumb, attr);
  FillArea(grid, l.barRow, l.barCol, l.barRow, l.barCol, ' ', attr);
}

// Draws the whole area and puts the terminal cursor at the editing position.
void Draw(Session& s) {
  CellGrid& grid = s.platform.screen->grid;
  const Layout& l = s.layout;
  DrawTitle(s);
  const auto block = Block(s);
  const std::uint8_t attr = s.request.attribute;
  for (int r = 0; r < l.Rows(); ++r) {
    const int line = s.first + r;
    const std::string* text = line < Count(s) ? &s.lines[static_cast<std::size_t>(line)] : nullptr;
    for (int c = 0; c < l.Cols(); ++c) {
      const int col = s.shift + c;
      const bool inText = text != nullptr && col < static_cast<int>(text->size());
      const auto ch = inText ? static_cast<std::uint8_t>((*text)[static_cast<std::size_t>(col)])
                             : static_cast<std::uint8_t>(' ');
      if (!InGrid(grid, l.textTop + r, l.textLeft + c)) continue;
      CellAt(grid, l.textTop + r, l.textLeft + c) =
          Cell{ch, Marked(s, block, line, col) ? Reversed(attr) : attr};
    }
  }
  DrawBars(s);
  s.platform.screen->cursor = {l.textTop + s.cursor.line - s.first,
                               l.textLeft + s.cursor.col - s.shift, true};
}

// Scrolls so that the cursor is in view, as little as it takes.
void KeepInView(Session& s) {
  const Layout& l = s.layout;
  s.cursor.line = std::clamp(s.cursor.line, 0, Count(s) - 1);
  s.cursor.col = std::clamp(s.cursor.col, 0, Length(s, s.cursor.line));
  s.first = std::clamp(s.first, 0, Count(s) - 1);
  if (s.cursor.line < s.first) s.first = s.cursor.line;
  if (s.cursor.line >= s.first + l.Rows()) s.first = s.cursor.line - l.Rows() + 1;
  // Back to the left edge whenever the cursor fits the first width, so short lines show whole.
  if (s.cursor.col < s.shift) s.shift = s.cursor.col < l.Cols() ? 0 : s.cursor.col;
  if (s.cursor.col >= s.shift + l.Cols()) s.shift = s.cursor.col - l.Cols() + 1;
}

// Moves the cursor for a movement key; false when the key moves nothing.
bool Move(Session& s, int key) {
  TextPos& c = s.cursor;
  const int last = Count(s) - 1;
  const int rows = s.layout.Rows();
  bool vertical = false;
  switch (key) {
    case kKeyLeft:
      if (c.col > 0) {
        --c.col;
      } else if (c.line > 0) {
        c = {c.line - 1, Length(s, c.line - 1)};
      }
      break;
    case kKeyRight:
      if (c.col < Length(s, c.line)) {
        ++c.col;
      } else if (c.line < last) {
        c = {c.line + 1, 0};
      }
      break;
    case kKeyUp:
      c.line = std::max(0, c.line - 1);
      vertical = true;
      break;
    case kKeyDown:
      c.line = std::min(last, c.line + 1);
      vertical = true;
      break;
    case kKeyPgUp:
      c.line = std::max(0, c.line - rows);
      s.first = std::max(0, s.first - rows);
      vertical = true;
      break;
    case kKeyPgDn:
      c.line = std::min(last, c.line + rows);
      s.first = std::max(0, std::min(s.first + rows, last - rows + 1));
      vertical = true;
      break;
    case kKeyCtrlPgUp:
      c.line = std::min(last, s.first);
      vertical = true;
      break;
    case kKeyCtrlPgDn:
      c.line = std::min(last, s.first + rows - 1);
      vertical = true;
      break;
    case kKeyHome:
      c.col = 0;
      break;
    case kKeyEnd:
      c.col = Length(s, c.line);
      break;
    case kKeyCtrlHome:
      c = {0, 0};
      break;
    case kKeyCtrlEnd:
      c = {last, Length(s, last)};
      break;
    case kKeyCtrlLeft:
      c = WordLeft(s.lines, c);
      break;
    case kKeyCtrlRight:
      c = WordRight(s.lines, c);
      break;
    default:
      return false;
  }
  if (vertical) {
    c.col = std::min(s.goalCol, Length(s, c.line));
  } else {
    s.goalCol = c.col;
  }
  return true;
}

// Removes the marked block; false when none is marked.
bool DeleteBlock(Session& s) {
  const auto block = Block(s);
  s.anchor.reset();
  if (!block) return false;
  s.cursor = DeleteRange(s.lines, block->first, block->second);
  s.changed = true;
  return true;
}

// Puts the marked block, if any, on the clipboard.
void CopyBlock(Session& s) {
  if (const auto block = Block(s)) *s.clipboard = CopyRange(s.lines, block->first, block->second);
}

// Backspace: the block, else the byte before the cursor, else the line break before it.
void DeleteBack(Session& s) {
  if (DeleteBlock(s)) return;
  TextPos& c = s.cursor;
  if (c.col > 0) {
    c = DeleteRange(s.lines, {c.line, c.col - 1}, c);
  } else if (c.line > 0) {
    c = JoinNext(s.lines, c.line - 1);
  } else {
    return;
  }
  s.changed = true;
}

// Del: the block, else the byte at the cursor, else the line break after it.
void DeleteForward(Session& s) {
  if (DeleteBlock(s)) return;
  TextPos& c = s.cursor;
  if (c.col < Length(s, c.line)) {
    DeleteRange(s.lines, c, {c.line, c.col + 1});
  } else if (c.line + 1 < Count(s)) {
    c = JoinNext(s.lines, c.line);
  } else {
    return;
  }
  s.changed = true;
}

// The next occurrence of the find text after the cursor; asks for the text first when
// `ask` or when none was given yet.
void Find(Session& s, bool ask) {
  if (ask || s.findText.empty()) {
    InputBoxSpec spec;
    spec.title = "Find";
    spec.prompt = "Find text: ";
    spec.preset = s.findText;
    spec.width = 30;
    spec.maxLength = kMaxEditLine;
    const InputResult r = InputBox(s.platform, spec);
    if (r.cancelled || r.text.empty()) return;
    s.findText = r.text;
  }
  if (std::optional<TextPos> at = FindText(s.lines, s.cursor, s.findText)) {
    s.anchor.reset();
    s.cursor = *at;
    s.goalCol = at->col;
  } else {
    MessageBox(s.platform, "\"" + s.findText + "\" was not found.");
  }
}

constexpr const char* kHelpRows[] = {
    "Cursor keys    move                Ctrl+Left/Right  word left/right",
    "Home/End       line start/end      Ctrl+Home/End    top/end of the text",
    "PgUp/PgDn      page up/down        Ctrl+PgUp/PgDn   top/bottom of the window",
    "Enter          split the line      Tab              blanks to the next stop",
    "Backspace      delete left         Del              delete at the cursor",
    "  (at a line's start or end these join two lines)",
    "Ins            insert/overwrite    Ctrl+Y           delete the line",
    "Ctrl+N         insert a line       Ctrl+F           find (letters in any case)",
    "F3             find again          Esc              leave the editor",
    "Shift+cursor keys  mark a block    Del, Backspace   delete the block",
    "Ctrl+Ins       copy the block      Shift+Del        cut the block",
    "Shift+Ins      paste               F1               this help",
    "Mouse: a left click places the cursor, a right click marks the block",
    "up to the pointer; the scroll bars' arrows step, their tracks jump.",
};

// The key list, in a message box centred on the screen and closed with its OK button.
void Help(Session& s) {
  const CellGrid& grid = s.platform.screen->grid;
  std::string text;
  int widest = 0;
  for (const char* row : kHelpRows) {
    if (!text.empty()) text += '|';
    text += std::string(" ") + row;
    widest = std::max(widest, static_cast<int>(std::string_view(row).size()) + 2);
  }
  MessageBoxSpec spec;
  spec.text = text;
  spec.placement = kPlaceCut;
  const int height = static_cast<int>(std::size(kHelpRows)) + 2;  // a blank row, the button
  spec.top = std::max(2, (grid.rows - height) / 2 + 1);
  spec.bottom = std::min(grid.rows, spec.top + height - 1);
  spec.left = std::max(1, (grid.cols - widest) / 2 + 1);
  spec.right = std::min(grid.cols, spec.left + widest - 1);
  MessageBox(s.platform, spec);
}

// Acts on one key other than Escape.
void HandleKey(Session& s, const InputEvent& e) {
  const int key = e.key;
  const TextPos before = s.cursor;
  if (Move(s, key)) {
    // Shift with a movement key marks from where the cursor stood; without, unmarks.
    if (!e.shift) {
      s.anchor.reset();
    } else if (!s.anchor) {
      s.anchor = before;
    }
    return;
  }
  // Edits other than the block's own commands unmark it: its ends would no longer hold.
  TextPos& c = s.cursor;
  if (s.request.readOnly && key != kKeyCtrlIns && key != kKeyCtrlF && key != FunctionKey(3) &&
      key != FunctionKey(1)) {
    return;
  }
  if (key >= 32 && key <= 255) {
    s.anchor.reset();
    const char ch = static_cast<char>(key);
    c = s.insert ? InsertChars(s.lines, c, std::string_view(&ch, 1))
                 : OverwriteChar(s.lines, c, ch);
    s.changed = true;
  } else if (key == kKeyTab) {
    s.anchor.reset();
    c = InsertChars(s.lines, c, std::string(kTabStop - c.col % kTabStop, ' '));
    s.changed = true;
  } else if (key == kKeyEnter) {
    s.anchor.reset();
    c = SplitLine(s.lines, c);
    s.changed = true;
  } else if (key == kKeyBackspace) {
    DeleteBack(s);
  } else if (key == kKeyDel) {
    if (e.shift) CopyBlock(s);
    DeleteForward(s);
  } else if (key == kKeyIns && e.shift) {
    s.anchor.reset();
    if (!s.clipboard->empty()) {
      c = InsertPieces(s.lines, c, *s.clipboard);
      s.changed = true;
    }
  } else if (key == kKeyIns) {
    s.insert = !s.insert;
  } else if (key == kKeyCtrlIns) {
    CopyBlock(s);
  } else if (key == kKeyCtrlY) {
    s.anchor.reset();
    if (Count(s) == 1 && s.lines[0].empty()) return;
    DeleteLine(s.lines, c.line);
    c.line = std::min(c.line, Count(s) - 1);
    c.col = std::min(c.col, Length(s, c.line));
    s.changed = true;
  } else if (key == kKeyCtrlN) {
    s.anchor.reset();
    s.lines.insert(s.lines.begin() + c.line, std::string());
    c.col = 0;
    s.changed = true;
  } else if (key == kKeyCtrlF || key == FunctionKey(3)) {
    Find(s, key == kKeyCtrlF);
  } else if (key == FunctionKey(1)) {
    Help(s);
  }
  s.goalCol = c.col;
}

// The cell of a track of `track` cells (0-based) mapped onto 0..`most`.
int TrackValue(int cell, int most, int track) {
  if (track <= 1) return 0;
  return std::clamp(cell, 0, track - 1) * most / (track - 1);
}

// A press in the text places the cursor (right: marking from where it stood); a left press on
// a bar's arrow steps like the cursor key, on its track jumps in proportion.
void HandleMouse(Session& s, const InputEvent& e) {
  const Layout& l = s.layout;
  const bool inRows = e.row >= l.textTop && e.row <= l.textBottom;
  const bool inCols = e.col >= l.textLeft && e.col <= l.textRight;
  if (inRows && inCols) {
    const TextPos was = s.cursor;
    s.cursor.line = std::min(Count(s) - 1, s.first + e.row - l.textTop);
    s.cursor.col = std::min(Length(s, s.cursor.line), s.shift + e.col - l.textLeft);
    s.goalCol = s.cursor.col;
    if (e.button == kMouseRight) {
      if (!s.anchor) s.anchor = was;
    } else {
      s.anchor.reset();
    }
    return;
  }
  if (e.button != kMouseLeft || l.barCol == 0) return;
  int stepKey = 0;
  if (e.col == l.barCol && inRows) {
    if (e.row == l.textTop) {
      stepKey = kKeyUp;
    } else if (e.row == l.textBottom) {
      stepKey = kKeyDown;
    } else {
      s.cursor.line = TrackValue(e.row - l.textTop - 1, Count(s) - 1, l.Rows() - 2);
      s.cursor.col = std::min(s.goalCol, Length(s, s.cursor.line));
    }
  } else if (e.row == l.barRow && inCols) {
    if (e.col == l.textLeft) {
      stepKey = kKeyLeft;
    } else if (e.col == l.textRight) {
      stepKey = kKeyRight;
    } else {
      s.cursor.col = std::min(Length(s, s.cursor.line),
                              TrackValue(e.col - l.textLeft - 1, kMaxEditLine, l.Cols() - 2));
      s.goalCol = s.cursor.col;
    }
  } else {
    return;
  }
  s.anchor.reset();
  if (stepKey != 0) Move(s, stepKey);
}

}  // namespace

int EditorTextRows(const EditorRequest& request) {
  return LayoutFor(request, nullptr).Rows();
}

EditorResult EditLines(Platform& platform, std::vector<std::string>& lines,
                       const EditorRequest& request) {
  Session s{platform, lines, request, LayoutFor(request, &platform.screen->grid)};
  s.clipboard = request.clipboard != nullptr ? request.clipboard : &s.ownClipboard;
  const bool startedEmpty = lines.empty();
  if (startedEmpty) lines.emplace_back();
  // A line over the limit (the caller's text broke the rule) is wrapped like typed text, so
  // every edit can rely on the limit; the text then counts as changed.
  for (int line = 0; line < Count(s); ++line) {
    if (Length(s, line) > kMaxEditLine) {
      FitLine(lines, line, {});
      s.changed = true;
    }
  }
  s.cursor = {std::clamp(request.cursorLine - 1, 0, Count(s) - 1), 0};
  s.first = std::clamp(request.firstLine - 1, 0, Count(s) - 1);
  const ScreenCursor savedCursor = platform.screen->cursor;
  for (;;) {
    KeepInView(s);
    Draw(s);
    const InputEvent e = ReadInputEvent(platform);
    if (e.kind == InputKind::kMouse) {
      HandleMouse(s, e);
      continue;
    }
    if (e.kind != InputKind::kKey) continue;
    if (e.key == kKeyEscape) break;
    HandleKey(s, e);
  }
  platform.screen->cursor = savedCursor;
  if (startedEmpty && !s.changed) lines.clear();
  return {s.changed};
}

}  // namespace vh
