#include "host/commands/mouse.h"

#include <algorithm>

#include "host/channels/connections_list.h"
#include "host/channels/dispatch.h"
#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "platform/input/input.h"
#include "platform/screen/screen.h"

namespace vh {

namespace {

bool IsWordCharacter(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool WordCharacterAt(const CellGrid& grid, int row, int col) {
  return InGrid(grid, row, col) && IsWordCharacter(ReadCell(grid, row, col).ch);
}

void TakeCallFromScreen(Host& host, int row, int col) {
  const std::string word = WordAt(host.platform.screen->grid, row, col);
  // A press on blank space names no call; the call exchange text keeps the call it has.
  if (word.empty()) return;
  host.callExchange = UpperText(word + " " + FieldText(host.config.StationId));
  HeldNotice(host, "Call Xchg set to: " + host.callExchange);
}

}  // namespace

std::string WordAt(const CellGrid& grid, int row, int col) {
  const int last = std::min(grid.cols, kScreenCols);
  if (row < 1 || row > grid.rows || col < 1 || col > last) return {};
  int start = col;
  while (start > 1 && WordCharacterAt(grid, row, start))
    --start;
  if (!WordCharacterAt(grid, row, start)) ++start;
  std::string word;
  for (int c = start; c <= last && WordCharacterAt(grid, row, c); ++c) {
    word += static_cast<char>(ReadCell(grid, row, c).ch);
  }
  return word;
}

void MouseCommand(Host& host) {
  const MousePress press = host.mousePress;
  host.mousePress = MousePress{};
  if (press.button == kMouseLeft && press.row > 1) {
    TakeCallFromScreen(host, press.row, press.col);
  } else if (press.button == kMouseRight) {
    ShowConnectionsList(host);
  }
}

}  // namespace vh
