// A Channel's scrollback: the last L received lines and the line being filled. Lines are
// numbered 1 to L, oldest first; the line counter is the number of the line being filled, and
// stays at L once the buffer is full, each new line then pushing the oldest out. The lines sit
// in a ring, so that push costs the same whatever L is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vh {

// Longest line kept: a longer one is cut here and goes on as a line of its own.
inline constexpr std::size_t kScrollbackLineWidth = 252;

struct Scrollback {
  std::vector<std::string> ring;  // L lines; line 1 is ring[start]
  std::size_t start = 0;
  int lineCounter = 1;      // the line being filled, 1 to L
  std::string partialLine;  // received text not yet ended by a line end
};

// Empties the scrollback and gives it `lines` lines (none for an unused Channel).
void ResetScrollback(Scrollback& sb, int lines);
int ScrollbackSize(const Scrollback& sb);

// Line `index`, 1 to L; an empty text for any other index.
const std::string& ScrollbackLine(const Scrollback& sb, int index);

// Adds received text (line ends already CR LF): complete lines move into the buffer without
// their CR LF, a line longer than 252 characters is cut into pieces of 252, and what is left
// after the last line end stays as the partial line. The partial line of an earlier call is
// written into the line being filled when more text arrives.
void StoreText(Scrollback& sb, std::string_view text);

// Puts edited lines back as the scrollback: lines longer than 252 characters are cut as
// received text is, the lines after the last non-empty one and after the line being filled are
// dropped, only the last L are kept, and the line counter stands on the last of them, which
// received text goes on filling. Unedited lines come back as they were.
void ReplaceScrollback(Scrollback& sb, const std::vector<std::string>& lines);

}  // namespace vh
