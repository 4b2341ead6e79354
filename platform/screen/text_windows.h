// Text windows: numbered rectangles of the screen with their own colour, cursor, word-wrap
// setting and scrolling, printed into like a teletype. The windows keep no text of their own;
// what they show lives in the screen grid. Coordinates are absolute screen rows and columns,
// 1-based. Every operation returns a status word: 0 for success, a negative code otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vh {

struct Platform;

inline constexpr int kMaxTextWindow = 9;  // windows 1..9; the screen layout uses 1 to 4
inline constexpr int kTabInterval = 8;    // tab stops every 8 columns from the left edge

inline constexpr int kWindowOk = 0;
inline constexpr int kWindowBadNumber = -1;  // no such window, or not defined
inline constexpr int kWindowBadArea = -2;    // corners outside the screen or crossed

struct TextWindow {
  bool defined = false;
  int top = 0, left = 0, bottom = 0, right = 0;
  std::uint8_t attr = 0x07;
  int row = 0, col = 0;  // the cursor; col may be right + 1 until the next byte wraps
  bool wordWrap = false;
};

struct TextWindows {
  std::array<TextWindow, kMaxTextWindow + 1> w{};  // index 0 unused
  int bellMode = 1;                                // BellMode: what BEL does
};

int DefineWindow(Platform& platform, TextWindows& windows, int n, int top, int left, int bottom,
                 int right);
int SetWindowColour(TextWindows& windows, int n, std::uint8_t attr);
int ClearWindow(Platform& platform, TextWindows& windows, int n);
// Moves the cursor; coordinates outside the window are clamped to its edges.
int LocateInWindow(TextWindows& windows, int n, int row, int col);
int SetWordWrap(TextWindows& windows, int n, bool on);
void SetBellMode(TextWindows& windows, int mode);

// Prints at the window's cursor in its colour. CR returns to the left edge; LF moves down a
// row, scrolling the window at its bottom; BS steps left but not past the edge; TAB goes to
// the next tab stop or, past the right edge, to the next row; FF clears the window; BEL
// sounds the bell as the bell mode says; every other byte is shown as its glyph. Printing
// continues on the next row at the right edge; with word wrap a partly printed word moves to
// the next row instead of being split (and a blank that falls on the wrap is dropped).
int PrintInWindow(Platform& platform, TextWindows& windows, int n, std::string_view text);

// Prints directly on the screen outside any window, cut at the right edge.
void PrintAt(Platform& platform, std::string_view text, int row, int col, std::uint8_t attr);

}  // namespace vh
