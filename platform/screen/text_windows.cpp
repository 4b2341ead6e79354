#include "platform/screen/text_windows.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/screen/screen.h"
#include "platform/screen/speaker.h"

namespace vh {

namespace {

TextWindow* Find(TextWindows& windows, int n) {
  if (n < 1 || n > kMaxTextWindow || !windows.w[n].defined) return nullptr;
  return &windows.w[n];
}

// Down one row; at the bottom the window scrolls instead.
void LineFeed(CellGrid& grid, TextWindow& w) {
  if (w.row < w.bottom) {
    ++w.row;
  } else {
    ScrollAreaUp(grid, w.top, w.left, w.bottom, w.right, w.attr);
  }
}

// The cursor stands past the right edge and a glyph follows: go to the next row, taking a
// partly printed word along when word wrap is on.
void Wrap(CellGrid& grid, TextWindow& w) {
  int start = w.right + 1;
  if (w.wordWrap) {
    while (start > w.left && ReadCell(grid, w.row, start - 1).ch != ' ')
      --start;
  }
  const bool carry = w.wordWrap && start > w.left && start <= w.right;
  SavedArea word;
  if (carry) {
    word = SaveArea(grid, w.row, start, w.row, w.right);
    FillArea(grid, w.row, start, w.row, w.right, ' ', w.attr);
  }
  LineFeed(grid, w);
  w.col = w.left;
  if (carry) {
    for (const Cell& c : word.cells)
      CellAt(grid, w.row, w.col++) = c;
  }
}

}  // namespace

int DefineWindow(Platform& platform, TextWindows& windows, int n, int top, int left, int bottom,
                 int right) {
  if (n < 1 || n > kMaxTextWindow) return kWindowBadNumber;
  const CellGrid& grid = platform.screen->grid;
  if (top < 1 || left < 1 || bottom > grid.rows || right > grid.cols || top > bottom ||
      left > right) {
    return kWindowBadArea;
  }
  TextWindow& w = windows.w[n];
  const std::uint8_t attr = w.defined ? w.attr : kDefaultAttr;
  w = TextWindow{true, top, left, bottom, right, attr, top, left, false};
  return kWindowOk;
}

int SetWindowColour(TextWindows& windows, int n, std::uint8_t attr) {
  TextWindow* w = Find(windows, n);
  if (w == nullptr) return kWindowBadNumber;
  w->attr = attr;
  return kWindowOk;
}

int ClearWindow(Platform& platform, TextWindows& windows, int n) {
  TextWindow* w = Find(windows, n);
  if (w == nullptr) return kWindowBadNumber;
  FillArea(platform.screen->grid, w->top, w->left, w->bottom, w->right, ' ', w->attr);
  w->row = w->top;
  w->col = w->left;
  return kWindowOk;
}

int LocateInWindow(TextWindows& windows, int n, int row, int col) {
  TextWindow* w = Find(windows, n);
  if (w == nullptr) return kWindowBadNumber;
  w->row = std::clamp(row, w->top, w->bottom);
  w->col = std::clamp(col, w->left, w->right);
  return kWindowOk;
}

int SetWordWrap(TextWindows& windows, int n, bool on) {
  TextWindow* w = Find(windows, n);
  if (w == nullptr) return kWindowBadNumber;
  w->wordWrap = on;
  return kWindowOk;
}

void SetBellMode(TextWindows& windows, int mode) {
  windows.bellMode = mode;
}

int PrintInWindow(Platform& platform, TextWindows& windows, int n, std::string_view text) {
  TextWindow* found = Find(windows, n);
  if (found == nullptr) return kWindowBadNumber;
  TextWindow& w = *found;
  CellGrid& grid = platform.screen->grid;
  for (unsigned char b : text) {
    switch (b) {
      case '\r':
        w.col = w.left;
        break;
      case '\n':
        LineFeed(grid, w);
        break;
      case '\b':
        if (w.col > w.left) w.col = std::min(w.col, w.right + 1) - 1;
        break;
      case '\t': {
        const int next = w.left + ((w.col - w.left) / kTabInterval + 1) * kTabInterval;
        if (next > w.right) {
          LineFeed(grid, w);
          w.col = w.left;
        } else {
          w.col = next;
        }
        break;
      }
      case '\f':
        FillArea(grid, w.top, w.left, w.bottom, w.right, ' ', w.attr);
        w.row = w.top;
        w.col = w.left;
        break;
      case '\a':
        SoundBell(platform, windows.bellMode);
        break;
      default:
        if (w.col > w.right) {
          if (b == ' ' && w.wordWrap) {
            LineFeed(grid, w);
            w.col = w.left;
            break;
          }
          Wrap(grid, w);
        }
        CellAt(grid, w.row, w.col) = Cell{b, w.attr};
        ++w.col;
        break;
    }
  }
  return kWindowOk;
}

void PrintAt(Platform& platform, std::string_view text, int row, int col, std::uint8_t attr) {
  PutText(platform.screen->grid, row, col, text, attr);
}

}  // namespace vh
