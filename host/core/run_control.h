// How one run of the program ends besides the exit request: a termination signal seen by a
// wait, and what to do once the terminal has hung up.
#pragma once

#include <functional>

#include "platform/sys/clock.h"

namespace vh {

struct Host;

struct RunControl {
  WaitSource signalSource;  // the self-pipe of SIGHUP and SIGTERM (signals.h)
  bool watchingSignals = false;
  int signal = 0;  // the signal that ends the run, 0 while none came
  // Set by main(), called when a termination signal ends the run: when the terminal has gone
  // (it hung up; a signal alone does not say so), nothing is drawn on it any more.
  std::function<void(Host&)> terminalGone;
};

}  // namespace vh
