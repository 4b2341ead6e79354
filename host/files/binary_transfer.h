// The station-to-station binary file transfer: the state of its two ends, which live for the
// whole run (at most one send and one receive, possibly on different Channels), and what both
// ends share. The sender is stepped once per main-loop pass and on every reply from the far
// end (binary_sender.h); the receiver on every message the dispatch routes to it
// (binary_receiver.h). The messages and the header are in transfer_header.h.
//
// Sender:   Idle -> AwaitingReady (header sent) -> Sending (ready message came)
//           -> AwaitingAck (CRC message sent) -> Idle; every state falls back to Idle on a
//           cancel. Its file is open from AwaitingReady until the CRC message has gone.
// Receiver: Idle -> Receiving (accepted, file open, ready message sent) -> AwaitingCrc (every
//           announced byte written, file closed) -> Idle (ACK or NAK sent); any state -> Idle
//           on the cancel word or a local error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/files/binary_receiver.h"
#include "host/files/binary_sender.h"
#include "host/files/transfer_header.h"

namespace vh {

struct Host;

enum class SenderState { Idle, AwaitingReady, Sending, AwaitingAck };
enum class ReceiverState { Idle, Receiving, AwaitingCrc };

// The free-bytes figure while the binary sender's STATUS request waits for its answer: any
// answer, also one of 0 free bytes, replaces it, so a full TNC is asked again.
inline constexpr long kFreeBytesAsked = -1;
// A STATUS request unanswered this long is asked again (10 seconds).
inline constexpr std::int64_t kStatusRetryTicks = 182;

struct BinarySendState {
  SenderState state = SenderState::Idle;
  int file = 0;           // handle of the file layer, 0 when none is open
  std::int64_t size = 0;  // bytes announced in the header
  std::string baseName;   // as announced
  std::uint32_t crc = 0;  // running CRC of the blocks sent (0: nothing hashed yet)
  std::string lastCrc;    // the same as 4 bytes, least significant first
  std::string reason;     // shown after " Binary transfer cancelled "
  // Clock::Ticks() of this send's last STATUS request. Its own: the upload's or a YAPP
  // send's later one does not put off its retry of a lost answer.
  std::int64_t statusAskedAt = 0;
};

struct BinaryReceiveState {
  ReceiverState state = ReceiverState::Idle;
  int file = 0;               // handle of the file layer, 0 when none is open
  std::string fullPath;       // the receive directory and the announced name, or as renamed
  bool freeName = false;      // fullPath is a free name taken instead of the one announced
  std::int64_t size = 0;      // bytes announced in the header
  std::int64_t received = 0;  // bytes written so far
  std::uint32_t crc = 0;      // running CRC of the blocks written
  std::string lastCrc;        // the same as 4 bytes, least significant first
};

// Sends `bytes` (stuffed) as one data frame on `channel`'s link, repeating while the transmit
// ring is full so that no block is lost. A Channel that is not connected (any more) gets
// nothing: the frame would go out unproto.
void SendConnectedData(Host& host, int channel, std::string_view bytes);
// One transfer message: SOH and `body`, by SendConnectedData.
void SendTransferMessage(Host& host, int channel, std::string_view body);

}  // namespace vh
