#include "platform/ui/text_layout.h"

#include <algorithm>

namespace vh {

namespace {

// Word wrap of one line: break at the last blank that keeps the row within the width; a word
// longer than the width is split. The blank at a break is dropped.
void WordWrap(std::string_view line, std::size_t width, std::vector<std::string>& out) {
  if (line.empty()) {
    out.emplace_back();
    return;
  }
  while (!line.empty()) {
    if (line.size() <= width) {
      out.emplace_back(line);
      return;
    }
    std::size_t cut = line.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) {
      out.emplace_back(line.substr(0, width));
      line.remove_prefix(width);
      continue;
    }
    out.emplace_back(line.substr(0, cut));
    line.remove_prefix(cut + 1);
  }
}

}  // namespace

std::vector<std::string> LayoutText(std::string_view text, int width, int placement) {
  std::vector<std::string> rows;
  if (width <= 0) return rows;
  const std::size_t w = static_cast<std::size_t>(width);
  rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')) + 1);
  for (std::string_view rest = text;;) {
    const std::size_t bar = rest.find('|');
    const std::string_view line = rest.substr(0, bar);
    switch (placement) {
      case kPlaceWrap:
        if (line.empty()) rows.emplace_back();
        for (std::size_t i = 0; i < line.size(); i += w)
          rows.emplace_back(line.substr(i, w));
        break;
      case kPlaceWordWrap:
        WordWrap(line, w, rows);
        break;
      case kPlaceCentred: {
        const std::string trimmed = Trim(line);
        const std::size_t pad = trimmed.size() < w ? (w - trimmed.size()) / 2 : 0;
        rows.push_back((std::string(pad, ' ') + trimmed).substr(0, w));
        break;
      }
      default:
        rows.emplace_back(line.substr(0, w));
        break;
    }
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return rows;
}

std::size_t LongestLine(std::string_view text) {
  std::size_t longest = 0;
  for (;;) {
    const std::size_t bar = text.find('|');
    longest = std::max(longest, std::min(bar, text.size()));
    if (bar == std::string_view::npos) return longest;
    text.remove_prefix(bar + 1);
  }
}

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace vh
