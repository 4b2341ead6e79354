// What every send of the terminal's own (a typed line, a buffer, an upload, the date and time,
// the call exchange) asks first: whether something else has the Channel or the line.
#pragma once

namespace vh {

struct Host;

// True, with the notice that says why, when the TNC's line is down, an AGW client owns
// `channel`'s link, or a YAPP transfer runs on it.
bool TerminalSendRefused(Host& host, int channel);

}  // namespace vh
