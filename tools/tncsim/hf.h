// Port 2 in the HF modes: the mode commands, the one-letter control frames, keying typed text at
// the HF character rate, and ARQ links with simulated stations and with the other TNCs on the
// channel (hf_air.h says who hears and who answers).
//
// Mode commands (port 2, or typed on the command port; their short forms are in commands.h):
//   RTTY [speed], ASCII [speed], CW [speed], FEC [selcal], LAMTOR, NAVTEX, PTLISTEN
//   AMTOR, PACTOR, ZMOD, TOR           standby, answering calls
//   AMTOR selcal, PACTOR call, ZMOD call   call a station
// Answers: empty when accepted, "EH?" for a malformed SELCAL or call (or on a one-port TNC),
// "NOT WHILE CONNECTED" while port 2 has a packet link, "NOT WHILE LINKED" during an HF link.
//
// Frames the TNC sends for the HF port:
//   "S" "2" "0" "<LINKED TO call>"        the ARQ link is up (then "I" "2" "1" for the caller,
//                                         "I" "2" "0" for the called end)
//   "S" "2" "0" "<LINK FAILED call>"      a call got no answer, or the link was lost
//   "S" "2" "0" "<TOR STANDBY>"           the link has ended, back in standby
//   "I" "2" "0" / "I" "2" "1"             direction change: now receiving / now sending
//   "?" "0" "D"|"H"|"J"                   answer to "?": AMTOR / PACTOR / ZMOD linked
//   "E" "2" "0" text                      text keyed on the air (while XMITECHO is ON)
//   "D" "2" "0" text                      text received from the partner or heard on the channel
//   "C" "2" "0" "CWS nn"                  CW speed found in automatic CW
//
// A link between two TNCs changes over on both ends: "E" (once the buffer is keyed) or the AMTOR
// "+?" hands the over to the far end, which reports "I" "2" "1" after the turn-around; "T" on the
// receiving end breaks in, and the sending end reports "I" "2" "0" at once, keeping what it has
// not keyed for its next over. "D" on either end ends the link on both.
#pragma once

#include <optional>
#include <string>

#include "tools/tncsim/sim.h"

namespace tncsim {

/// Runs an HF mode command; nullopt when `verb` is not one.
std::optional<std::string> HfCommand(Sim& sim, int tnc, const std::string& verb,
                                     const std::string& arg);

/// Text from the host for the HF transmitter (data on port 2, stream 0).
void HfData(Sim& sim, int tnc, const std::string& payload);

/// One of the one-letter control frames ("X", "T", "E", "R", "D", "?", byte 24, ...).
void HfControlFrame(Sim& sim, int tnc, char letter);

/// Back to packet with no link (reset).
void HfReset(Sim& sim, int tnc);

/// A station calls the TNC on HF; `arq` is 'A', 'P' or 'Z' (0: the standby's own mode).
/// Returns an error text, empty on success.
std::string HfIncomingLink(Sim& sim, int tnc, const std::string& call, char arq);

/// The partner ends the link (`failed`: the link is lost instead).
std::string HfEndLink(Sim& sim, int tnc, bool failed);

/// Reports a CW speed as automatic CW would.
void HfReportCwSpeed(Sim& sim, int tnc, int wpm);

}  // namespace tncsim
