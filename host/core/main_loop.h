// The main loop: the only loop of the program. Each pass serves, in this order, the clocks,
// the serial line (count, flow check, read, one splitter step), a running upload and binary
// send, the mouse and one key or menu choice; it ends when the exit request is set and the
// exit sequence agrees. It never spins: after a pass that found nothing to do it waits up to
// one tick for a key or serial input; while a slow line streams, for a key only, so that the
// line's bytes gather and the screen is drawn about once a tick (every two ticks while more
// text comes than anyone reads, and at most once a tick on a line too fast to gather).
#pragma once

#include <cstdint>
#include <functional>

namespace vh {

struct Host;

// One pass; returns whether it found anything to do.
bool MainLoopPass(Host& host);

// Runs passes until the exit request is set and the exit sequence has run to its end.
void RunMainLoop(Host& host);

// For tests: runs passes (waiting a tick after an idle one) until `done` holds or maxTicks
// have passed; returns whether it held. The exit request is left to the caller.
bool RunUntil(Host& host, const std::function<bool()>& done, std::int64_t maxTicks);

// The mouse's share of a pass: the left button picks a callsign, the right one opens the
// Connections list.
void PollMouse(Host& host);

}  // namespace vh
