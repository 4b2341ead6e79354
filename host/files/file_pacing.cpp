#include "host/files/file_pacing.h"

#include <string>

#include "host/core/host.h"
#include "host/files/binary_transfer.h"
#include "host/link/frames.h"
#include "host/link/serial_port.h"

namespace vh {

void RestartPacingTimer(Host& host, int seconds) {
  if (seconds <= 0) return;
  host.transfers.pacing.deadline =
      host.platform.clock->Micros() + static_cast<std::int64_t>(seconds) * 1000000;
}

bool PacingTimerRunOut(Host& host) {
  return host.platform.clock->Micros() >= host.transfers.pacing.deadline;
}

bool PieceMayGo(Host& host, std::int64_t askedAt) {
  FilePacing& pacing = host.transfers.pacing;
  if ((SerialLineStatus(host, host.config.CommPort).modem & kModemCts) == 0) return false;
  if (pacing.statusOutstanding && host.link.freeBytes == kFreeBytesAsked) {
    // A lost answer must not stall the send for ever: ask again after a while.
    if (host.platform.clock->Ticks() - askedAt < kStatusRetryTicks) return false;
    pacing.statusOutstanding = false;
  }
  return PacingTimerRunOut(host);
}

void PieceSent(Host& host) {
  RestartPacingTimer(host, host.config.PacingSeconds);
  host.link.freeBytes = 0;
  host.transfers.pacing.statusOutstanding = false;
}

void AskFreeBytes(Host& host, int channel) {
  const Channel& c = host.channels.channels[static_cast<std::size_t>(channel)];
  const char port = !c.portByte.empty()                 ? c.portByte[0]
                    : host.config.UnprotoPort[0] == '2' ? '2'
                                                        : '1';
  const char stream = c.streamByte.empty() ? '0' : c.streamByte[0];
  SendFrame(host, std::string{kFend, 'C', port, stream} + "STATUS" + kFend);
  host.link.freeBytes = kFreeBytesAsked;
  host.transfers.pacing.statusOutstanding = true;
  host.transfers.pacing.statusAskedAt = host.platform.clock->Ticks();
}

}  // namespace vh
