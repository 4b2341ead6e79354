// AGW-protocol frames: what a client and the server exchange over TCP, both ways the same
// layout, and the splitter that finds whole frames in what one client's socket delivers.
//
// FRAME LAYOUT (a 36-byte header, then DataLen bytes of data)
//
//   Offset  Size  Field     Content
//   0       1     port      AGW port, 0 for the first
//   1       3     reserved  0 when written; ignored when read
//   4       1     kind      DataKind, an ASCII letter ('R', 'G', 'm', 'K', 'U' ...)
//   5       1     reserved
//   6       1     PID       AX.25 protocol id where the kind has one, else 0
//   7       1     reserved
//   8       10    CallFrom  ASCII call "CALL-SSID", ended and padded with NUL
//   18      10    CallTo    the same
//   28      4     DataLen   bytes of data after the header, uint32 little-endian
//   32      4     User      reserved, uint32 little-endian
//   36      n     data      n = DataLen; binary, no delimiters
//
// Example: a client asking for the version sends 00 00 00 00 52 00 00 00 and 28 bytes of 0.
//
// A call field holds at most 9 characters and its NUL; what follows the first NUL is garbage
// some writers leave, so it is cut there. Calls compare case-insensitively, and "CALL" is the
// same station as "CALL-0".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vh {

inline constexpr std::size_t kAgwHeaderSize = 36;
inline constexpr std::size_t kAgwCallField = 10;      // bytes of CallFrom and of CallTo
inline constexpr std::uint32_t kAgwMostData = 65536;  // the longest data a client may announce

struct AgwHeader {
  std::uint8_t port = 0;  // 0-based, as on the wire
  char kind = 0;
  std::uint8_t pid = 0;
  std::string callFrom;       // cut at the first NUL, case as sent
  std::string callTo;         // the same
  std::uint32_t dataLen = 0;  // as read; EncodeAgwFrame writes the data's size instead
  std::uint32_t user = 0;
};

struct AgwFrame {
  AgwHeader header;
  std::string data;
};

// The header followed by the data; DataLen is data.size(), calls are cut to 9 characters.
std::string EncodeAgwFrame(const AgwFrame& frame);
// The header in the first 36 bytes; nullopt when there are fewer.
std::optional<AgwHeader> DecodeAgwHeader(std::string_view bytes);

enum class AgwReadResult {
  kOk,       // every whole frame so far is in `out`; the rest waits in `pending`
  kTooLong,  // a header announced more than kAgwMostData bytes: the stream cannot be followed
};

// One client's unfinished frame.
struct AgwReader {
  std::string pending;   // a partial header, or a whole header and part of its data
  bool refused = false;  // a header was too long; every later feed is refused as well
};

// Takes the bytes as they came from the socket and appends every frame they complete to
// `out`, in order. Frames before a refused header are still appended. `pending` never holds
// more than one header and kAgwMostData bytes, however much is fed at once.
AgwReadResult FeedAgw(AgwReader& reader, std::string_view bytes, std::vector<AgwFrame>& out);

// A call field as the protocol compares it: cut at the first NUL, blanks trimmed, upper case.
std::string AgwCall(std::string_view field);
// Whether two calls name one station: case-insensitive, and no SSID is the same as "-0".
bool SameCall(std::string_view a, std::string_view b);

}  // namespace vh
