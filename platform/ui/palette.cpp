#include "platform/ui/palette.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/screen/screen.h"
#include "platform/ui/widgets.h"

namespace vh {

namespace {

constexpr int kAttributes = kPaletteSide * kPaletteSide;
constexpr char kMarkLeft = '\x10', kMarkRight = '\x11';  // the CP437 arrows pointing inwards
constexpr const char* kHexDigits = "0123456789ABCDEF";

// What one cell shows: its value in hex between two blanks, or between the marks.
std::string CellText(int attr, bool marked) {
  std::string text(1, marked ? kMarkLeft : ' ');
  text += kHexDigits[attr / kPaletteSide];
  text += kHexDigits[attr % kPaletteSide];
  text += marked ? kMarkRight : ' ';
  return text;
}

// One step of the arrow keys: along a row or a column of the grid, wrapping round.
int Moved(int attr, int key) {
  int row = attr / kPaletteSide, col = attr % kPaletteSide;
  switch (key) {
    case kKeyLeft:
      col = (col + kPaletteSide - 1) % kPaletteSide;
      break;
    case kKeyRight:
      col = (col + 1) % kPaletteSide;
      break;
    case kKeyUp:
      row = (row + kPaletteSide - 1) % kPaletteSide;
      break;
    case kKeyDown:
      row = (row + 1) % kPaletteSide;
      break;
    case kKeyHome:
      col = 0;
      break;
    case kKeyEnd:
      col = kPaletteSide - 1;
      break;
    case kKeyPgUp:
      row = 0;
      break;
    case kKeyPgDn:
      row = kPaletteSide - 1;
      break;
    default:
      break;
  }
  return row * kPaletteSide + col;
}

}  // namespace

int PaletteAttributeAt(const PaletteSpec& spec, int row, int col) {
  const int r = row - spec.top;
  const int c = col - spec.left;
  if (r < 0 || r >= kPaletteSide || c < 0 || c >= kPaletteWidth) return -1;
  return r * kPaletteSide + c / kPaletteCellWidth;
}

void DrawPalette(Platform& platform, const PaletteSpec& spec, int marked) {
  CellGrid& grid = platform.screen->grid;
  for (int attr = 0; attr < kAttributes; ++attr) {
    const int row = spec.top + attr / kPaletteSide;
    const int col = spec.left + (attr % kPaletteSide) * kPaletteCellWidth;
    PutText(grid, row, col, CellText(attr, attr == marked), static_cast<std::uint8_t>(attr));
  }
}

std::optional<int> ChoosePalette(Platform& platform, const PaletteSpec& spec) {
  Screen& screen = *platform.screen;
  const bool cursorShown = screen.cursor.visible;
  screen.cursor.visible = false;
  int marked = std::clamp(spec.current, 0, kAttributes - 1);
  std::optional<int> chosen;
  for (;;) {
    DrawPalette(platform, spec, marked);
    const InputEvent e = ReadInputEvent(platform);
    if (e.kind == InputKind::kMouse) {
      const int hit = PaletteAttributeAt(spec, e.row, e.col);
      if (e.button != kMouseLeft || hit < 0) continue;
      if (hit == marked) {
        chosen = marked;
        break;
      }
      marked = hit;
      continue;
    }
    if (e.kind != InputKind::kKey) continue;
    if (e.key == kKeyEnter) {
      chosen = marked;
      break;
    }
    if (e.key == kKeyEscape) break;
    marked = Moved(marked, e.key);
  }
  screen.cursor.visible = cursorShown;
  return chosen;
}

}  // namespace vh
