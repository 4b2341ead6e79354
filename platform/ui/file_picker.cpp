#include "platform/ui/file_picker.h"

#include <algorithm>
#include <cstdint>

#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/screen/screen.h"
#include "platform/ui/widgets.h"

namespace vh {

namespace {

constexpr int kMinNameWidth = 12;  // a DOS name, 8 + "." + 3
constexpr int kColumnGap = 2;
constexpr std::int64_t kDoubleClickTicks = 9;  // about half a second, as the choice box
constexpr std::uint8_t kArrowUp = 0x18, kArrowDown = 0x19, kFrameLine = 0xC4;

std::uint8_t Reversed(std::uint8_t attr) {
  return static_cast<std::uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07) | (attr & 0x08));
}

// Where the names go on the screen, worked out once per picker.
struct Layout {
  int top = 1, left = 1;  // absolute cell of the first name
  int rows = 1;           // rows of names visible at once
  int cols = 1;           // names per row
  int columnWidth = 14;   // cells from one column to the next
  int nameWidth = 12;     // cells a name (and the highlight) takes
};

Layout LayOut(const UiWindow& w, const FilePickerSpec& spec) {
  Layout l;
  l.top = InnerTop(w) + std::max(spec.firstLine, 1) - 1;
  l.left = InnerLeft(w) + std::max(spec.firstColumn, 1) - 1;
  const int width = std::max(1, InnerRight(w) - l.left + 1);
  l.rows = std::max(1, InnerBottom(w) - l.top + 1);
  int longest = kMinNameWidth;
  for (const std::string& name : spec.names)
    longest = std::max(longest, static_cast<int>(name.size()));
  l.columnWidth = spec.columnWidth > 0 ? spec.columnWidth : longest + kColumnGap;
  l.columnWidth = std::min(l.columnWidth, width);
  l.cols = std::max(1, width / l.columnWidth);
  l.nameWidth =
      std::max(1, l.columnWidth > kColumnGap ? l.columnWidth - kColumnGap : l.columnWidth);
  return l;
}

// The name `step` places further on, or where Down and PgDn stop at the end of the list.
int Later(int current, int step, int n, int cols) {
  if (current + step < n) return current + step;
  const int lastRow = (n - 1) / cols;
  const int sameColumn = lastRow * cols + current % cols;
  if (sameColumn < n && sameColumn > current) return sameColumn;
  if (lastRow > current / cols) return n - 1;
  return current;
}

// The name `step` places back, or the same column of the first row.
int Earlier(int current, int step, int cols) {
  return current - step >= 0 ? current - step : current % cols;
}

// The highlight after a movement key; other keys leave it.
int Move(int current, int key, int n, const Layout& l) {
  const int page = l.rows * l.cols;
  switch (key) {
    case kKeyLeft:
      return std::max(0, current - 1);
    case kKeyRight:
      return std::min(n - 1, current + 1);
    case kKeyUp:
      return Earlier(current, l.cols, l.cols);
    case kKeyDown:
      return Later(current, l.cols, n, l.cols);
    case kKeyPgUp:
      return Earlier(current, page, l.cols);
    case kKeyPgDn:
      return Later(current, page, n, l.cols);
    case kKeyHome:
      return 0;
    case kKeyEnd:
      return n - 1;
    default:
      return current;
  }
}

// Draws the visible rows from row `first` on, the highlight on `current`, and arrows in the
// frame where rows are out of view.
void DrawNames(Platform& platform, const UiWindow& w, const Layout& l,
               const std::vector<std::string>& names, int first, int current) {
  CellGrid& grid = platform.screen->grid;
  const int n = static_cast<int>(names.size());
  FillArea(grid, l.top, l.left, l.top + l.rows - 1, InnerRight(w), ' ', w.textAttr);
  for (int r = 0; r < l.rows; ++r) {
    for (int c = 0; c < l.cols; ++c) {
      const int i = (first + r) * l.cols + c;
      if (i >= n) break;
      std::string shown = names[static_cast<std::size_t>(i)];
      shown.resize(static_cast<std::size_t>(l.nameWidth), ' ');
      const std::uint8_t attr = i == current ? Reversed(w.textAttr) : w.textAttr;
      PutText(grid, l.top + r, l.left + c * l.columnWidth, shown, attr);
    }
  }
  if (!w.border) return;
  const int totalRows = (n + l.cols - 1) / l.cols;
  const std::uint8_t up = first > 0 ? kArrowUp : kFrameLine;
  const std::uint8_t down = first + l.rows < totalRows ? kArrowDown : kFrameLine;
  FillArea(grid, w.top, w.right - 1, w.top, w.right - 1, up, w.frameAttr);
  FillArea(grid, w.bottom, w.right - 1, w.bottom, w.right - 1, down, w.frameAttr);
}

// The name under a screen cell, -1 for none (gaps between columns included).
int NameAt(const Layout& l, int first, int n, int row, int col) {
  const int r = row - l.top;
  const int offset = col - l.left;
  if (r < 0 || r >= l.rows || offset < 0) return -1;
  const int c = offset / l.columnWidth;
  if (c >= l.cols || offset % l.columnWidth >= l.nameWidth) return -1;
  const int i = (first + r) * l.cols + c;
  return i < n ? i : -1;
}

}  // namespace

FilePickResult FilePicker(Platform& platform, UiWindow& window, const FilePickerSpec& spec) {
  const bool ownWindow = !window.open;
  if (ownWindow) OpenWindow(platform, window);
  const Layout l = LayOut(window, spec);
  const int n = static_cast<int>(spec.names.size());
  const bool cursorShown = platform.screen->cursor.visible;
  platform.screen->cursor.visible = false;

  int current = n == 0 ? -1 : std::clamp(spec.current, 0, n - 1);
  int first = 0;
  int lastClicked = -1;
  std::int64_t lastClickTick = 0;
  FilePickResult result;
  for (;;) {
    if (current >= 0) {
      const int row = current / l.cols;
      if (row < first) first = row;
      if (row >= first + l.rows) first = row - l.rows + 1;
    }
    DrawNames(platform, window, l, spec.names, first, current);
    const InputEvent e = ReadInputEvent(platform);
    if (e.kind == InputKind::kMouse) {
      const int hit = NameAt(l, first, n, e.row, e.col);
      if (hit < 0 || e.button != kMouseLeft) continue;
      const std::int64_t now = platform.clock->Ticks();
      if (hit == lastClicked && hit == current && now - lastClickTick <= kDoubleClickTicks) {
        result = {hit, kKeyEnter};
        break;
      }
      current = hit;
      lastClicked = hit;
      lastClickTick = now;
      continue;
    }
    if (e.kind != InputKind::kKey) continue;
    lastClicked = -1;
    if (e.key == kKeyEscape) {
      result = {-1, kKeyEscape};
      break;
    }
    if (e.key == kKeyEnter) {
      result = {current, kKeyEnter};
      break;
    }
    if (n > 0) current = Move(current, e.key, n, l);
  }

  platform.screen->cursor.visible = cursorShown;
  if (ownWindow) CloseWindow(platform, window);
  return result;
}

}  // namespace vh
