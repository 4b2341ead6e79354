// The colour picker of the Windows menu: a box over the palette chooser that shows the old
// colour, refuses the colours nobody could read (foreground as background), shows the new one
// and asks before it is taken. The screen and the TNC's output are as before afterwards.
//
//   row 2       frame with " SELECT COLORS " (black on white)
//   row 3       "Use arrows or mouse to select color. Enter = no change."
//   row 4       " Old <title> color = n", in colour n
//   rows 5-20   the palette chooser, columns 9 to 72
//   row 22      " New <title> color = n" in colour n, or " That's INVISIBLE! Redo "
//   row 23      "Use new color? Press N to redo, ESC to cancel change: "
#pragma once

#include <string_view>

namespace vh {

struct Host;

// The eight attributes whose foreground equals their background: 0, 17, 34, ..., 119.
bool IsInvisibleColour(int value);

// Runs the picker for a colour variable holding `colour`; returns what the variable holds
// afterwards: the new colour when the operator took it (the configuration then counts as
// changed), else `colour` unchanged.
int PickColour(Host& host, std::string_view title, int colour);

}  // namespace vh
