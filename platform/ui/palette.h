// The palette chooser: the 256 text attributes as a grid of 16 rows by 16 columns, row r the
// background and blink bits (r = attribute / 16) and column c the foreground (c = attribute
// mod 16). Each cell is kPaletteCellWidth columns wide and shows the attribute's value as two
// hex digits in the attribute itself, so the operator sees every colour as it will look; the
// marked cell has the arrows 16 and 17 of code page 437 on either side of its digits.
//
//   col  left      left+4    ...  left+60
//   top  " 00 "    " 01 "    ...  " 0F "      background 0
//   +1   " 10 "    " 11 "    ...  " 1F "      background 1
//   ...
//   +15  " F0 "    " F1 "    ...  " FF "      background 7 with blink
//
// Keys: the arrows move the mark (wrapping round at the edges), Home and End to the first and
// last column, PgUp and PgDn to the top and bottom row, Enter chooses the marked attribute,
// Escape leaves. A left click marks the cell under the pointer; a click on the marked cell
// chooses it. Rows and columns are absolute screen cells, 1-based.
#pragma once

#include <optional>

namespace vh {

struct Platform;

inline constexpr int kPaletteSide = 16;      // rows, and cells per row
inline constexpr int kPaletteCellWidth = 4;  // screen columns per cell
inline constexpr int kPaletteWidth = kPaletteSide * kPaletteCellWidth;

struct PaletteSpec {
  int top = 5;      // screen row of background 0
  int left = 9;     // screen column where foreground 0's cell starts
  int current = 7;  // the attribute marked first (0-255, clamped)
};

// The attribute whose cell covers a screen cell, -1 outside the grid.
int PaletteAttributeAt(const PaletteSpec& spec, int row, int col);

// Draws the grid with `marked` marked.
void DrawPalette(Platform& platform, const PaletteSpec& spec, int marked);

// Runs the chooser until an attribute is chosen (returned) or Escape is pressed (nothing).
// The grid stays drawn; the caller's box puts the screen back.
std::optional<int> ChoosePalette(Platform& platform, const PaletteSpec& spec);

}  // namespace vh
