// A Channel's scrollback: the last L received lines and the line being filled. Lines are
// numbered 1 to L, oldest first; the line counter is the number of the line being filled, and
// stays at L once the buffer is full, each new line then pushing the oldest out. The lines sit
// in a ring, so that push costs the same whatever L is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vh {

// Longest line kept: a longer one is cut here and goes on as a line of its own.
inline constexpr std::size_t kScrollbackLineWidth = 252;

// Where a line's text sits in its scrollback's arena.
struct ScrollbackSlot {
  std::uint32_t at = 0;  // offset in the arena
  std::uint32_t size = 0;
};

// The lines' text lives in one arena per scrollback, used as a ring of bytes: a new line is
// written after the newest, the oldest one's bytes are given back when it is pushed out. So
// once a scrollback is full, replacing lines reuses the same storage, and the memory is the
// text itself plus a small slot per line, not an allocation per line. The arena grows only
// while the lines held need more room than it has.
struct Scrollback {
  std::vector<ScrollbackSlot> ring;  // L lines; line 1 is ring[start]
  std::size_t start = 0;
  int lineCounter = 1;         // the line being filled, 1 to L
  std::string partialLine;     // received text not yet ended by a line end
  std::vector<char> arena;     // the lines' bytes, oldest first from ring[start].at, wrapping
  std::size_t arenaEnd = 0;    // just past the bytes of the newest line
  std::size_t arenaBytes = 0;  // bytes the lines hold (the arena may hold a gap besides)
};

// Empties the scrollback and gives it `lines` lines (none for an unused Channel).
void ResetScrollback(Scrollback& sb, int lines);
int ScrollbackSize(const Scrollback& sb);

// Line `index`, 1 to L; an empty text for any other index. The view stays valid until the
// scrollback next changes.
std::string_view ScrollbackLineView(const Scrollback& sb, int index);
std::string ScrollbackLine(const Scrollback& sb, int index);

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
