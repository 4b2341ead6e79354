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
  for (unsigned char ch : text) {
    if (col > grid.cols) break;
    if (col >= 1) CellAt(grid, row, col) = Cell{ch, attr};
    ++col;
  }
}

void FillArea(CellGrid& grid, int top, int left, int bottom, int right, std::uint8_t ch,
              std::uint8_t attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, grid.rows);
  right = std::min(right, grid.cols);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c)
      CellAt(grid, r, c) = Cell{ch, attr};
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
  area.cells.reserve(static_cast<std::size_t>(area.bottom - area.top + 1) *
                     static_cast<std::size_t>(area.right - area.left + 1));
  for (int r = area.top; r <= area.bottom; ++r) {
    for (int c = area.left; c <= area.right; ++c)
      area.cells.push_back(ReadCell(grid, r, c));
  }
  return area;
}

void RestoreArea(CellGrid& grid, const SavedArea& area) {
  std::size_t i = 0;
  for (int r = area.top; r <= area.bottom; ++r) {
    for (int c = area.left; c <= area.right; ++c) {
      const Cell cell = area.cells[i++];
      if (InGrid(grid, r, c)) CellAt(grid, r, c) = cell;
    }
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
