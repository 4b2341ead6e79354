// The sending side of YAPP as a state machine: events in (packets from the far station, the
// end of the file, time, the operator's cancel), actions out (yapp_action.h).
//
//   State   Sent   Upon                   Next
//   Init    SI     RR                     Header (HD sent)
//                  RF / RT                Data (RT: checksummed)
//                  NR                     done, not ready
//                  RI                     Init
//                  20 s silence           SI again, up to 3 times, then cancel
//   Header  HD     RF / RT                Data
//                  RE                     Data from the offset it names ('C': checksummed)
//                  NR                     done, not ready
//   Data    DT..   end of file            Eof (EF sent)
//   Eof     EF     AF                     Eot (ET sent): one file an exchange
//   Eot     ET     AT, or 60 s silence    done
//   any            CN                     CA sent, done
//   any            other, 60 s silence    CN sent, CancelWait
//   CancelWait     CA, CN (CA sent), 20 s without a packet, cancel again: done
#pragma once

#include <cstdint>
#include <string>

#include "host/yapp/yapp_action.h"

namespace vh {

enum class YappSendState { kIdle, kInit, kHeader, kData, kEof, kEot, kCancelWait };

struct YappSender {
  YappSendState state = YappSendState::kIdle;
  bool sums = false;       // DT packets carry the checksum byte
  std::string header;      // the HD packet, encoded
  int inits = 0;           // SI packets sent in this exchange
  std::int64_t since = 0;  // ticks of the last packet sent or heard
};

// Starts an exchange offering the file that `header` (an encoded HD) describes.
YappAction YappSendStart(YappSender& s, std::string header, std::int64_t now);
// A packet from the far station.
YappAction YappSenderPacket(YappSender& s, const YappPacket& p, std::int64_t now);
// A DT went out: the far station has something to wait for, the silence starts again.
void YappSenderSent(YappSender& s, std::int64_t now);
// Every byte of the file has gone: EF.
YappAction YappSenderEof(YappSender& s, std::int64_t now);
// Time passing: the time-outs of the table.
YappAction YappSenderTick(YappSender& s, std::int64_t now);
// The operator's cancel (or the program's, with its reason). A second one while the CA is
// awaited ends the exchange at once, without a packet or a notice.
YappAction YappSenderCancel(YappSender& s, const std::string& reason, std::int64_t now);

}  // namespace vh
