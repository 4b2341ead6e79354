// The values the programs use for the fields that size tables and the screen layout. A record
// is not checked when it is read (any 504 bytes load), so every user of these fields goes
// through here and gets a value inside the limits the writers keep.
#pragma once

#include "config/config.h"

namespace vh {

inline constexpr int kMaxUsersPerPort = 26;
inline constexpr int kMaxConnectionChannels = 52;
inline constexpr int kMinScrollbackLines = 25;
inline constexpr int kMaxScrollbackLines = 4999;

// Streams used on each port, 0 to 26; port 2 counts only on a two-port TNC.
int UsableMaxUsers1(const Config& cfg);
int UsableMaxUsers2(const Config& cfg);
// The number of connection Channels: port 1's streams plus port 2's.
int ConnectionChannelCount(const Config& cfg);
// Lines per scrollback buffer, 25 to 4999.
int UsableScrollbackLines(const Config& cfg);
// Screen rows: 25, 43 or 50; anything else is 25.
int UsableScreenLines(const Config& cfg);

// Window heights that fit the screen: transmit at least 2, monitor 0 (no window) or at least 2,
// the HF window (when the HF modes are in use) at least 2, all of them plus the 7 fixed rows
// within the screen height. Heights that do not fit are taken from the monitor window first,
// then the HF window, then the transmit window.
struct WindowLines {
  int transmit = 2;
  int monitor = 0;
  int hf = 0;  // 0 when there is no HF window
};
WindowLines UsableWindowLines(const Config& cfg);

}  // namespace vh
