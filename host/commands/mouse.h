// The mouse of the main loop: a left press below the menu bar takes the word under the pointer
// as the other station's call, a right press shows the Connections list. The key reader latches
// a press it reads (the menu bar keeps the presses on its own row); the mouse poll of the next
// main-loop pass acts on it, as the old driver's button-press counters were read.
#pragma once

#include <string>

namespace vh {

struct Host;
struct CellGrid;

// A press waiting for the mouse poll; button 0 when none. Row and column are 1-based cells.
struct MousePress {
  int button = 0;
  int row = 0;
  int col = 0;
};

// The word under (row, col): a run of 0-9, A-Z and a-z. From the column the start moves left
// over word characters (not past column 1), one back right when it stopped on another
// character; from there word characters are collected rightwards. Empty when there is none.
std::string WordAt(const CellGrid& grid, int row, int col);

// The main loop's mouse poll: acts on the latched press, if any, and clears it.
void MouseCommand(Host& host);

}  // namespace vh
