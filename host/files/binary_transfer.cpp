#include "host/files/binary_transfer.h"

#include "host/core/host.h"
#include "host/link/frames.h"

namespace vh {

void SendTransferMessage(Host& host, int channel, std::string_view body) {
  if (channel <= 0 || channel >= kChannelSlots) return;
  const Channel& c = host.channels.channels[static_cast<std::size_t>(channel)];
  if (c.status != kChannelConnected || c.portByte.empty() || c.streamByte.empty()) return;
  std::string message(1, kSoh);
  message += body;
  std::string frame{kFend, 'D', c.portByte[0], c.streamByte[0]};
  frame += EscapeFrameData(message);
  frame += kFend;
  SendFrame(host, frame);
}

}  // namespace vh
