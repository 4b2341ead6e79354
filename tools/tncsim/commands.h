// The TNC's command interpreter, shared by command mode (typed lines) and host mode ("C" frames).
//
//   COMMAND (abbreviation)        ANSWER
//   (empty)                       empty: names the stream, nothing else
//   CONNECT call [VIA d,...] (C)  empty, then a link message; error text for a bad call
//   DISCONNECT (D)                empty, then "*** DISCONNECTED"
//   INTERFACE [HOST|TERMINAL]     "INTERFACE was <old>"; takes effect at the next RESET
//     (INT, INTFACE)
//   RESET                         none in the answer; host mode: the empty "S" frame
//   DAYTIME [yymmddhhmmss]        "DAYTIME  mm/dd/yy hh:mm:ss" ("00/00/00 00:00:00" unset)
//   VERSION                       the version text
//   STATUS                        "FREE BYTES <n>"
//   MAXUSERS [n | p2/p1]          "MAXUSERS p2/p1" (one port: "MAXUSERS n")
//   MYCALL [call] (MY)            "MYCALL <call>"
//   the HF mode commands          see hf.h
//   MONITOR (M), TRACE, XMITECHO, DBLDISC, RING, PASS, PACLEN, TXDELAY, FRACK, RETRY, UNPROTO,
//   CWBAND, SHIFT                 query: "<NAME> <value>"; set: empty
//   anything else                 "EH?"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/tncsim/sim.h"

namespace tncsim {

/// Sets the TNC's parameters to their power-on values.
void InitParams(Sim& sim, int tnc);

/// Runs one command for `port` and `stream` (0 for the port itself). Returns the answer text
/// (empty: accepted without text), or nullopt when the command answers in its own way.
/// `framed` is false for a line typed in command mode.
std::optional<std::string> RunCommand(Sim& sim, int tnc, int port, int stream,
                                      std::string_view text, bool framed);

/// The answer to VERSION.
std::string VersionText(const Tnc& t);

/// The TNC clock as "mm/dd/yy hh:mm:ss", all zero while it is not set.
std::string ClockText(const Sim& sim, const Tnc& t);

}  // namespace tncsim
