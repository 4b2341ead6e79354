// The messages of the binary transfer, and the transfer header that opens it.
//
// Every message is the payload of one data frame on the connection's Channel: SOH (1) and a
// body. The frame's stuffing makes every byte value safe, so the bodies below are raw bytes.
//
//   Message          Direction   Body after SOH                        Length
//   transfer header  to receiver "VH2+B" name size block (see below)   23
//   ready            to sender   ENQ "VH"                              3
//   data block       to receiver the next 1 to B bytes of the file     1..255
//   CRC              to receiver CRC-32 of the file, LSB first         4
//   ACK / NAK        to sender   ACK "VH" / NAK "VH"                   3
//   cancel           either way  CAN CAN CAN CAN "VH2+" NAK            9
//
// TRANSFER HEADER BODY (offsets from the first body byte)
//
//   Offset  Size  Field   Content
//   0       5     magic   "VH2+B"
//   5       12    name    upper-case base name, left-aligned, blank padded, cut at 12
//   17      4     size    file size in bytes, signed 32-bit little-endian
//   21      2     block   signed 16-bit little-endian, always 128; read and ignored
//
// Example: "PROG.EXE" of 70000 bytes gives "VH2+B" "PROG.EXE    " 70 11 01 00 80 00.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vh {

inline constexpr char kSoh = 1;
inline constexpr std::string_view kTransferMagic = "VH2+B";
inline constexpr std::string_view kReadyMessage = "\x05VH";
inline constexpr std::string_view kAckMessage = "\x06VH";
inline constexpr std::string_view kNakMessage = "\x15VH";
// What either side is told when a transfer is cancelled: CAN CAN CAN CAN "VH2+" NAK.
inline constexpr std::string_view kBinaryCancelWord = "\x18\x18\x18\x18VH2+\x15";

inline constexpr std::size_t kHeaderNameWidth = 12;
inline constexpr std::size_t kHeaderLength = 23;

struct TransferHeader {
  std::string name;   // the last path component of the name field, blanks stripped
  std::int32_t size;  // announced bytes
};

// The header body for a base name and a size.
std::string BuildTransferHeader(std::string_view baseName, std::int32_t size);

// Reads a header body. Refused (nothing) when it does not start with the magic or is too
// short for the size, when the name is empty, "." or "..", or holds a control character once
// any drive or directory part is taken off, or when the size is 0 or below: such a file could
// not land in the receive directory, or would never end.
std::optional<TransferHeader> ParseTransferHeader(std::string_view body);

}  // namespace vh
