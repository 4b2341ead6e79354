// Placing a text in a box of a given width: "|" starts a new line, and each line is cut,
// wrapped at the edge, wrapped between words or centred. Pure string work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vh {

enum Placement : int { kPlaceCut = 1, kPlaceWrap = 2, kPlaceWordWrap = 3, kPlaceCentred = 4 };

// The rows the text takes in a box `width` columns wide. Centred lines are padded on the left
// (and cut when longer than the width).
std::vector<std::string> LayoutText(std::string_view text, int width, int placement);

// The length of the text's longest line ("|" ends a line).
std::size_t LongestLine(std::string_view text);

// The text without blanks at either end.
std::string Trim(std::string_view text);

}  // namespace vh
