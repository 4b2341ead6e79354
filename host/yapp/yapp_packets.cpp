// Encoding the packets, reading an HD, and cutting the byte stream into packets.
#include "host/yapp/yapp_packets.h"

#include <algorithm>
#include <cstdio>

namespace vh {

namespace {

// Turns packets into bytes and a far station's bytes back into packets. Encoders with a counted
// text share WithLen, which writes the length byte and cuts the text to fit. On the way in,
// YappFeed appends to a stream's pending bytes and YappNext takes one whole packet off the front,
// leaving the stream as it is while that packet is incomplete. The fields of an HD are split
// separately, by ParseYappHeader. The caller must tell YappNext before each packet whether DTs
// carry a sum, as that moves the packet's end.
constexpr char kSoh = 0x01, kStx = 0x02, kEtx = 0x03, kEot = 0x04, kEnq = 0x05, kAck = 0x06;
constexpr char kDle = 0x10, kNak = 0x15, kCan = 0x18;
constexpr std::size_t kMaxLen = 255;

// A packet of the "byte, len, text" kind, the text cut to what len can count.
std::string WithLen(char first, std::string_view text) {
  // Cut before the length byte is written, so that byte and text agree: 300 bytes become FF and
  // the first 255.
  text = text.substr(0, kMaxLen);
  std::string out{first, static_cast<char>(text.size())};
  out += text;
  return out;
}

std::string Decimal(std::int64_t n) {
  return std::to_string(std::max<std::int64_t>(n, 0));
}

// A whole decimal number, or -1: blanks around it are forgiven, anything else is not.
std::int64_t ParseSize(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  // Twelve digits stay far below the 64-bit limit, so the loop cannot overflow. A longer field, an
  // empty one or one of blanks alone gives -1.
  if (text.empty() || text.size() > 12) return -1;
  std::int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Four hex digits as a number, or -1.
int Hex4(std::string_view text) {
  int n = 0;
  for (char c : text.substr(0, 4)) {
    const int d = HexDigit(c);
    if (d < 0) return -1;
    n = n * 16 + d;
  }
  return n;
}

unsigned char Sum(std::string_view data) {
  unsigned sum = 0;
  for (char c : data)
    sum += static_cast<unsigned char>(c);
  // Just the low byte is kept: F0 and 20 add up to 110 hex and give 10.
  return static_cast<unsigned char>(sum & 0xFF);
}

YappPacket Packet(YappKind kind, std::string text = {}) {
  YappPacket p;
  p.kind = kind;
  p.text = std::move(text);
  return p;
}

// Takes `count` bytes off the front of the stream.
std::string Take(YappStream& s, std::size_t count) {
  std::string out = s.pending.substr(0, count);
  s.pending.erase(0, count);
  return out;
}

YappPacket Malformed(YappStream& s, std::string why) {
  // With nothing pending, YappNext yields nothing until fresh bytes are fed, so a caller's loop
  // ends after this packet.
  s.pending.clear();
  return Packet(YappKind::kMalformed, std::move(why));
}

// NAK len ...: a resume when it reads 'R' NUL digits NUL, else a refusal with its reason.
YappPacket NakPacket(std::string_view text) {
  if (text.size() >= 2 && text[0] == 'R' && text[1] == '\0') {
    // In R NUL 1000 NUL C NUL the search finds the NUL at index 6, so the four digits from 2 are
    // read and the C is looked for at 7. Without a closing NUL the rest of the text is taken as
    // the number, and no sums are assumed.
    const std::size_t end = text.find('\0', 2);
    const std::int64_t have =
        ParseSize(text.substr(2, end == std::string_view::npos ? end : end - 2));
    if (have >= 0) {
      YappPacket p = Packet(YappKind::kRE);
      p.resumeAt = have;
      p.resumeSum = end != std::string_view::npos && text.substr(end + 1, 1) == "C";
      return p;
    }
  }
  // A text that begins like a resume but holds no valid number ends here too, as a refusal with
  // its text kept whole.
  return Packet(YappKind::kNR, std::string(text));
}

}  // namespace

std::string YappAck(YappKind kind) {
  switch (kind) {
    case YappKind::kRR:
      return {kAck, 0x01};
    case YappKind::kRF:
      return {kAck, 0x02};
    case YappKind::kAF:
      return {kAck, 0x03};
    case YappKind::kAT:
      return {kAck, 0x04};
    case YappKind::kCA:
      return {kAck, 0x05};
    case YappKind::kRT:
      return {kAck, kAck};
    case YappKind::kSI:
      return {kEnq, 0x01};
    case YappKind::kEF:
      return {kEtx, 0x01};
    case YappKind::kET:
      return {kEot, 0x01};
    default:
      // Kinds that need a length or a text have no fixed form and give an empty string.
      return {};
  }
}

std::string YappHd(std::string_view name, std::int64_t size, std::uint16_t dosDate,
                   std::uint16_t dosTime) {
  // Each 16-bit value fills exactly four digits. The ninth char is the terminator, which += leaves
  // out, hence the NUL added by hand after the stamp.
  char stamp[9];
  std::snprintf(stamp, sizeof stamp, "%04X%04X", dosDate, dosTime);
  const std::string size10 = Decimal(size);
  // The name gives way first: size and stamp must arrive whole.
  const std::size_t room = kMaxLen - size10.size() - 8 - 3;
  std::string text(name.substr(0, room));
  text += '\0';
  text += size10;
  text += '\0';
  text += stamp;
  text += '\0';
  return WithLen(kSoh, text);
}

std::string YappDt(std::string_view data, bool withSum) {
  // 256 bytes give length 0, which YappNext reads back as 256. Empty data would give the same
  // byte, so it must not be passed.
  std::string out{kStx, static_cast<char>(data.size() & 0xFF)};
  out += data;
  if (withSum) out += static_cast<char>(Sum(data));
  return out;
}

std::string YappNr(std::string_view reason) {
  return WithLen(kNak, reason);
}

std::string YappRe(std::int64_t have, bool withSum) {
  // The NULs are added as chars because a string built from a literal stops at the first one.
  std::string text = std::string("R") + '\0' + Decimal(have) + '\0';
  if (withSum) text += std::string("C") + '\0';
  return WithLen(kNak, text);
}

std::string YappCn(std::string_view reason) {
  return WithLen(kCan, reason);
}

std::string YappTx(std::string_view text) {
  return WithLen(kDle, text);
}

std::string YappRi(std::string_view filespec) {
  filespec = filespec.substr(0, kMaxLen);
  // Two fixed bytes stand before the length here, and WithLen writes just one.
  std::string out{kEnq, 0x02, static_cast<char>(filespec.size())};
  return out + std::string(filespec);
}

std::optional<YappHeader> ParseYappHeader(std::string_view text) {
  const std::size_t nameEnd = text.find('\0');
  if (nameEnd == std::string_view::npos) return std::nullopt;
  YappHeader h;
  h.name = std::string(text.substr(0, nameEnd));
  std::string_view rest = text.substr(nameEnd + 1);
  const std::size_t sizeEnd = rest.find('\0');
  // Without a second NUL the whole rest is the size and the header stays unstamped. A field
  // ParseSize rejects leaves -1 instead of failing the parse; the receiver cancels on it.
  h.size = ParseSize(rest.substr(0, sizeEnd));
  if (sizeEnd == std::string_view::npos) return h;
  rest = rest.substr(sizeEnd + 1);
  const std::size_t stampEnd = rest.find('\0');
  const std::string_view stamp = rest.substr(0, stampEnd);
  // A stamp of another length, or with a half that is not hex, is ignored, and the file then
  // counts as unstamped.
  if (stamp.size() == 8) {
    const int date = Hex4(stamp.substr(0, 4));
    const int time = Hex4(stamp.substr(4, 4));
    if (date >= 0 && time >= 0) {
      h.stamped = true;
      h.dosDate = static_cast<std::uint16_t>(date);
      h.dosTime = static_cast<std::uint16_t>(time);
    }
  }
  return h;
}

void YappFeed(YappStream& stream, std::string_view bytes) {
  stream.pending.append(bytes);
}

std::optional<YappPacket> YappNext(YappStream& s, bool sums) {
  const std::string& p = s.pending;
  if (p.empty()) return std::nullopt;
  // A copy, because p refers to the pending bytes and changes once Take has run.
  const char first = p[0];
  // Packets of two fixed bytes.
  if (first == kAck || first == kEtx || first == kEot ||
      (first == kEnq && (p.size() < 2 || p[1] != 0x02))) {
    // A lone ENQ waits here as well: its second byte tells SI from RI.
    if (p.size() < 2) return std::nullopt;
    const char second = p[1];
    YappKind kind = YappKind::kMalformed;
    if (first == kAck) {
      constexpr YappKind kAcks[] = {YappKind::kRR, YappKind::kRF, YappKind::kAF,
                                    YappKind::kAT, YappKind::kCA, YappKind::kRT};
      // ACK ACK is 06 06, so it lands on index 5, RT.
      if (second >= 1 && second <= 6) kind = kAcks[second - 1];
    } else if (second == 0x01) {
      kind = first == kEtx ? YappKind::kEF : first == kEot ? YappKind::kET : YappKind::kSI;
    }
    if (kind == YappKind::kMalformed) {
      return Malformed(s, "unknown packet " + std::to_string(static_cast<unsigned char>(first)) +
                              " " + std::to_string(static_cast<unsigned char>(second)));
    }
    Take(s, 2);
    return Packet(kind);
  }
  // RI: ENQ 02 len filespec.
  if (first == kEnq) {
    if (p.size() < 3) return std::nullopt;
    const std::size_t len = static_cast<unsigned char>(p[2]);
    // Nothing is taken before the last byte is there, so the next call starts again from the same
    // ENQ.
    if (p.size() < 3 + len) return std::nullopt;
    return Packet(YappKind::kRI, Take(s, 3 + len).substr(3));
  }
  if (first != kSoh && first != kStx && first != kNak && first != kCan && first != kDle) {
    return Malformed(s, "unknown packet " + std::to_string(static_cast<unsigned char>(first)));
  }
  if (p.size() < 2) return std::nullopt;
  std::size_t len = static_cast<unsigned char>(p[1]);
  if (first == kStx && len == 0) len = 256;
  // With sums, 02 02 41 42 83 needs 2 + 2 + 1 = 5 bytes. Without them four are taken, and 83 would
  // be read as the start of the next packet and rejected.
  const std::size_t extra = first == kStx && sums ? 1 : 0;
  if (p.size() < 2 + len + extra) return std::nullopt;
  std::string whole = Take(s, 2 + len + extra);
  std::string text = whole.substr(2, len);
  switch (first) {
    case kSoh:
      return Packet(YappKind::kHD, std::move(text));
    case kStx: {
      YappPacket dt = Packet(YappKind::kDT, std::move(text));
      // Summed over dt.text, since text has been moved from. A mismatch is just flagged; the
      // receiver decides what follows.
      if (extra != 0) dt.sumOk = static_cast<unsigned char>(whole.back()) == Sum(dt.text);
      return dt;
    }
    case kNak:
      return NakPacket(text);
    case kCan:
      return Packet(YappKind::kCN, std::move(text));
    default:
      return Packet(YappKind::kTX, std::move(text));
  }
}

std::string_view YappName(YappKind kind) {
  constexpr std::string_view kNames[] = {"RR", "RF", "AF", "AT", "CA", "RT", "SI", "RI", "HD",
                                         "DT", "EF", "ET", "NR", "RE", "CN", "TX", "??"};
  return kNames[static_cast<int>(kind)];
}

}  // namespace vh
