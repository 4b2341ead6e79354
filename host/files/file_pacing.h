// The pacing shared by every file send (the text upload, the binary and the YAPP send): one
// deadline before which no further piece goes out, and the STATUS exchange that asks the TNC for
// its free buffer space before each piece. The figure itself is LinkState::freeBytes, written by
// the dispatch of the TNC's "FREE BYTES" answer; a sender marks it as asked (kFreeBytesAsked)
// when it sends "STATUS", so only a fresh answer lets the next piece go.
//
// The senders restart the same deadline and use the same answer: running them at once slows
// each, and that is accepted.
#pragma once

#include <cstdint>

namespace vh {

struct Host;

// A piece is sent only while the TNC reports at least this many free bytes.
inline constexpr long kSendMinFreeBytes = 512;

struct FilePacing {
  std::int64_t deadline = 0;       // Clock::Micros() from which the next piece may go
  bool statusOutstanding = false;  // "STATUS" was sent and its answer not used yet
  std::int64_t statusAskedAt = 0;  // Clock::Ticks() when any sender last sent "STATUS"
};

// Restarts the timer for `seconds`; with 0 (or less) the old deadline stays, so the timer has
// run out already.
void RestartPacingTimer(Host& host, int seconds);
// Whether the deadline has passed.
bool PacingTimerRunOut(Host& host);
// The gate before a send's next piece: the TNC's CTS up, the pacing timer run out, and no
// "STATUS" unanswered for less than kStatusRetryTicks since `askedAt` (an older one is taken
// as lost and forgotten, so that it is asked again).
bool PieceMayGo(Host& host, std::int64_t askedAt);
// After a piece (or the turn that sent none for want of room): the timer restarted and the
// free-bytes figure used up, so the next piece asks afresh.
void PieceSent(Host& host);
// Sends "STATUS" as a command frame for `channel`'s port and stream (the unproto port and
// stream 0 for a Channel without them) and marks the figure as asked.
void AskFreeBytes(Host& host, int channel);

}  // namespace vh
