// SIGHUP and SIGTERM end the run in order: their handler only notes them in the signal pipe
// (platform/sys/signal_pipe.h); a wait source on the pipe, serviced in every wait, throws
// TerminationSignal into whatever waits next, also a dialog. The run then restores the TNC
// without asking anything (core/shutdown.h).
#pragma once

#include "platform/sys/signal_pipe.h"

namespace vh {

struct Host;

// Thrown once per run by the first wait after a termination signal arrived. Not a
// std::exception, so no handler of ordinary errors takes it.
struct TerminationSignal {
  int signal = 0;
};

// Creates the pipe and installs the handlers for SIGHUP and SIGTERM (once per process).
bool InstallSignalHandlers();

// Adds the pipe to every wait of this Host's platform, and takes it away again.
void WatchSignals(Host& host);
void UnwatchSignals(Host& host);

}  // namespace vh
