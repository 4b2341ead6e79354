// Receive dispatch: where every decoded frame goes (Channel tables, windows, scrollback,
// status texts, transfers). ProcessFrame in host/link calls DispatchFrame for each frame that
// is not a "?" frame.
#pragma once

#include <string>

namespace vh {

struct Host;

// `port` and `stream` are decoded (-1..2 and 0..26), `channel` the ChannelMap's Channel for
// them (0 when none). The payload is unstuffed; line ends are not yet normalised, which each
// frame type does itself where it needs it.
void DispatchFrame(Host& host, char type, int port, int stream, int channel, std::string payload);

}  // namespace vh
