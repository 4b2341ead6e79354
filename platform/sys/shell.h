// The command interpreter the operator can go out to ("DOS Shell"): started on the terminal
// the program gives back for the time, waited for through the platform's one wait, and the
// terminal taken back once it has ended. The Linux implementation is in linux_shell.h, the
// test fake in tests/support.
#pragma once

#include <string>
#include <vector>

#include "platform/sys/clock.h"

namespace vh {

class Shell {
 public:
  virtual ~Shell() = default;

  // Gives the terminal back, shows the `banner` lines on it and starts the interpreter. On
  // failure nothing is left running, the terminal is the program's again, and `error` says
  // which interpreter could not be started and why.
  virtual bool Start(const std::vector<std::string>& banner, std::string& error) = 0;

  // A source of kind kWakeSignal that is ready once the interpreter has ended (its end is a
  // signal to the program). Its fd is -1 where the end cannot be polled for; the waiter then
  // looks again every tick.
  virtual const WaitSource& Source() = 0;

  // Whether the interpreter started last has ended; true when none runs.
  virtual bool Ended() = 0;

  // After the end: the terminal back in the program's hands and its screen drawn again whole.
  virtual void Finish() = 0;
};

}  // namespace vh
