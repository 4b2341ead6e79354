// Simulated stations: what they say when a link comes up and when they hear text.
//
//   KIND     ON CONNECT                    ON TEXT                         ON ITS OWN
//   echo     nothing                       the same text back              nothing
//   chatter  a greeting                    nothing                         a text every period;
//                                                                          a beacon while idle
//   bbs      banner and prompt "BBS>"     H help, L list, R n read,       nothing
//                                          B bye (disconnects), else "?"
//   quiet    nothing                       nothing                         nothing
//
// A quiet station is a caller a script drives: "say" gives its lines. Every station keeps the
// connected text it hears on a packet link ("received-by"), from the time the link comes up.
//
// The same answers serve packet links and HF ARQ links; on HF a station answers when the over
// passes to it.
#pragma once

#include <string>

#include "tools/tncsim/sim.h"

namespace tncsim {

/// Starts the station's own timers (chatter).
void ArmStation(Sim& sim, int station);

/// A packet link with the station has come up.
void StationLinked(Sim& sim, int station);

/// Connected text reached the station over a packet link.
void StationHeard(Sim& sim, int station, const std::string& text);

/// What the station sends when the link comes up (may be empty).
std::string StationGreeting(const Station& station);

/// What the station answers to `text`; sets `hangUp` when it ends the link.
std::string StationAnswer(Station& station, const std::string& text, bool& hangUp);

/// Finds a station by call (case and "-0" ignored); -1 when none.
int FindStation(const Sim& sim, const std::string& call);

/// Parses "echo", "chatter", "bbs" or "quiet".
bool ParseStationKind(const std::string& word, StationKind& kind);

}  // namespace tncsim
