// Host-mode frames as the simulated TNC sees them on its serial line.
//
// FRAME LAYOUT (both directions)
//
//   OFFSET  SIZE  CONTENT
//   0       1     FEND 0xC0, opens the frame
//   1       1     type letter ("C" command/answer, "D" data, "S" status, "M" monitor, ...)
//   2       1     port: "0", "1" or "2"
//   3       1     stream: "A".."Z" for a connection, "0" for the port itself
//   4       n     payload, byte-stuffed (n may be 0)
//   4+n     1     FEND 0xC0, closes the frame
//
// A few frames carry the type byte alone (FEND "Q" FEND, FEND "X" FEND, ...), and the mode
// answer is FEND "?" "0" letter FEND. Header bytes are never stuffed.
//
// STUFFING inside the payload
//
//   PLAIN   ON THE WIRE
//   0xC0    0xDB 0xDC   (FESC TFEND)
//   0xDB    0xDB 0xDD   (FESC TFESC)
//
// The decoder takes bytes as they arrive and reports every complete frame and every piece of
// input it had to throw away (bytes between frames, a FESC followed by anything else, a frame
// longer than kMaxFrameBytes), so the trace can show what the host sent wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tncsim {

constexpr char kFend = '\xC0';
constexpr char kFesc = '\xDB';
constexpr char kTfend = '\xDC';
constexpr char kTfesc = '\xDD';

/// Longest frame body (between the FENDs, after unstuffing) the decoder keeps.
constexpr size_t kMaxFrameBytes = 4096;

/// Stuffs a payload for the wire.
std::string StuffPayload(std::string_view plain);

/// A complete wire frame: FEND, type, port, stream, stuffed payload, FEND.
std::string EncodeFrame(char type, char port, char stream, std::string_view payload);

/// A one-letter frame (FEND letter FEND) or any other header-only body given whole.
std::string EncodeBareFrame(std::string_view body);

/// What the decoder produced from one FEND-delimited stretch of input.
struct DecodedItem {
  enum class Kind { Frame, Discarded };
  Kind kind = Kind::Frame;
  /// Frame: the body between the FENDs, unstuffed (header included). Discarded: the raw bytes.
  std::string bytes;
  /// Discarded: why ("outside frame", "broken stuffing", "oversized frame").
  std::string reason;
};

/// Splits the serial byte stream into frames.
struct FrameDecoder {
  bool inFrame = false;
  bool escape = false;
  bool broken = false;
  bool oversized = false;
  std::string body;     // unstuffed bytes of the frame being read
  std::string raw;      // the same bytes as they arrived, for the trace
  std::string outside;  // bytes seen outside any frame, not yet reported
};

/// Feeds one byte; appends what it completes to `out`.
void FeedByte(FrameDecoder& decoder, char byte, std::vector<DecodedItem>& out);

/// Reports pending bytes outside frames (used when the decoder is abandoned or idle).
void FlushOutside(FrameDecoder& decoder, std::vector<DecodedItem>& out);

/// Shows bytes readably: printable ASCII as is, others as <XX>.
std::string Printable(std::string_view bytes);

}  // namespace tncsim
