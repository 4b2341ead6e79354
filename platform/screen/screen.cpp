#include "platform/screen/screen.h"

#include <algorithm>

namespace vh {

bool IsColourDisplay(int displayType) {
  switch (displayType) {
    case 3:
    case 5:
    case 7:
    case 9:
    case 10:
    case 12:
      return true;
    default:
      return false;
  }
}

bool SetScreenRows(Screen& screen, int rows) {
  if (rows != 25 && rows != 43 && rows != 50) return false;
  if (screen.DeviceRows() < rows || screen.DeviceCols() < kScreenCols) return false;
  screen.grid.rows = rows;
  screen.grid.cols = kScreenCols;
  screen.grid.cells.assign(static_cast<std::size_t>(rows) * kScreenCols, Cell{});
  screen.cursor = ScreenCursor{};
  return true;
}

void ClearGrid(CellGrid& grid, std::uint8_t attr) {
  std::fill(grid.cells.begin(), grid.cells.end(), Cell{' ', attr});
}

bool InGrid(const CellGrid& grid, int row, int col) {
  return row >= 1 && row <= grid.rows && col >= 1 && col <= grid.cols;
}

Cell& CellAt(CellGrid& grid, int row, int col) {
  return grid.cells[static_cast<std::size_t>(row - 1) * grid.cols + (col - 1)];
}

Cell ReadCell(const CellGrid& grid, int row, int col) {
  if (!InGrid(grid, row, col)) return Cell{};
  return grid.cells[static_cast<std::size_t>(row - 1) * grid.cols + (col - 1)];
}

void PutText(CellGrid& grid, int row, int col, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > grid.rows) return;
  if (col < 1) {
    const std::size_t skipped = static_cast<std::size_t>(1 - col);
    if (skipped >= text.size()) return;
    text.remove_prefix(skipped);
    col = 1;
  }
  if (col > grid.cols) return;
  text = text.substr(0, static_cast<std::size_t>(grid.cols - col + 1));
  Cell* cell = &CellAt(grid, row, col);
  for (unsigned char ch : text)
    *cell++ = Cell{ch, attr};
}

// Areas are handled a row at a time: a row's cells lie next to each other in the grid.
void FillArea(CellGrid& grid, int top, int left, int bottom, int right, std::uint8_t ch,
              std::uint8_t attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, grid.rows);
  right = std::min(right, grid.cols);
  if (left > right) return;
  for (int r = top; r <= bottom; ++r) {
    Cell* first = &CellAt(grid, r, left);
    std::fill(first, first + (right - left + 1), Cell{ch, attr});
  }
}

void ScrollAreaUp(CellGrid& grid, int top, int left, int bottom, int right, std::uint8_t attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, grid.rows);
  right = std::min(right, grid.cols);
  if (top > bottom || left > right) return;
  for (int r = top; r < bottom; ++r) {
    auto from = grid.cells.begin() + static_cast<std::ptrdiff_t>(r) * grid.cols + (left - 1);
    std::copy(from, from + (right - left + 1),
              grid.cells.begin() + static_cast<std::ptrdiff_t>(r - 1) * grid.cols + (left - 1));
  }
  FillArea(grid, bottom, left, bottom, right, ' ', attr);
}

SavedArea SaveArea(const CellGrid& grid, int top, int left, int bottom, int right) {
  SavedArea area;
  area.top = std::max(top, 1);
  area.left = std::max(left, 1);
  area.bottom = std::min(bottom, grid.rows);
  area.right = std::min(right, grid.cols);
  if (area.bottom < area.top || area.right < area.left) return area;
  const std::size_t width = static_cast<std::size_t>(area.right - area.left + 1);
  area.cells.reserve(static_cast<std::size_t>(area.bottom - area.top + 1) * width);
  for (int r = area.top; r <= area.bottom; ++r) {
    const Cell* first = &grid.cells[static_cast<std::size_t>(r - 1) * grid.cols + (area.left - 1)];
    area.cells.insert(area.cells.end(), first, first + width);
  }
  return area;
}

// The grid may have been made smaller since the area was saved: what now lies outside it is
// dropped.
void RestoreArea(CellGrid& grid, const SavedArea& area) {
  if (area.cells.empty()) return;
  const std::size_t width = static_cast<std::size_t>(area.right - area.left + 1);
  const int right = std::min(area.right, grid.cols);
  for (int r = area.top; r <= std::min(area.bottom, grid.rows); ++r) {
    if (area.left > right) break;
    const auto from = area.cells.begin() +
                      static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r - area.top) * width);
    std::copy(from, from + (right - area.left + 1), &CellAt(grid, r, area.left));
  }
}

std::string RowText(const CellGrid& grid, int row, int left, int right) {
  std::string text;
  for (int c = std::max(left, 1); c <= std::min(right, grid.cols); ++c) {
    text.push_back(static_cast<char>(ReadCell(grid, row, c).ch));
  }
  return text;
}

}  // namespace vh
