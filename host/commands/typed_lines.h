// A finished transmit line on its way out: as data to a connected station, unproto on a
// connection Channel that is not connected, or as a TNC command on the command channel, where
// connect commands and the TNC's own mode words are refused (the menu must change modes, so
// the program's idea of the HF port stays right).
//
// Frames (notation [Tps text]: FEND, type, port, stream, stuffed text, FEND):
//   connected Channel      [D<port><stream> text CR]   no CR when auto-sent
//   unconnected Channel    [D<port>0 text]             port 1 while an HF mode is set
//   command channel        [C<command port>0 text]     the frame end ends the command
#pragma once

#include <string>
#include <string_view>

namespace vh {

struct Host;

// Whether an upper-cased command-channel line is a connect ("C " or "CONNECT ").
bool IsConnectCommand(std::string_view upper);
// Whether an upper-cased command-channel line is one of the TNC's mode-changing words.
bool IsRefusedModeWord(std::string_view upper);

// Sends `line` from `channel` (0: the command channel); `endOfLine` false for an auto-send,
// which appends no CR. Echoes it in the transmit window, keeps it as the Channel's last sent
// line, clears the transmit line and asks for its redraw. A refused command-channel line is
// not sent: the operator is told why.
void SendLine(Host& host, int channel, const std::string& line, bool endOfLine);

}  // namespace vh
