// Waiting for the TNC's line and carrying on when it is back (the phases are in tnc_line.h).
//
// When the device goes, one notice says so (the port layer's) and the watch takes over: the
// binary transfers and the upload are cancelled with their own texts (their files closed and
// kept), the Channels that were connected are noted, and the same port is opened again about
// once a second from the main loop, without a box. Once it opens, the frame splitter starts
// afresh and a STATUS goes out framed:
//
//   the TNC answers framed     it kept host mode and its links (the adapter was replugged):
//                              each noted Channel's stream is asked "CONNECT" and its link
//                              reported kept (an answer with CONNECTED), lost (DISCONNECTED,
//                              the Channel is freed) or unknown (anything else; kept)
//   no framed answer in        it lost its state (a power cycle): the detection runs as at
//   kProbeTicks                start-up (its boxes included), then MAXUSERS and HOSTBEG.TXT;
//                              every noted link is lost; the HF port is back to packet
//
// Then one notice says how long the line was gone. A receive that was cancelled on a link that
// survived sends its cancel to the far end then.
#pragma once

#include <cstdint>

namespace vh {

struct Host;

inline constexpr std::int64_t kReopenTicks = 18;  // about a second between reopens
inline constexpr std::int64_t kProbeTicks = 37;   // two seconds for the STATUS answer
inline constexpr std::int64_t kCheckTicks = 37;   // two seconds for a link-state answer

// Once a main-loop pass, before the receive pass.
void WatchTncLine(Host& host);

}  // namespace vh
