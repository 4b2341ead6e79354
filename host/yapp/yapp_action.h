// What a step of either YAPP state machine asks of the program: packets to send, the file to
// write, close or move in, the operator to ask, and whether the transfer is over. The machines
// (yapp_sender.h, yapp_receiver.h) touch neither the link nor the disk, so tests can walk their
// state tables alone; yapp_transfer.cpp carries the actions out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/yapp/yapp_packets.h"

namespace vh {

// The time-outs, in ticks (18.2 a second).
inline constexpr std::int64_t kYappSilenceTicks = 1092;    // 60 s without a word: cancel
inline constexpr std::int64_t kYappCancelWaitTicks = 364;  // after our CN: 20 s without a packet
inline constexpr std::int64_t kYappInitRetryTicks = 364;   // SI again after 20 s unanswered
inline constexpr int kYappInitTries = 3;                   // SI sent at most this often

struct YappAction {
  std::vector<std::string> send;  // packets to send, encoded, in order
  bool ask = false;               // receiver: an HD came; ask, then YappReceiverAnswer
  YappHeader header;              // ... the HD's fields
  bool write = false;             // receiver: store `data`
  std::string data;
  bool fileDone = false;     // receiver: EF came, the file is whole
  bool dataGoes = false;     // sender: DT packets may flow from the file position now
  std::int64_t seekTo = -1;  // sender: go on from this offset (the receiver's RE)
  bool closeFile = false;    // the file ends here unfinished; it is kept
  bool finished = false;     // the exchange is over, the Channel free again
  bool ok = false;           // ... and every file went through
  std::string notice;        // for the operator; empty: nothing to tell
};

// The reason a cancel gives for a packet the machine's state has no place for.
inline std::string YappOutOfPlace(const YappPacket& p) {
  return p.kind == YappKind::kMalformed ? "Bad packet (" + p.text + ")"
                                        : "Unexpected " + std::string(YappName(p.kind));
}

}  // namespace vh
