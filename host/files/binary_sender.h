// The sending end of the binary transfer.
//
// A send offers the file with the transfer header, waits for the ready message, then sends
// one block of up to PacketLenBinary bytes at a time: before each block it asks the TNC for its
// free buffer space ("STATUS") and sends only when the answer shows at least 512 bytes and the
// shared pacing timer has run out. The CRC message closes the file's bytes; the ACK or NAK
// of the far end ends the send.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vh {

struct Host;

// The sender's step. An empty reply is a poll: it starts a send when none runs (the caller
// has checked the Channel), else advances it. A non-empty one is the body of a message from
// the sending Channel, the cancel word (its connection ended) or "locally" (the operator's
// cancel).
void BinarySenderStep(Host& host, std::string_view reply = {});

// The file to send, asked for (preset with the transmit directory) and opened for reading.
struct FileToSend {
  int handle = -1;  // -1 on a cancel or any failure (already reported)
  std::int64_t size = 0;
  std::string baseName;  // without drive and directories, upper case
  std::string path;      // as the operator gave it, upper case
};
FileToSend OpenFileToSend(Host& host);

// "Xmit BINARY File": refused in HF keyboard mode, on a Channel that is not connected, on a
// Channel that already sends a text file, while a binary send runs, and on the Channel a
// binary file is coming in on; otherwise a send starts on the current Channel.
void XmitBinaryFile(Host& host);

}  // namespace vh
