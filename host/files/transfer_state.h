// Which Channels the file sends, the binary receive and live printing run on (-1 when idle),
// with the counters the status line shows.
#pragma once

namespace vh {

struct TransferState {
  int uploadChannel = -1;  // text upload
  long uploadSent = 0, uploadLeft = 0;
  int sendingChannel = -1;  // binary send
  long sendSent = 0, sendLeft = 0;
  int receivingChannel = -1;  // binary receive
  long received = 0, receiveLeft = 0;
  int printingChannel = -1;  // live printing
};

}  // namespace vh
