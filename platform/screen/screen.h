// The virtual screen: the text screen the program draws on, a grid of 80 columns by 25, 43
// or 50 rows of cells, each a code-page-437 byte and a PC attribute (background * 16 +
// foreground, bit 7 blink). Everything is drawn here first; a Screen implementation shows the
// grid on a device (the terminal through ncurses, or nothing at all in tests).
//
// Rows and columns are 1-based, as the program's screen operations count them. Drawing
// outside the grid is clipped, never an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vh {

inline constexpr int kScreenCols = 80;
inline constexpr std::uint8_t kDefaultAttr = 0x07;  // light grey on black

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = kDefaultAttr;
  bool operator==(const Cell&) const = default;
};

struct CellGrid {
  int rows = 25;
  int cols = kScreenCols;
  std::vector<Cell> cells = std::vector<Cell>(25 * kScreenCols);  // row-major
};

// The hardware cursor: where it blinks and whether it is shown.
struct ScreenCursor {
  int row = 1;
  int col = 1;
  bool visible = false;
};

// Display classes the display-type query reports; the ones that count as colour displays
// are those IsColourDisplay accepts.
inline constexpr int kDisplayMonochrome = 1;
inline constexpr int kDisplayColour = 12;
bool IsColourDisplay(int displayType);

// A display: the grid the program draws on plus the device that shows it.
class Screen {
 public:
  virtual ~Screen() = default;

  CellGrid grid;
  ScreenCursor cursor;

  // Rows and columns the device can show at the moment.
  virtual int DeviceRows() = 0;
  virtual int DeviceCols() = 0;
  // The class of the display (kDisplayColour or kDisplayMonochrome).
  virtual int DisplayType() = 0;
  // Shows what changed since the last render. Without `force` a device may skip the update
  // when it rendered very recently; it then shows it at a later call.
  virtual void Render(bool force) = 0;
};

// Sets the grid to `rows` rows (25, 43 or 50), light grey on black, cleared. Refuses (false,
// grid unchanged) a count the device cannot show or that is not one of the three.
bool SetScreenRows(Screen& screen, int rows);

// Clears the whole grid with blanks in `attr`.
void ClearGrid(CellGrid& grid, std::uint8_t attr);

bool InGrid(const CellGrid& grid, int row, int col);
Cell& CellAt(CellGrid& grid, int row, int col);
// The cell at (row, col); a blank in the default colour outside the grid.
Cell ReadCell(const CellGrid& grid, int row, int col);

// Writes bytes from (row, col) rightwards in `attr`, cut at the right edge.
void PutText(CellGrid& grid, int row, int col, std::string_view text, std::uint8_t attr);
// Fills a rectangle (inclusive corners) with one byte in one attribute.
void FillArea(CellGrid& grid, int top, int left, int bottom, int right, std::uint8_t ch,
              std::uint8_t attr);
// Moves a rectangle up one row; its bottom row becomes blanks in `attr`.
void ScrollAreaUp(CellGrid& grid, int top, int left, int bottom, int right, std::uint8_t attr);

// A saved screen area, put back by RestoreArea.
struct SavedArea {
  int top = 0, left = 0, bottom = -1, right = -1;
  std::vector<Cell> cells;
};
SavedArea SaveArea(const CellGrid& grid, int top, int left, int bottom, int right);
void RestoreArea(CellGrid& grid, const SavedArea& area);

// The bytes of one row (or part of it), for reading the screen back.
std::string RowText(const CellGrid& grid, int row, int left = 1, int right = kScreenCols);

}  // namespace vh
