// How a PC attribute (background * 16 + foreground, bit 7 blink) looks on a terminal with a
// given number of colours: terminal colour indices, bold, blink and the colour pair number
// the renderer draws the cell with. Pure arithmetic, so it is tested without a terminal.
//
// 256 colours: fixed palette indices that match the VGA colours, so the user's theme cannot
// change them. 16 colours: the terminal's own 16. 8 colours: foregrounds 8-15 become bold.
// No colour: a background other than black shows reversed, a bright foreground bold.
#pragma once

#include <cstdint>

namespace vh {

enum class ColourDepth { kNone, k8, k16, k256 };

struct CellStyle {
  int fg = 7;  // terminal colour index (-1 with no colour)
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  int pair = 0;  // colour pair drawn with; pairs are numbered as ColourPairFor says
};

// The terminal colour index for PC colour 0-15 at a depth (-1 at kNone).
int TerminalColour(int pcColour, ColourDepth depth);

// The colour pair number for a foreground 0-15 and a background 0-7 (blink is an attribute,
// not a pair): at k16/k256 1 + bg * 16 + fg (1..128); at k8 bg * 8 + (fg & 7) (0..63, pair 0
// being black on black); at kNone 0.
int ColourPairFor(int pcFg, int pcBg, ColourDepth depth);

CellStyle StyleForAttribute(std::uint8_t attr, ColourDepth depth);

// The depth to work at for a terminal reporting `colours` colours and `pairs` colour pairs.
ColourDepth DepthFor(int colours, int pairs);

}  // namespace vh
