#include "rigprep/setup_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/screen/screen.h"
#include "platform/ui/text_layout.h"

namespace vh {

namespace {

constexpr std::uint8_t kLightShade = 0xB0;

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

void PaintBackdrop(Platform& platform) {
  CellGrid& grid = platform.screen->grid;
  ClearGrid(grid, kWhiteOnBlue);
  FillArea(grid, 1, 1, grid.rows, grid.cols, kLightShade, kLightCyanOnBlack);
}

MessageBoxSpec Box(std::string text, int top, int left, int bottom, int right,
                   const std::array<std::string, 3>& captions, int placement) {
  MessageBoxSpec spec;
  spec.text = std::move(text);
  spec.top = top;
  spec.left = left;
  spec.bottom = bottom;
  spec.right = right;
  spec.captions = captions;
  spec.placement = placement;
  return spec;
}

int ShowBox(Platform& platform, MessageBoxSpec spec) {
  const int rows =
      static_cast<int>(LayoutText(spec.text, spec.right - spec.left + 1, spec.placement).size());
  // The text takes the rows above the button row.
  if (rows > spec.bottom - spec.top) {
    spec.bottom = std::min(platform.screen->grid.rows, spec.top + rows);
  }
  return MessageBox(platform, spec);
}

int AskBox(Platform& platform, const MessageBoxSpec& spec, bool quietEnd) {
  const int chosen = ShowBox(platform, spec);
  if (chosen == 0) throw SetupEnded{quietEnd};
  return chosen;
}

long LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0;
  bool any = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    any = true;
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && IsDigit(text[i]); ++i, scale /= 10) {
      value += (text[i] - '0') * scale;
      any = true;
    }
  }
  if (!any) return 0;
  // Far outside every range asked for; kept finite so the rounding stays defined.
  value = std::min(value, 1e9);
  return std::lround(negative ? -value : value);
}

int AskNumber(Platform& platform, InputBoxSpec spec, int lo, int hi) {
  for (;;) {
    const InputResult answer = InputBox(platform, spec);
    const long value = LeadingNumber(answer.text);
    if (value >= lo && value <= hi) return static_cast<int>(value);
    spec.preset = answer.text;
  }
}

}  // namespace vh
