// What the keyboard side keeps between main-loop passes: the pending key code, the transmit
// line on the bottom screen row, the command port of the command channel, and HF keyboard
// mode with its own keyed line.
#pragma once

#include <string>

namespace vh {

// Pending key codes besides characters (1..255) and extended keys (minus the scan code).
inline constexpr int kKeyRedraw = 0;       // redraw the transmit line, then 1
inline constexpr int kKeyNone = 1;         // nothing pending
inline constexpr int kKeyAutoSend = 1013;  // the line reached its packet length
inline constexpr int kKeyExit = -1000;     // "Exit" was chosen in the menu

struct TransmitState {
  int pendingKey = kKeyNone;
  std::string line;         // the transmit line, at most 80 characters
  int commandPort = 1;      // the port TNC commands typed on the command channel go to
  bool hfKeyboard = false;  // typed text is keyed on the HF channel
  std::string hfKeyedLine;  // characters keyed on the current HF line
  std::string hfSavedLine;  // HF keyboard mode's own transmit line while it is off
  std::string passedKeys;   // keys that closed notices, oldest first, to be read as typed
};

}  // namespace vh
