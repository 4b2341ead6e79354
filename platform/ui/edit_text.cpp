#include "platform/ui/edit_text.h"

#include <algorithm>

namespace vh {

namespace {

int Length(const std::vector<std::string>& lines, int line) {
  return static_cast<int>(lines[static_cast<std::size_t>(line)].size());
}

std::string& LineAt(std::vector<std::string>& lines, int line) {
  return lines[static_cast<std::size_t>(line)];
}

bool IsBlank(char ch) {
  return ch == ' ';
}

// Letters fold to upper case for matching; only ASCII ones, since the other CP437 letters
// have no single case pair the operator could rely on.
char Folded(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// The first match of `needle` in `text` starting at a column from `first` to `last`.
std::optional<int> MatchIn(std::string_view text, std::string_view needle, int first, int last) {
  const int room = static_cast<int>(text.size()) - static_cast<int>(needle.size());
  last = std::min(last, room);
  for (int col = std::max(first, 0); col <= last; ++col) {
    bool same = true;
    for (std::size_t i = 0; i < needle.size() && same; ++i) {
      same = Folded(text[static_cast<std::size_t>(col) + i]) == Folded(needle[i]);
    }
    if (same) return col;
  }
  return std::nullopt;
}

}  // namespace

TextPos FitLine(std::vector<std::string>& lines, int line, TextPos pos) {
  while (Length(lines, line) > kMaxEditLine) {
    std::string& text = LineAt(lines, line);
    // A word that would overflow moves down whole, as a typist's wrap would put it.
    std::size_t cut = kMaxEditLine;
    const std::size_t blank = text.find_last_of(' ', kMaxEditLine - 1);
    if (blank != std::string::npos && blank >= 1) cut = blank + 1;
    std::string rest = text.substr(cut);
    text.resize(cut);
    lines.insert(lines.begin() + line + 1, std::move(rest));
    const int cutCol = static_cast<int>(cut);
    if (pos.line > line) {
      ++pos.line;
    } else if (pos.line == line &&
               (pos.col > cutCol || (pos.col == cutCol && cutCol == kMaxEditLine))) {
      // Just past a full line the next byte could not go anywhere: start of the rest.
      pos = {line + 1, pos.col - cutCol};
    }
    ++line;
  }
  return pos;
}

TextPos InsertChars(std::vector<std::string>& lines, TextPos at, std::string_view chars) {
  LineAt(lines, at.line).insert(static_cast<std::size_t>(at.col), chars);
  return FitLine(lines, at.line, {at.line, at.col + static_cast<int>(chars.size())});
}

TextPos OverwriteChar(std::vector<std::string>& lines, TextPos at, char ch) {
  if (at.col >= Length(lines, at.line)) return InsertChars(lines, at, std::string_view(&ch, 1));
  LineAt(lines, at.line)[static_cast<std::size_t>(at.col)] = ch;
  return {at.line, at.col + 1};
}

TextPos SplitLine(std::vector<std::string>& lines, TextPos at) {
  std::string& text = LineAt(lines, at.line);
  std::string rest = text.substr(static_cast<std::size_t>(at.col));
  text.resize(static_cast<std::size_t>(at.col));
  lines.insert(lines.begin() + at.line + 1, std::move(rest));
  return {at.line + 1, 0};
}

TextPos JoinNext(std::vector<std::string>& lines, int line) {
  const TextPos join{line, Length(lines, line)};
  if (line + 1 >= static_cast<int>(lines.size())) return join;
  LineAt(lines, line) += LineAt(lines, line + 1);
  lines.erase(lines.begin() + line + 1);
  return FitLine(lines, line, join);
}

void DeleteLine(std::vector<std::string>& lines, int line) {
  if (lines.size() <= 1) {
    lines.assign(1, std::string());
    return;
  }
  lines.erase(lines.begin() + line);
}

std::vector<std::string> CopyRange(const std::vector<std::string>& lines, TextPos from,
                                   TextPos to) {
  const auto& first = lines[static_cast<std::size_t>(from.line)];
  if (from.line == to.line) {
    return {first.substr(static_cast<std::size_t>(from.col),
                         static_cast<std::size_t>(to.col - from.col))};
  }
  std::vector<std::string> pieces{first.substr(static_cast<std::size_t>(from.col))};
  for (int l = from.line + 1; l < to.line; ++l)
    pieces.push_back(lines[static_cast<std::size_t>(l)]);
  pieces.push_back(lines[static_cast<std::size_t>(to.line)].substr(0, to.col));
  return pieces;
}

TextPos DeleteRange(std::vector<std::string>& lines, TextPos from, TextPos to) {
  std::string& first = LineAt(lines, from.line);
  const std::string rest = LineAt(lines, to.line).substr(static_cast<std::size_t>(to.col));
  first.resize(static_cast<std::size_t>(from.col));
  first += rest;
  lines.erase(lines.begin() + from.line + 1, lines.begin() + to.line + 1);
  return FitLine(lines, from.line, from);
}

TextPos InsertPieces(std::vector<std::string>& lines, TextPos at,
                     const std::vector<std::string>& pieces) {
  if (pieces.empty()) return at;
  std::string& first = LineAt(lines, at.line);
  const std::string rest = first.substr(static_cast<std::size_t>(at.col));
  first.resize(static_cast<std::size_t>(at.col));
  first += pieces.front();
  const int last = at.line + static_cast<int>(pieces.size()) - 1;
  lines.insert(lines.begin() + at.line + 1, pieces.begin() + 1, pieces.end());
  TextPos end{last, Length(lines, last)};
  LineAt(lines, last) += rest;
  // The lower line first, so the upper one's wrap only moves `end` down.
  end = FitLine(lines, last, end);
  if (last != at.line) end = FitLine(lines, at.line, end);
  return end;
}

TextPos WordRight(const std::vector<std::string>& lines, TextPos at) {
  const int count = static_cast<int>(lines.size());
  if (at.col >= Length(lines, at.line)) {
    if (at.line + 1 >= count) return at;
    at = {at.line + 1, 0};
  } else {
    const std::string& text = lines[static_cast<std::size_t>(at.line)];
    while (at.col < Length(lines, at.line) && !IsBlank(text[static_cast<std::size_t>(at.col)]))
      ++at.col;
  }
  const std::string& text = lines[static_cast<std::size_t>(at.line)];
  while (at.col < Length(lines, at.line) && IsBlank(text[static_cast<std::size_t>(at.col)]))
    ++at.col;
  return at;
}

TextPos WordLeft(const std::vector<std::string>& lines, TextPos at) {
  if (at.col == 0) {
    if (at.line == 0) return at;
    at = {at.line - 1, Length(lines, at.line - 1)};
  }
  const std::string& text = lines[static_cast<std::size_t>(at.line)];
  while (at.col > 0 && IsBlank(text[static_cast<std::size_t>(at.col - 1)]))
    --at.col;
  while (at.col > 0 && !IsBlank(text[static_cast<std::size_t>(at.col - 1)]))
    --at.col;
  return at;
}

std::optional<TextPos> FindText(const std::vector<std::string>& lines, TextPos at,
                                std::string_view needle) {
  if (needle.empty()) return std::nullopt;
  const int count = static_cast<int>(lines.size());
  // After the cursor to the end, then from the top round to the cursor itself.
  for (int step = 0; step <= count; ++step) {
    const int line = (at.line + step) % count;
    const int first = step == 0 ? at.col + 1 : 0;
    const int last = step == count ? at.col : kMaxEditLine;
    if (std::optional<int> col =
            MatchIn(lines[static_cast<std::size_t>(line)], needle, first, last)) {
      return TextPos{line, *col};
    }
  }
  return std::nullopt;
}

}  // namespace vh
