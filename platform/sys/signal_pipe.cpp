#include "platform/sys/signal_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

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
  return pipe2(gSignalPipe, O_NONBLOCK | O_CLOEXEC) == 0;
}

}  // namespace

bool InstallSignalPipe(std::initializer_list<int> signals) {
  if (!MakePipe()) return false;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  bool ok = true;
  for (int signal : signals)
    ok = sigaction(signal, &action, nullptr) == 0 && ok;
  return ok;
}

void NoteSignal(int signal) {
  if (gSignalPipe[1] < 0) return;
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

int TakeSignal() {
  if (gSignalPipe[0] < 0) return 0;
  int last = 0;
  unsigned char byte = 0;
  while (read(gSignalPipe[0], &byte, 1) == 1)
    last = byte;
  return last;
}

int SignalPipeFd() {
  return MakePipe() ? gSignalPipe[0] : -1;
}

}  // namespace vh
