#include "host/core/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "host/core/host.h"

namespace vh {

namespace {

// The self-pipe: [0] read end, [1] write end. Process-wide by nature, since a signal handler
// can reach nothing else.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int signal) {
  NoteSignal(signal);
}

bool MakePipe() {
  if (gSignalPipe[0] >= 0) return true;
  if (pipe2(gSignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  return true;
}

// The last signal number waiting in the pipe, 0 when none.
int TakeSignal() {
  if (gSignalPipe[0] < 0) return 0;
  int last = 0;
  unsigned char byte = 0;
  while (read(gSignalPipe[0], &byte, 1) == 1)
    last = byte;
  return last;
}

}  // namespace

bool InstallSignalHandlers() {
  if (!MakePipe()) return false;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGHUP, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

void NoteSignal(int signal) {
  if (gSignalPipe[1] < 0) return;
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

void WatchSignals(Host& host) {
  if (!MakePipe()) return;
  RunControl& run = host.run;
  run.signalSource.kind = kWakeSignal;
  run.signalSource.fd = gSignalPipe[0];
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
