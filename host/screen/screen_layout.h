// Where everything is on the screen, for 25, 43 and 50 rows: the menu bar with the two clocks
// on row 1, the optional monitor window, the receive window, the optional HF window with its
// echo line above it, the optional activity line, the two status lines and the transmit window
// at the bottom. With H rows, T transmit rows, M monitor rows and F HF rows (heights as
// UsableWindowLines gives them), status line 1 is S1 = H - T - 1. Rows are 1-based.
//
//   row 1                 menu bar, local clock at column 61, UTC clock at column 73
//   2 .. M+1              monitor window (window 3), only when M > 0
//   M+2 .. receive bottom receive window (window 2): to hfTop - 2 with the HF window, else
//                         to S1 - 2 with the activity line and S1 - 1 without
//   hfTop - 1             echo line, only with the HF window
//   S1-F-1 .. hf bottom   HF window (window 4), only when the HF modes are in use; it ends at
//                         S1 - 2 with the activity line and S1 - 1 without
//   S1 - 1                activity line, only when enabled
//   S1, S1 + 1            status lines 1 and 2
//   H-T+1 .. H            transmit window (window 1)
//
// Example: H 25, T 2, M 0, no HF window, activity line on: receive 2-20, activity 21, status
// 22 and 23, transmit 24-25.
#pragma once

#include <string>

#include "config/config.h"
#include "platform/screen/text_windows.h"
#include "platform/sys/clock.h"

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

// The 80 characters of an activity line with no Channel marked: blanks and the labels "10+"
// to "50+" in front of each group of ten Channels.
std::string ActivityLineTemplate();

// The two clock texts last drawn and what they were made from: the clocks are redrawn on every
// pass of the main loop, but their texts change once a minute.
struct ClockTexts {
  int hour = -1;
  int minute = -1;
  std::int16_t timeFlags = 0;
  std::int16_t daylightSaving = 0;
  std::int16_t utcOffset = 0;
  std::string zones;  // the standard and daylight zone names
  std::string local;
  std::string utc;
};

struct ScreenState {
  ScreenLayout layout;
  ClockTexts clocks;
  TextWindows windows;                                // windows 1 to 4
  std::string activityLine = ActivityLineTemplate();  // the 80 characters of the activity line
};

// Lays the screen out (at start-up and after a layout setting changed): the row count, the
// four windows with their colours, the status lines, the echo line and the menu bar row. A
// row count the display refuses falls back to 25 rows (2 transmit, 8 monitor) in the
// configuration held in memory. Sets the link's status-line hook to RedrawStatus. Throws
// ProgramExit (255) when a window cannot be set up.
void SetUpScreen(Host& host);

// Redraws status line 1, status line 2 and, when enabled, the activity line.
void RedrawStatus(Host& host);

// Redraws the two clocks on row 1 (once per main-loop pass) from the PC clock.
void DrawClocks(Host& host);
// The same for a given reading of the PC clock.
void DrawClocksAt(Host& host, const PcDateTime& pc);

// The activity line: the last digit of a Channel that received data while not shown goes into
// its cell; switching to the Channel blanks the cell again. Both redraw the line.
void MarkActivity(Host& host, int channel);
void ClearActivity(Host& host, int channel);

// "Data:" and the Channel number on status line 1, column 66, white on red.
void ShowDataArrived(Host& host, int channel);

// Prints the echo line (the 80 characters the link state keeps) in the echo colour.
void DrawEchoLine(Host& host);

}  // namespace vh
