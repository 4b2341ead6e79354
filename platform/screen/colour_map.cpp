#include "platform/screen/colour_map.h"

namespace vh {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) in ANSI order.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The xterm 256-colour palette entries nearest to the VGA text colours.
constexpr int kVgaIn256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                               240, 63, 83, 87, 203, 207, 227, 231};

}  // namespace

int TerminalColour(int pcColour, ColourDepth depth) {
  pcColour &= 15;
  switch (depth) {
    case ColourDepth::k256:
      return kVgaIn256[pcColour];
    case ColourDepth::k16:
      return kPcToAnsi[pcColour & 7] + (pcColour & 8);
    case ColourDepth::k8:
      return kPcToAnsi[pcColour & 7];
    case ColourDepth::kNone:
      break;
  }
  return -1;
}

int ColourPairFor(int pcFg, int pcBg, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::k256:
    case ColourDepth::k16:
      return 1 + (pcBg & 7) * 16 + (pcFg & 15);
    case ColourDepth::k8:
      return (pcBg & 7) * 8 + (pcFg & 7);
    case ColourDepth::kNone:
      break;
  }
  return 0;
}

CellStyle StyleForAttribute(std::uint8_t attr, ColourDepth depth) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  if (depth == ColourDepth::kNone) {
    s.fg = s.bg = -1;
    s.reverse = bg != 0;
    s.bold = fg >= 8;
    return s;
  }
  s.fg = TerminalColour(fg, depth);
  s.bg = TerminalColour(bg, depth);
  s.bold = depth == ColourDepth::k8 && fg >= 8;
  s.pair = ColourPairFor(fg, bg, depth);
  return s;
}

ColourDepth DepthFor(int colours, int pairs) {
  if (colours >= 256 && pairs > 128) return ColourDepth::k256;
  if (colours >= 16 && pairs > 128) return ColourDepth::k16;
  if (colours >= 8 && pairs >= 64) return ColourDepth::k8;
  return ColourDepth::kNone;
}

}  // namespace vh
