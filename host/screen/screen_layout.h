// Where everything is on the screen, for 25, 43 and 50 rows: the menu bar with the two clocks
// on row 1, the optional monitor window, the receive window, the optional HF window with its
// echo line above it, the optional activity line, the two status lines and the transmit window
// at the bottom. With H rows and T transmit rows, status line 1 is S1 = H - T - 1.
//
//   row 1                 menu bar, local clock at column 61, UTC clock at column 73
//   2 .. M+1              monitor window (window 3), only when M > 0
//   M+2 .. receive bottom receive window (window 2)
//   hfTop - 1             echo line, only with the HF window
//   S1-F-1 .. hf bottom   HF window (window 4), only when the HF modes are in use
//   S1 - 1                activity line, only when enabled
//   S1, S1 + 1            status lines 1 and 2
//   H-T+1 .. H            transmit window (window 1)
#pragma once

#include <string>

#include "config/config.h"
#include "platform/screen/text_windows.h"

namespace vh {

struct Host;

inline constexpr int kTransmitWindow = 1;
inline constexpr int kReceiveWindow = 2;
inline constexpr int kMonitorWindow = 3;
inline constexpr int kHfWindow = 4;

// The rows of the layout (1-based screen rows; 0 for a part that is not shown).
struct ScreenLayout {
  int rows = 25;         // H
  int transmitTop = 24;  // H - T + 1; the transmit window runs to row H
  int statusLine1 = 22;  // S1
  int statusLine2 = 23;  // S1 + 1
  int monitorTop = 0, monitorBottom = 0;
  int receiveTop = 2, receiveBottom = 21;
  int hfTop = 0, hfBottom = 0;
  int echoRow = 0;
  int activityRow = 0;
};

// The layout for a screen of `rows` rows under the configuration's window heights and options.
ScreenLayout ComputeLayout(const Config& cfg, int rows);

struct ScreenState {
  ScreenLayout layout;
  TextWindows windows;       // windows 1 to 4
  std::string activityLine;  // the 80 characters of the activity line
};

// Lays the screen out (at start-up and after a layout setting changed): the row count, the
// four windows with their colours, the status lines, the echo line and the menu bar row.
void SetUpScreen(Host& host);

// Redraws status line 1, status line 2 and, when enabled, the activity line.
void RedrawStatus(Host& host);

// Redraws the two clocks on row 1 (once per main-loop pass).
void DrawClocks(Host& host);

// The activity line: the last digit of a Channel that received data while not shown goes into
// its cell; switching to the Channel blanks the cell again. Both redraw the line.
void MarkActivity(Host& host, int channel);
void ClearActivity(Host& host, int channel);

// "Data:" and the Channel number on status line 1, column 66, white on red.
void ShowDataArrived(Host& host, int channel);

// Prints the echo line (the 80 characters the link state keeps) in the echo colour.
void DrawEchoLine(Host& host);

}  // namespace vh
