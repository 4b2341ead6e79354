// The screen questions of the set-up: the screen height `host` runs at, with the window
// heights reset when they no longer fit, and the seven menu-bar colours chosen on a live
// sample. The top of the screen imitates host's menu bar and one pull-down menu:
//
//   row 1       the menu bar: access letters in MenuHighlight, the rest in MenuFore, on MenuBack
//   rows 2-6    from column 40, a pull-down frame 21 wide: a plain item, the item under the
//               cursor (CursorHighlight / CursorFore on CursorBack) and a disabled one
//   rows 8-16   the instructions, bright white on black
//   rows 18-24  from column 30, the list of the seven colours (white on blue, the current
//               one black on white)
//
// The editor works on a copy of the colours: Left and Right cycle the current item's colour,
// Escape goes back to the stored ones, Enter stores the copy.
#pragma once

#include <array>
#include <cstdint>

#include "config/config.h"
#include "platform/platform.h"
#include "platform/screen/screen.h"

namespace vh {

// MenuFore, MenuBack, MenuHighlight, MenuDisabled, CursorFore, CursorBack, CursorHighlight: the
// order the toolkit's menu-colour setting takes them in.
using MenuColours = std::array<int, 7>;

inline constexpr int kColourItems = 7;

MenuColours MenuColoursOf(const Config& cfg);
void StoreMenuColours(Config& cfg, const MenuColours& colours);

// The window heights reset to 5 (monitor), 5 (HF) and 4 (transmit) when they and the 7 fixed
// rows do not fit ScreenLines; otherwise left alone.
void CheckWindowLines(Config& cfg);

// Changes list item `item` (1-7) of the working colours for a key: Right one up, Left one down,
// each wrapping round the item's cycle of 16 or 8 colours. Other keys change nothing.
void ChangeColour(MenuColours& colours, int item, int key);

// Draws the imitated menu bar and pull-down menu in the given colours.
void DrawColourSample(CellGrid& grid, const MenuColours& colours);

// Step 16: the screen height, starting on the stored one, then the window check. Escape ends
// the set-up.
void AskScreenHeight(Platform& platform, Config& cfg);

// Step 17: whether to change the menu colours, and the editor. Escape in the question ends the
// set-up; in the editor it undoes the changes.
void AskMenuColours(Platform& platform, Config& cfg);

}  // namespace vh
