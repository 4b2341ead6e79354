// The text the full-screen editor works on: an array of lines of CP437 bytes, at most
// kMaxEditLine bytes each, and the edits made to it, as plain functions over the array.
//
// Positions are 0-based: a line index and a column, the index of the byte the cursor stands
// on; a column equal to the line's length is just past its end. Every edit keeps each line
// within the limit by wrapping what would overflow onto a new line right after it, so nothing
// typed, joined or pasted is ever dropped; the array grows instead. No screen work here.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vh {

inline constexpr int kMaxEditLine = 255;

struct TextPos {
  int line = 0;
  int col = 0;
  auto operator<=>(const TextPos&) const = default;
};

// Cuts line `line` while it is longer than the limit: after its last blank within the limit,
// else after kMaxEditLine bytes; each rest becomes the next line. Returns where `pos` ends up.
TextPos FitLine(std::vector<std::string>& lines, int line, TextPos pos);

// Inserts bytes (no line ends) at `at`; returns the position just after them.
TextPos InsertChars(std::vector<std::string>& lines, TextPos at, std::string_view chars);
// Replaces the byte at `at`, or appends at the line's end; returns the position after it.
TextPos OverwriteChar(std::vector<std::string>& lines, TextPos at, char ch);
// Breaks the line at `at`; returns the start of the new line.
TextPos SplitLine(std::vector<std::string>& lines, TextPos at);
// Appends line `line` + 1 to line `line`; returns the join point. Nothing after the last line.
TextPos JoinNext(std::vector<std::string>& lines, int line);
// Removes a whole line; the last line left becomes empty instead.
void DeleteLine(std::vector<std::string>& lines, int line);

// The bytes from `from` up to `to` (from <= to): one piece per line touched, so the pieces
// after the first each began a line.
std::vector<std::string> CopyRange(const std::vector<std::string>& lines, TextPos from, TextPos to);
// Removes the bytes from `from` up to `to` (from <= to); returns where `from` ends up.
TextPos DeleteRange(std::vector<std::string>& lines, TextPos from, TextPos to);
// Inserts pieces as CopyRange gives them at `at`; returns the position after the last one.
TextPos InsertPieces(std::vector<std::string>& lines, TextPos at,
                     const std::vector<std::string>& pieces);

// The start of the next word (a run of non-blanks) after `at`, or the line's end when none
// follows on it; from a line's end, the first word of the next line.
TextPos WordRight(const std::vector<std::string>& lines, TextPos at);
// The start of the word before `at`; from a line's start, into the line above.
TextPos WordLeft(const std::vector<std::string>& lines, TextPos at);

// The next occurrence of `needle` after `at`, letters matched in either case, going on from
// the top when the end of the text is reached; nothing when it occurs nowhere.
std::optional<TextPos> FindText(const std::vector<std::string>& lines, TextPos at,
                                std::string_view needle);

}  // namespace vh
