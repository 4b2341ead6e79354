// The serial half of a main-loop pass: count what the port holds, hold or release the TNC by
// the buffer level, read, and take one splitter step.
#pragma once

namespace vh {

struct Host;

inline constexpr int kRtsHoldAbove = 2500;  // drop RTS with more than this many bytes waiting
inline constexpr int kRtsReleaseBelow = 100;

// Steps 2 to 5 of a pass: the receive count; the flow check (above 2500 waiting: RTS dropped,
// the hold set, the status lines redrawn; below 100 with the hold on: the reverse); a read of
// up to 1024 bytes unless the receive text already holds a complete frame; one splitter step.
// Returns whether anything was read or consumed.
bool ReceivePass(Host& host);

}  // namespace vh
