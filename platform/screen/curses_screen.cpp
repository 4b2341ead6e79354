#include "platform/screen/curses_screen.h"

#include <curses.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "platform/screen/cp437.h"

namespace vh {

namespace {

std::int64_t NowMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

attr_t CursesAttrs(const CellStyle& s) {
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.blink) a |= A_BLINK;
  if (s.reverse) a |= A_REVERSE;
  return a;
}

}  // namespace

CursesScreen::CursesScreen(TerminalSession& session) : session_(session) {}

int CursesScreen::DeviceRows() {
  return session_.term ? LINES : 0;
}
int CursesScreen::DeviceCols() {
  return session_.term ? COLS : 0;
}

int CursesScreen::DisplayType() {
  return session_.depth == ColourDepth::kNone ? kDisplayMonochrome : kDisplayColour;
}

// Draws cells of one row from `col` on, a run at a time: a run costs curses far less than as
// many single characters, each of which it would check and measure on its own.
void CursesScreen::DrawRun(int row, int col, const Cell* cells, int count) {
  constexpr int kRun = 128;
  for (int done = 0; done < count; done += kRun) {
    const int n = std::min(kRun, count - done);
    if (session_.utf8) {
      cchar_t run[kRun];
      for (int i = 0; i < n; ++i) {
        const Cell cell = cells[done + i];
        const CellStyle style = StyleForAttribute(cell.attr, session_.depth);
        wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
        setcchar(&run[i], text, CursesAttrs(style), static_cast<short>(style.pair), nullptr);
      }
      mvadd_wchnstr(row - 1, col - 1 + done, run, n);
    } else {
      chtype run[kRun];
      for (int i = 0; i < n; ++i) {
        const Cell cell = cells[done + i];
        const CellStyle style = StyleForAttribute(cell.attr, session_.depth);
        run[i] = static_cast<unsigned char>(Cp437ToAscii(cell.ch)) | CursesAttrs(style) |
                 COLOR_PAIR(style.pair);
      }
      mvaddchnstr(row - 1, col - 1 + done, run, n);
    }
  }
}

void CursesScreen::ShowTooSmall() {
  erase();
  const int len = static_cast<int>(std::strlen(kTooSmallText));
  const int col = COLS > len ? (COLS - len) / 2 : 0;
  mvaddnstr(LINES / 2, col, kTooSmallText, COLS);
  curs_set(0);
  refresh();
}

void CursesScreen::Render(bool force) {
  if (!session_.active) return;
  const std::int64_t now = NowMicros();
  if (!force && now - lastRenderMicros_ < kMinRenderGapMicros) return;
  lastRenderMicros_ = now;

  const bool resized = session_.resized;
  if (resized) {
    session_.resized = false;
    shown_.clear();
    clearok(curscr, TRUE);
    erase();
  }
  if (LINES < grid.rows || COLS < grid.cols) {
    // A resize has wiped the notice too: from one small size to another it is drawn again.
    if (!tooSmall_ || resized) ShowTooSmall();
    tooSmall_ = true;
    shown_.clear();
    return;
  }
  if (tooSmall_) {
    tooSmall_ = false;
    erase();
  }
  if (shownRows_ != grid.rows || shown_.size() != grid.cells.size()) {
    shown_.assign(grid.cells.size(), Cell{0, 0xFF});  // matches no real cell: all redrawn
    shownRows_ = grid.rows;
    erase();
  }
  bool changed = false;
  for (int r = 1; r <= grid.rows; ++r) {
    const std::size_t rowStart = static_cast<std::size_t>(r - 1) * grid.cols;
    int c = 0;
    while (c < grid.cols) {
      if (shown_[rowStart + c] == grid.cells[rowStart + c]) {
        ++c;
        continue;
      }
      int end = c + 1;  // the run of changed cells is c..end-1
      while (end < grid.cols && !(shown_[rowStart + end] == grid.cells[rowStart + end]))
        ++end;
      DrawRun(r, c + 1, &grid.cells[rowStart + c], end - c);
      std::copy(grid.cells.begin() + static_cast<std::ptrdiff_t>(rowStart + c),
                grid.cells.begin() + static_cast<std::ptrdiff_t>(rowStart + end),
                shown_.begin() + static_cast<std::ptrdiff_t>(rowStart + c));
      changed = true;
      c = end;
    }
  }
  const bool cursorChanged = cursor.row != shownCursor_.row || cursor.col != shownCursor_.col ||
                             cursor.visible != shownCursor_.visible;
  if (!changed && !cursorChanged) return;
  curs_set(cursor.visible ? 1 : 0);
  move(cursor.row - 1, cursor.col - 1);
  shownCursor_ = cursor;
  refresh();
  ++renders;
}

}  // namespace vh
