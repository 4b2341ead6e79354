// Host-mode frames: how every byte between the program and the TNC is packed once the TNC is
// in host mode, and the calls that send them.
//
// FRAME LAYOUT (both directions)
//
//   Offset  Size  Field    Content
//   0       1     start    FEND, 0xC0
//   1       1     type     ASCII letter: C command, D data, Q quit, and the others below
//   2       1     port     "0", "1" (VHF packet) or "2" (HF)
//   3       1     stream   "A" to "Z" a connection, "0" the port's own stream
//   4       n     payload  stuffed bytes, n >= 0
//   4+n     1     end      FEND, 0xC0
//
// A one-letter control frame is just FEND, letter, FEND: the quit frame "Q", the HF keys
// ("X", "?", "T", "E" ...). Header bytes are never stuffed and are never 0xC0 or 0xDB.
//
// STUFFING (payload only)
//
//   Payload byte     On the wire
//   0xDB (FESC)      0xDB 0xDD  (FESC TFESC)
//   0xC0 (FEND)      0xDB 0xDC  (FESC TFEND)
//
// Example: the payload C0 DB goes out as DB DC DB DD.
//
// On receipt a port byte decodes to its place in "012" (anything else -1) and a stream byte to
// its place in the alphabet, "A" 1 to "Z" 26 (anything else 0).
#pragma once

#include <string>
#include <string_view>

namespace vh {

struct Host;

inline constexpr char kFend = '\xC0';
inline constexpr char kFesc = '\xDB';
inline constexpr char kTfend = '\xDC';
inline constexpr char kTfesc = '\xDD';

// Thresholds for WaitTransmitDrain: the binary sender's and the text senders'.
inline constexpr long kDrainBinary = 2500;
inline constexpr long kDrainText = 800;

std::string EscapeFrameData(std::string_view text);
// FEND, the type, port and stream bytes, the payload as given, FEND. The payload is not
// stuffed here: the caller stuffs what may hold FEND or FESC.
std::string HostModeFrame(char type, char port, char stream, std::string_view payload);
// Undoes the stuffing: every FESC TFEND to FEND first, then every FESC TFESC to FESC. Bytes
// that are not a valid pair stay as they are.
std::string UnescapeFrameData(std::string_view text);

// Writes the bytes to the TNC's port, repeating while the transmit ring is full (waiting for
// the line to take bytes in between, never spinning). Any other failure ends the program:
// throws ProgramExit{255, "Error Code: <status>\nPort: <port>"}. Also writes the plain text of
// the host-mode entry. Shown in the debug trace and written to the trace file.
void SendFrame(Host& host, std::string_view frame);
// The same for the AGW server's own frames: past the gate that holds the terminal's frames while
// a command of the server's is out (command_gate.h).
void SendFramePastGate(Host& host, std::string_view frame);
// FEND "C1" "0" text FEND for port 1, FEND "C2" "0" text FEND for any other; not stuffed.
void SendTncCommand(Host& host, int port, std::string_view text);
// FEND "D", the Channel's port byte (the unproto port when it has none), its stream byte,
// the payload (already stuffed by the caller), FEND; one write whose status is returned but
// not acted on, so a frame offered to a full ring is not sent: callers that send much call
// WaitTransmitDrain first.
int SendChannelData(Host& host, int channel, std::string_view payload);
// FEND "Q" FEND: the TNC leaves host mode.
void SendQuitHostMode(Host& host);
// When more than `threshold` bytes wait to be sent, shows FLOW and waits until fewer than 100
// remain.
void WaitTransmitDrain(Host& host, long threshold);

}  // namespace vh
