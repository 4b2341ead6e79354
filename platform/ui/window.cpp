#include "platform/ui/window.h"

#include "platform/platform.h"
#include "platform/ui/text_layout.h"

namespace vh {

namespace {

constexpr std::uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9,
                       kHorizontal = 0xC4, kVertical = 0xB3;

}  // namespace

int InnerTop(const UiWindow& w) {
  return w.border ? w.top + 1 : w.top;
}
int InnerLeft(const UiWindow& w) {
  return w.border ? w.left + 1 : w.left;
}
int InnerBottom(const UiWindow& w) {
  return w.border ? w.bottom - 1 : w.bottom;
}
int InnerRight(const UiWindow& w) {
  return w.border ? w.right - 1 : w.right;
}
int InnerWidth(const UiWindow& w) {
  return InnerRight(w) - InnerLeft(w) + 1;
}

void DrawFrame(CellGrid& grid, int top, int left, int bottom, int right, std::uint8_t attr) {
  FillArea(grid, top, left + 1, top, right - 1, kHorizontal, attr);
  FillArea(grid, bottom, left + 1, bottom, right - 1, kHorizontal, attr);
  FillArea(grid, top + 1, left, bottom - 1, left, kVertical, attr);
  FillArea(grid, top + 1, right, bottom - 1, right, kVertical, attr);
  FillArea(grid, top, left, top, left, kTopLeft, attr);
  FillArea(grid, top, right, top, right, kTopRight, attr);
  FillArea(grid, bottom, left, bottom, left, kBottomLeft, attr);
  FillArea(grid, bottom, right, bottom, right, kBottomRight, attr);
}

void DrawDoubleFrame(CellGrid& grid, int top, int left, int bottom, int right, std::uint8_t attr) {
  FillArea(grid, top, left + 1, top, right - 1, 0xCD, attr);
  FillArea(grid, bottom, left + 1, bottom, right - 1, 0xCD, attr);
  FillArea(grid, top + 1, left, bottom - 1, left, 0xBA, attr);
  FillArea(grid, top + 1, right, bottom - 1, right, 0xBA, attr);
  FillArea(grid, top, left, top, left, 0xC9, attr);
  FillArea(grid, top, right, top, right, 0xBB, attr);
  FillArea(grid, bottom, left, bottom, left, 0xC8, attr);
  FillArea(grid, bottom, right, bottom, right, 0xBC, attr);
}

void DrawWindow(Platform& platform, const UiWindow& w) {
  CellGrid& grid = platform.screen->grid;
  FillArea(grid, w.top, w.left, w.bottom, w.right, ' ', w.textAttr);
  if (!w.border) return;
  if (w.doubleBorder) {
    DrawDoubleFrame(grid, w.top, w.left, w.bottom, w.right, w.frameAttr);
  } else {
    DrawFrame(grid, w.top, w.left, w.bottom, w.right, w.frameAttr);
  }
  if (!w.title.empty()) {
    const int room = w.right - w.left - 3;
    const std::string title = (" " + w.title + " ").substr(0, room > 0 ? room : 0);
    const int col = w.left + (w.right - w.left + 1 - static_cast<int>(title.size())) / 2;
    PutText(grid, w.top, col, title, w.frameAttr);
  }
}

void OpenWindow(Platform& platform, UiWindow& w) {
  if (!w.open) w.under = SaveArea(platform.screen->grid, w.top, w.left, w.bottom, w.right);
  w.open = true;
  DrawWindow(platform, w);
}

void CloseWindow(Platform& platform, UiWindow& w) {
  if (!w.open) return;
  RestoreArea(platform.screen->grid, w.under);
  w.open = false;
}

int PrintInUiWindow(Platform& platform, const UiWindow& w, int line, std::string_view text,
                    int placement) {
  const std::vector<std::string> rows = LayoutText(text, InnerWidth(w), placement);
  int row = InnerTop(w) + line - 1;
  for (const std::string& r : rows) {
    if (row > InnerBottom(w)) break;
    PutText(platform.screen->grid, row, InnerLeft(w), r, w.textAttr);
    ++row;
  }
  return static_cast<int>(rows.size());
}

}  // namespace vh
