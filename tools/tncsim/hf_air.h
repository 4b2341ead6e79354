// The HF channel the TNCs of one simulation share: which TNC answers an ARQ call, who hears the
// text a TNC keys in a keyboard mode, and how heard text reaches the host.
//
//   KEYED IN          HEARD BY (every other TNC on the channel)
//   RTTY, ASCII, CW   a TNC in the same mode that is not transmitting itself
//   FEC               a TNC in FEC that is not transmitting, and one in NAVTEX;
//                     FEC with a SELCAL only by the FEC receiver whose SELCAL it is
//   an ARQ link       only the link partner
//
// A call in AMTOR, PACTOR or ZMOD is answered by a TNC in that mode's standby or in TOR standby
// whose call matches (in AMTOR: whose SELCAL matches, see SelcalOf).
//
// Heard text goes to the host as "D" "2" "0" frames: at each CR, after a pause of one and a half
// character times, and when the over or the link ends (the caller flushes then), so a typist's
// characters show as they come and a keyed line arrives as one frame.
#pragma once

#include <string>

#include "tools/tncsim/sim.h"

namespace tncsim {

/// The TNC other than `caller` that answers a call in ARQ mode `arq` to `partner` (a call, or a
/// SELCAL in AMTOR); -1 when none does.
int FindAnsweringTnc(const Sim& sim, int caller, HfMode arq, const std::string& partner);

/// TNC `tnc` has keyed `c` in a keyboard mode: every TNC listening to it hears it.
void BroadcastKeyed(Sim& sim, int tnc, char c);

/// TNC `tnc` hears `c` from the channel.
void Hear(Sim& sim, int tnc, char c);

/// Passes what TNC `tnc` has heard to its host now.
void FlushHeard(Sim& sim, int tnc);

/// The SELCAL an AMTOR station with this call answers to: its first letter and last three.
std::string SelcalOf(const std::string& call);

}  // namespace tncsim
