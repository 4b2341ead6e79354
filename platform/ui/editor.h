// The full-screen text editor: edits an array of text lines (CP437 bytes, at most
// kMaxEditLine a line) in place in an area of the screen until Escape, and says whether the
// text changed. It is a blocking call like the dialogs: it waits for the operator through
// WaitForEvent and reads keys and mouse presses as the toolkit's forms do.
//
// The area's top row holds the caller's title on the left and the editor's status on the
// right ("Line 12  Col 5  Insert"); the text fills the rows below. With scroll bars the last
// column holds the vertical bar and the bottom row the horizontal one. The editor draws over
// the area and leaves it drawn; saving and restoring the screen around it is the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/edit_text.h"

namespace vh {

struct Platform;

struct EditorRequest {
  int top = 1, bottom = 25;       // screen rows of the area: the title on `top`, the text below
  int left = 1, right = 80;       // its columns
  std::uint8_t attribute = 0x07;  // the text's colour
  std::uint8_t titleAttribute = 0x70;  // the top row's colour
  std::string title;
  int firstLine = 1;   // 1-based: the line shown on the first text row
  int cursorLine = 1;  // 1-based: the line the cursor starts on, at its first column
  bool scrollBars = true;
  // Where copied and cut blocks go and Shift+Ins takes them from; the caller may keep one
  // across editing sessions. Null: the session keeps its own.
  std::vector<std::string>* clipboard = nullptr;
  // A text to read, not to change: moving, marking, copying, finding and help only.
  bool readOnly = false;
};

struct EditorResult {
  bool changed = false;
};

// Runs the editor over `lines` until Escape. An empty array is edited as one empty line (and
// left empty when nothing was changed).
EditorResult EditLines(Platform& platform, std::vector<std::string>& lines,
                       const EditorRequest& request);

// How many text lines the area shows: for a caller that wants, say, the last lines in view.
int EditorTextRows(const EditorRequest& request);

}  // namespace vh
