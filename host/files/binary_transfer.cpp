#include "host/files/binary_transfer.h"

#include "host/core/host.h"
#include "host/link/frames.h"

namespace vh {

void SendConnectedData(Host& host, int channel, std::string_view bytes) {
  if (channel <= 0 || channel >= kChannelSlots) return;
  const Channel& c = host.channels.channels[static_cast<std::size_t>(channel)];
  if (c.status != kChannelConnected || c.portByte.empty() || c.streamByte.empty()) return;
  std::string frame{kFend, 'D', c.portByte[0], c.streamByte[0]};
  frame += EscapeFrameData(bytes);
  frame += kFend;
  SendFrame(host, frame);
}

void SendTransferMessage(Host& host, int channel, std::string_view body) {
  std::string message(1, kSoh);
  message += body;
  SendConnectedData(host, channel, message);
}

}  // namespace vh
