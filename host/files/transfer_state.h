// Which Channels the file sends, the binary receive and live printing run on (-1 when idle),
// with the counters the status line shows.
#pragma once

#include "host/files/binary_transfer.h"
#include "host/files/file_pacing.h"
#include "host/files/text_upload.h"

namespace vh {

struct TransferState {
  int uploadChannel = -1;  // text upload
  long uploadSent = 0, uploadLeft = 0;
  UploadFile upload;        // the running upload's file, piece size and frame header
  int sendingChannel = -1;  // binary send
  long sendSent = 0, sendLeft = 0;
  int receivingChannel = -1;  // binary receive
  long received = 0, receiveLeft = 0;
  BinarySendState binarySend;       // the binary send's file, CRC and state
  BinaryReceiveState binaryReceive;  // the binary receive's file, CRC and state
  int printingChannel = -1;  // live printing
  FilePacing pacing;         // shared by the upload and the binary send
};

}  // namespace vh
