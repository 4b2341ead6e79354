// The printer ports on Linux. LPTn leads where the environment variable VARNHOLD_LPT<n> says:
//
//   /path/name   a file, appended to (created when missing), or a device such as /dev/usb/lp0;
//                opened when a printout starts and closed when it ends
//   |command     a command run by /bin/sh -c for each printout, which it gets on its standard
//                input; its output goes to /dev/null, since the terminal belongs to the program
//
// Unset, empty or failing means not ready. Nothing here ever blocks: every descriptor is
// non-blocking, a write the target cannot take at once is refused, and the command of an
// ended printout is reaped once it has finished, never waited for. Until it has, the port is
// busy, so two printouts never reach the printer mixed. A command that stops reading (it
// ended early, or failed) leaves its printout refused until EndJob; the next printout starts
// the command afresh. SIGPIPE must be ignored by the program, so that such a write fails with
// EPIPE instead of ending it.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/sys/printer.h"

namespace vh {

class LinuxPrinter : public Printer {
 public:
  // The targets of VARNHOLD_LPT1 and VARNHOLD_LPT2, read now.
  LinuxPrinter();
  // Targets given: [0] for LPT1, [1] for LPT2, written as the variables would hold them.
  explicit LinuxPrinter(std::array<std::string, 2> targets);
  ~LinuxPrinter() override;
  LinuxPrinter(const LinuxPrinter&) = delete;
  LinuxPrinter& operator=(const LinuxPrinter&) = delete;

  bool Ready(int lpt) override;
  bool IsDevice(int lpt) override;
  std::size_t WriteSome(int lpt, std::string_view bytes) override;
  void EndJob(int lpt) override;

  // Commands of ended printouts that are still running (those finished are reaped first).
  int JobsRunning();

 private:
  struct Port {
    std::string target;    // as configured: a path, or "|" and a command
    int fd = -1;           // the file, device or pipe of the printout; -1 between printouts
    pid_t pid = -1;        // the printout's command, while its pipe is open
    pid_t finishing = -1;  // the command of the printout ended last, until it has finished
    bool broken = false;   // the command stopped reading: refused until EndJob
  };

  // The port of a number, when it has a target.
  Port* Find(int lpt);
  // Opens the file or device, or starts the command, for a new printout.
  bool Start(Port& port);
  // After a failed write or poll: refuses the printout, or drops the file for a new try.
  void Fault(Port& port);
  // Reaps the commands of ended printouts that have finished.
  void Reap();

  std::array<Port, 2> ports_;
};

}  // namespace vh
