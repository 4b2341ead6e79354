// The keyboard side of a main-loop pass: ReadKey reads at most one key or menu choice and
// edits the transmit line on the bottom screen row; ProcessKey acts on the pending key code
// (sends a finished line, keys text in HF keyboard mode, goes to the command channel on Esc,
// hands extended keys to the key dispatch, ends the loop after "Exit").
//
// Pending key codes: 1..255 a character, minus the scan code for an extended key, 0 redraw
// the transmit line, 1 nothing pending, 1013 auto-send, -1000 "Exit" chosen in the menu.
#pragma once

#include <string>

namespace vh {

struct Host;

inline constexpr std::size_t kTransmitLineLength = 80;
inline constexpr std::size_t kHfLineLimit = 78;  // keyed characters before a forced new line

void ReadKey(Host& host);
// Turns the pending code into 1013 on a connected Channel whose line reached its packet
// length or more than 78 characters.
void AutoSend(Host& host);
void ProcessKey(Host& host);

// Keys typed text in HF keyboard mode for the pending code: a character at a time, or word
// by word with "HF whole words", with a new line after Enter or a long line.
void KeyHfText(Host& host);

// Draws the transmit line on the last screen row in the transmit colour, with the cursor
// after it.
void DrawTransmitLine(Host& host);

}  // namespace vh
