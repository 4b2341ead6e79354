// Changing the Channel shown in the receive window, and storing received text in a Channel's
// scrollback.
#pragma once

#include <string_view>

#include "host/history/history_store.h"

namespace vh {

struct Host;

inline constexpr int kNextChannel = 100;
inline constexpr int kPreviousChannel = -1;

// Makes Channel n current. kNextChannel and kPreviousChannel step through the command channel
// and the connection Channels (0 to N, wrapping); the monitor and HF channels are chosen by
// number. The transmit line typed on the old Channel is kept for it and the new Channel's comes
// back (except in HF keyboard mode), the TNC is told which Channel is selected, and the
// receive window is redrawn from the scrollback. A number that names no Channel changes nothing.
void SwitchChannel(Host& host, int n);

// Appends received text to a Channel's scrollback (the monitor channel's gets a line end after
// every frame).
// The station history keeps the same text, as received unless said otherwise.
void StoreScrollback(Host& host, int channel, std::string_view text,
                     HistoryDirection direction = HistoryDirection::kReceived);

// The select frame of a Channel: FEND "C" port stream FEND, the unproto port for a Channel
// without one; for the command channel the two frames of both ports back to back.
std::string SelectFrame(const Host& host, int channel);

}  // namespace vh
