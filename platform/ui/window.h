// Toolkit windows: a rectangle of the screen with its colours, an optional single-line frame
// with the title in it, and what it covered saved so closing it puts the screen back.
// Coordinates are absolute, 1-based, and include the frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/screen.h"

namespace vh {

struct Platform;

struct UiWindow {
  int top = 1, left = 1, bottom = 1, right = 1;
  std::uint8_t textAttr = 0x70;  // black on white
  std::uint8_t frameAttr = 0x70;
  bool border = true;
  bool doubleBorder = false;  // the frame in double lines
  std::string title;  // shown in the top frame line
  // Flags the program may set; the dialogs here never move or resize their windows, and
  // every window they open is modal.
  bool movable = false;
  bool closable = false;
  bool sizable = false;
  bool modal = true;

  bool open = false;
  SavedArea under;  // the screen it covers, while open
};

// The area inside the frame (the whole window without one).
int InnerTop(const UiWindow& w);
int InnerLeft(const UiWindow& w);
int InnerBottom(const UiWindow& w);
int InnerRight(const UiWindow& w);
int InnerWidth(const UiWindow& w);

// Saves what the window covers and draws it (cleared, framed, titled).
void OpenWindow(Platform& platform, UiWindow& w);
// Draws it again over whatever is there.
void DrawWindow(Platform& platform, const UiWindow& w);
// Puts back what it covered.
void CloseWindow(Platform& platform, UiWindow& w);

// Prints a text inside the window from inner row `line` (1 = first row inside) with a
// placement mode, clipped to the inside; returns the number of rows the text took.
int PrintInUiWindow(Platform& platform, const UiWindow& w, int line, std::string_view text,
                    int placement);

// Draws a single-line frame in `attr` with the corners given.
void DrawFrame(CellGrid& grid, int top, int left, int bottom, int right, std::uint8_t attr);
// The same in double lines.
void DrawDoubleFrame(CellGrid& grid, int top, int left, int bottom, int right, std::uint8_t attr);

}  // namespace vh
