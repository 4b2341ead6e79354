// The two status lines and the activity line as texts, 80 characters each, built on blanks.
// RedrawStatus (screen_layout.h) prints them in the status colour; tests read them here.
//
// Status line 1 (row S1), by first column:
//    1  "Channel:   Port:   Stream:" with the Channel at 9, port at 17, stream at 27;
//       on the command channel "Command Channel P" and the command port
//   31  the Channel's transfer counters or status text (cut at 40 characters); on a free
//       Channel other than 0 "Disconnected - Send UNPROTO Port " and the unproto port
//   66  "Data:" and a Channel, written over the line when data arrives elsewhere
//   75  "FLOW" while receive or drain flow control holds
//
// Status line 2 (row S1 + 1):
//    1  the help text in packet mode, else "P2:" and the HF state's name
//   12  speed and shift (RTTY, ASCII, CW) at 12 and 19, or the HF link text at 19 (26 for
//       RTTY, ASCII and CW); the area to column 60 belongs to these
//    4  the HF channel's upload counters, over the state's name, while it uploads
//   63  "Keyb:HF" with "W" or "C", or "Keyb:P"
//   73  "I" while mark and space are inverted (HF keyboard mode)
//   74  "C" when the keyboard Channel is captured, 75 "P" when it is printed
//   77  "A" and the number of AGW clients while the AGW server runs
#pragma once

#include <string>

namespace vh {

struct Host;

std::string StatusLine1Text(const Host& host);
std::string StatusLine2Text(const Host& host);

// The column of Channel c's cell on the activity line: (c mod 10) + (c div 10) * 14 + 1.
int ActivityCellColumn(int channel);

}  // namespace vh
