#include "host/link/receive_pass.h"

#include "host/core/host.h"
#include "host/link/frame_splitter.h"
#include "host/link/link_ui.h"
#include "host/link/serial_port.h"

namespace vh {

bool ReceivePass(Host& host) {
  const int port = host.config.CommPort;
  const int waiting = SerialReceiveCount(host, port);
  LinkState& link = host.link;
  if (waiting > kRtsHoldAbove && !link.rtsHold) {
    SerialSetRts(host, port, false);
    link.rtsHold = true;
    LinkRedrawStatus(host);
  } else if (waiting < kRtsReleaseBelow && link.rtsHold) {
    SerialSetRts(host, port, true);
    link.rtsHold = false;
    LinkRedrawStatus(host);
  }
  bool busy = false;
  if (waiting > 0 && !FrameSplitterHasCompleteFrame(host.splitter)) {
    const std::string bytes = SerialRead(host, port, 1024);
    AppendReceived(host.splitter, bytes);
    link.readSinceGather += static_cast<long>(bytes.size());
    busy = !bytes.empty();
  }
  return FrameSplitter(host) || busy;
}

}  // namespace vh
