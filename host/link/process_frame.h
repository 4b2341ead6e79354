// The first decoding of a received frame: the "?" frames that report which HF mode linked,
// then the header (type, port, stream), the Channel from the ChannelMap, and the unstuffed
// payload, which goes to DispatchFrame. Line ends are normalised later, by the frame types
// that show or store text (NormaliseLineEnds).
#pragma once

#include <string>
#include <string_view>

namespace vh {

struct Host;

struct ReceivedFrame {
  char type = 0;
  char portByte = 0;  // the header's port and stream bytes as they came
  char streamByte = 0;
  int port = -1;        // 0 to 2; -1 for any other port byte
  int stream = 0;       // 1 to 26 for "A" to "Z"; 0 for "0" and anything else
  std::string payload;  // unstuffed
};

int DecodePort(char c);
int DecodeStream(char c);

// Splits a frame into header and unstuffed payload. False for a frame shorter than its
// three header bytes, which carries nothing that could be acted on.
bool DecodeFrame(std::string_view frame, ReceivedFrame& out);

// Every LF deleted, then every CR made CR LF: "AB\nCD\r\n" becomes "ABCD\r\n".
std::string NormaliseLineEnds(std::string_view text);

// The HF state a "?0" frame's third byte sets: D 8 (AMT-IRS), H 12 (PT-IRS), J 17 (ZM-IRS);
// -1 for any other byte, which changes nothing.
int HfStateFromQuery(char c);

// Decodes one frame (the bytes between two FENDs) and hands it on.
void ProcessFrame(Host& host, std::string_view frame);

}  // namespace vh
