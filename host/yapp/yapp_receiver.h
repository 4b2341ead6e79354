// The receiving side of YAPP as a state machine: events in (packets from the far station, the
// operator's answer about an offered file, time, a cancel), actions out (yapp_action.h).
//
//   State   Upon                 Do                         Sent        Next
//   Idle    SI                                              RR          Header
//   Header  SI                                              RR          Header
//           HD                   ask the operator                       Asking
//           HD without a size                               CN          CancelWait
//           ET                                              AT          done
//   Asking  accepted             file open                  RF, or RT   Data
//                                                           (stamped HD)
//           resumed (stamped HD) file open at its end       RE .. 'C'   Data
//           refused                                         NR          done
//   Data    DT                   store                                  Data
//           DT, bad checksum or past the size               CN          CancelWait
//           EF                   close the file             AF          Header
//   any     CN                   close the file             CA          done
//   any     other, 60 s silence  close the file             CN          CancelWait
//   CancelWait  CA, CN (CA sent), 20 s without a packet, cancel again   done
#pragma once

#include <cstdint>
#include <string>

#include "host/yapp/yapp_action.h"

namespace vh {

enum class YappRecvState { kIdle, kHeader, kAsking, kData, kCancelWait };

struct YappReceiver {
  YappRecvState state = YappRecvState::kIdle;
  bool sums = false;          // DT packets carry the checksum byte
  bool stamped = false;       // the file's HD gave date and time: the sender is extended
  std::int64_t size = 0;      // bytes the HD announced
  std::int64_t received = 0;  // bytes of the file the station has, resumed ones counted
  int files = 0;              // files received whole in this exchange
  std::int64_t since = 0;     // ticks of the last packet heard or sent
};

// The operator's answer about an offered file.
struct YappAnswer {
  bool accept = false;
  std::int64_t resumeAt = -1;  // accepted: go on from this many bytes already there
  std::string reason;          // refused: the NR's reason
};

// A packet from the far station.
YappAction YappReceiverPacket(YappReceiver& r, const YappPacket& p, std::int64_t now);
// The answer to the `ask` of an HD.
YappAction YappReceiverAnswer(YappReceiver& r, const YappAnswer& answer, std::int64_t now);
// Time passing: the time-outs of the table.
YappAction YappReceiverTick(YappReceiver& r, std::int64_t now);
// A cancel of this station: the operator's, or a file it cannot write, with the reason. A
// second one while the CA is awaited ends the exchange at once, without a packet or a notice.
YappAction YappReceiverCancel(YappReceiver& r, const std::string& reason, std::int64_t now);

}  // namespace vh
