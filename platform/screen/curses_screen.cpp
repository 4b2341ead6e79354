#include "platform/screen/curses_screen.h"

#include <curses.h>
#include <time.h>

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

void CursesScreen::DrawCell(int row, int col, Cell cell) {
  const CellStyle style = StyleForAttribute(cell.attr, session_.depth);
  const attr_t attrs = CursesAttrs(style);
  if (session_.utf8) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, static_cast<short>(style.pair), nullptr);
    mvadd_wch(row - 1, col - 1, &cc);
  } else {
    const chtype ch = static_cast<unsigned char>(Cp437ToAscii(cell.ch));
    mvaddch(row - 1, col - 1, ch | attrs | COLOR_PAIR(style.pair));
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

  if (session_.resized) {
    session_.resized = false;
    shown_.clear();
    clearok(curscr, TRUE);
    erase();
  }
  if (LINES < grid.rows || COLS < grid.cols) {
    if (!tooSmall_) ShowTooSmall();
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
    for (int c = 1; c <= grid.cols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r - 1) * grid.cols + (c - 1);
      if (shown_[i] == grid.cells[i]) continue;
      DrawCell(r, c, grid.cells[i]);
      shown_[i] = grid.cells[i];
      changed = true;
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
