// YAPP packets: the file-transfer protocol most other packet terminals and many BBSes speak,
// carried as plain bytes on a connected link. What the far station sends is one byte stream:
// a packet may come split over several data frames, or several packets in one frame, so the
// stream reassembler below keeps what it has and yields whole packets one at a time.
//
// PACKET LAYOUT (len: one byte, the count of the bytes after it)
//
//   Packet  Name      Bytes                                           Who sends it
//   RR      Rcv_Rdy   ACK 01                                          receiver
//   RF      Rcv_File  ACK 02                                          receiver
//   AF      Ack_EOF   ACK 03                                          receiver
//   AT      Ack_EOT   ACK 04                                          receiver
//   CA      Can_Ack   ACK 05                                          either
//   RT      Rcv_Tsum  ACK ACK  (RF asking for checksummed data)      receiver
//   SI      Send_Init ENQ 01                                          sender
//   RI      Rcv_Init  ENQ 02 len filespec                             a server's client
//   HD      Send_Hdr  SOH len name NUL size NUL [stamp NUL]           sender
//   DT      Send_Data STX len data [sum]                              sender
//   EF      Send_EOF  ETX 01                                          sender
//   ET      Send_EOT  EOT 01                                          sender
//   NR      Not_Rdy   NAK len [reason]                                receiver
//   RE      Resume    NAK len 'R' NUL size NUL ['C' NUL]              receiver
//   CN      Cancel    CAN len [reason]                                either
//   TX      Text      DLE len text                                    a server
//
// ACK 01 .. 06, ENQ, SOH, STX, ETX, EOT, NAK, CAN and DLE are 06, 05, 01, 02, 03, 04, 15, 18,
// 10 (hex). Sizes travel as decimal ASCII digits.
//
// DT: len 0 means 256 data bytes. Once the receiver has answered RT (or RE with 'C'), every
// DT carries one more byte after its data, not counted in len: the sum of the data bytes AND
// 0xFF. The stamp of HD is 8 hex digits, the DOS date then the DOS time of the file
// (4 digits each); a sender that gives it understands RT and RE with 'C'.
//
// Example: "AB" as checksummed data is 02 02 41 42 83.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vh {

enum class YappKind {
  kRR,
  kRF,
  kAF,
  kAT,
  kCA,
  kRT,
  kSI,
  kRI,
  kHD,
  kDT,
  kEF,
  kET,
  kNR,
  kRE,
  kCN,
  kTX,
  kMalformed,  // bytes that no packet starts with; `text` says what was wrong
};

struct YappPacket {
  YappKind kind = YappKind::kMalformed;
  std::string text;           // HD: the bytes after len; DT: the data; NR, CN: the reason; RI: the
                              // filespec; TX: the text; kMalformed: what was wrong
  bool sumOk = true;          // DT with a checksum: whether it matched
  std::int64_t resumeAt = 0;  // RE: the length the receiver already has
  bool resumeSum = false;     // RE: 'C' given, so the data comes checksummed
};

// The fields of an HD.
struct YappHeader {
  std::string name;        // as sent: may hold anything, even a path
  std::int64_t size = -1;  // -1 when the size field is not a decimal number
  bool stamped = false;    // a date and time came: the sender knows the checksum extension
  std::uint16_t dosDate = 0, dosTime = 0;
};

// Encoders. Texts longer than a packet can hold are cut to 255 bytes; `data` of a DT must be
// 1 to 256 bytes.
std::string YappAck(YappKind kind);  // RR, RF, AF, AT, CA, RT, SI, EF, ET
std::string YappHd(std::string_view name, std::int64_t size, std::uint16_t dosDate,
                   std::uint16_t dosTime);
std::string YappDt(std::string_view data, bool withSum);
std::string YappNr(std::string_view reason);
std::string YappRe(std::int64_t have, bool withSum);
std::string YappCn(std::string_view reason);
std::string YappTx(std::string_view text);
std::string YappRi(std::string_view filespec);

// Reads an HD's bytes; nothing when there is no NUL after the name (no size field at all).
std::optional<YappHeader> ParseYappHeader(std::string_view text);

// The far station's bytes not yet made into packets.
struct YappStream {
  std::string pending;
};

// Adds received bytes to the stream.
void YappFeed(YappStream& stream, std::string_view bytes);
// The next whole packet, or nothing while more bytes are needed. `sums` tells whether DT
// packets carry the checksum byte now. A byte no packet starts with gives kMalformed and drops
// everything pending: the stream has lost its place and cannot find it again.
std::optional<YappPacket> YappNext(YappStream& stream, bool sums);

// The packet's two-letter name, for notices and traces.
std::string_view YappName(YappKind kind);

}  // namespace vh
