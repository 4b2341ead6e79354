// The printer ports LPT1 and LPT2: a ready test and byte output, never blocking the program.
// A printout is one job: it starts with its first byte and ends with EndJob, so a printer
// reached through a spooler command gets each printout as a job of its own.
//
// A port that is not ready refuses bytes instead of keeping them: what Write could not hand on
// is not printed, and the caller decides whether to try again or to give up.
#pragma once

#include <cstddef>
#include <string_view>

namespace vh {

class Printer {
 public:
  virtual ~Printer() = default;

  // Whether port `lpt` (1 or 2) would take bytes now: selected, free of errors, not busy.
  // Any other port number is never ready.
  virtual bool Ready(int lpt) = 0;

  // Whether the port leads to a device, on which the ready test's probe (a blank, then a
  // backspace) is worth printing; a file or a command would keep the two bytes in the output.
  virtual bool IsDevice(int lpt) = 0;

  // Hands the bytes on from the first; returns how many the port took. Fewer than all means
  // the port is not ready: not set up, busy (the write would block) or failed.
  virtual std::size_t WriteSome(int lpt, std::string_view bytes) = 0;

  // Ends the printout on the port; the next byte starts a new one. Harmless when none runs.
  virtual void EndJob(int lpt) = 0;

  // Writes all the bytes; false when the port took fewer (see WriteSome).
  bool Write(int lpt, std::string_view bytes) { return WriteSome(lpt, bytes) == bytes.size(); }
};

}  // namespace vh
