// Host mode: the frames the host sends, taken apart and handed to the command interpreter, the
// packet links or the HF port.
//
//   BODY (between FENDs)      MEANING
//   "C" port stream text      command to the port or stream; answered by a "C" frame
//   "D" port stream bytes     data for a connected stream, else an unproto packet; on port 2
//                             stream 0 while an HF mode runs, text for the HF transmitter
//   "Q"                       leave host mode
//   "X" "T" "E" "R" "D" "I" "L" "U" "A" "?" "0".."3" and byte 24
//                             immediate HF controls
//
// Anything else (a short header, a port other than 1 or 2, a stream byte other than "0" or a
// letter, an unknown type) is traced as dropped and otherwise ignored.
#pragma once

#include "tools/tncsim/sim.h"

namespace tncsim {

/// Takes one byte from the serial line while the TNC is in host mode.
void HostModeByte(Sim& sim, int tnc, char byte);

}  // namespace tncsim
