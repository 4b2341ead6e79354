// The file picker: a list of file names laid out in columns inside a window, one row of names
// after the other (row-major), the rows scrolling when there are more names than fit. The
// operator moves a highlight over the names and chooses one or leaves.
//
// Keys: Left and Right move to the previous and next name (along the row, on to the next
// row), Up and Down by a row, PgUp and PgDn by a page of rows, Home and End to the first and
// last name; Down or PgDn past the end lands on the last name when that is on a lower row.
// Enter chooses, Escape leaves. A left click highlights the name under the pointer; a second
// click on the same name soon after (a double click) chooses it.
//
// Rows and columns in FilePickerSpec count from the window's inside (1 = first cell inside
// the frame); the rest are absolute screen cells, like the other toolkit calls.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace vh {

struct Platform;

struct FilePickerSpec {
  std::vector<std::string> names;
  // Where the list starts inside the window; it reaches to the window's inner bottom and right.
  int firstLine = 1;
  int firstColumn = 1;
  // Cells per column, the two-blank gap after the name included; 0: the longest name (at
  // least 12 characters) + 2, at most the width of the list.
  int columnWidth = 0;
  int current = 0;  // the name highlighted first (0-based, clamped)
};

struct FilePickResult {
  // The chosen name (0-based index into names); -1 when the picker was left with Escape or
  // the list was empty.
  int index = -1;
  // The key that closed it: kKeyEnter (also for a double click) or kKeyEscape.
  int key = 0;
};

// Runs the picker in `window`. An open window is drawn into and left open for the caller,
// who may have put a heading above the list; a closed one is opened for the picker and closed
// again, putting back the screen it covered. An empty list leaves the window empty; Enter and
// Escape still close it.
FilePickResult FilePicker(Platform& platform, UiWindow& window, const FilePickerSpec& spec);

}  // namespace vh
