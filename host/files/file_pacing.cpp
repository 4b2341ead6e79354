#include "host/files/file_pacing.h"

#include "host/core/host.h"

namespace vh {

void RestartPacingTimer(Host& host, int seconds) {
  if (seconds <= 0) return;
  host.transfers.pacing.deadline =
      host.platform.clock->Micros() + static_cast<std::int64_t>(seconds) * 1000000;
}

bool PacingTimerRunOut(Host& host) {
  return host.platform.clock->Micros() >= host.transfers.pacing.deadline;
}

}  // namespace vh
