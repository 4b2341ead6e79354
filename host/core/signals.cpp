#include "host/core/signals.h"

#include <poll.h>
#include <signal.h>

#include "host/core/host.h"

namespace vh {

bool InstallSignalHandlers() {
  return InstallSignalPipe({SIGHUP, SIGTERM});
}

void WatchSignals(Host& host) {
  const int fd = SignalPipeFd();
  if (fd < 0) return;
  RunControl& run = host.run;
  run.signalSource.kind = kWakeSignal;
  run.signalSource.fd = fd;
  run.signalSource.events = POLLIN;
  run.signalSource.serviceInEveryWait = true;
  run.signalSource.ready = [&run]() {
    const int signal = TakeSignal();
    // Only the first signal ends the run; the exit sequence's own waits then go on.
    if (signal != 0 && run.signal == 0) {
      run.signal = signal;
      throw TerminationSignal{signal};
    }
    return false;
  };
  RegisterWaitSource(host.platform, &run.signalSource);
  run.watchingSignals = true;
}

void UnwatchSignals(Host& host) {
  if (!host.run.watchingSignals) return;
  UnregisterWaitSource(host.platform, &host.run.signalSource);
  host.run.watchingSignals = false;
}

}  // namespace vh
