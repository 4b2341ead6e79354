// Receive dispatch: where every decoded frame goes. Command answers, received data, monitored
// packets, HF echoes and link reports reach their Channels, scrollback buffers, windows and
// status texts, and the parts that must react (connections, HF states, transfers, capture,
// printing). ProcessFrame calls it for every frame that is not a "?" frame.
#pragma once

#include <string>
#include <string_view>

#include "host/link/process_frame.h"

namespace vh {

struct Host;

// `channel` is the ChannelMap's Channel for the frame's (stream, port), 0 when none. The
// payload is unstuffed; each frame type normalises line ends where it shows or stores text.
void DispatchFrame(Host& host, const ReceivedFrame& frame, int channel);

// The link status messages ("S" frames): TNC resets, connects, disconnects, HF link reports.
void DispatchLinkStatus(Host& host, const ReceivedFrame& frame, int channel);

// Text in upper case, as the TNC's texts are compared.
std::string UpperText(std::string_view text);

// The connect alarm: tone pattern 6 four times, when ConnectAlarm is on.
void ConnectTones(Host& host);

}  // namespace vh
