// The windows menu (menu 7): the heights of the transmit, monitor and HF windows with their
// limits, every colour through the colour picker, and the new-data bar and logger window
// toggles. Sizes, the four main colours and the new-data bar redo the screen layout; the HF
// and echo colours and the monitor colour take effect in place.
#pragma once

#include <optional>
#include <string>

#include "config/config.h"

namespace vh {

struct Host;

inline constexpr int kItemXmitWindowSize = 1;
inline constexpr int kItemMonWindowSize = 6;
inline constexpr int kItemHfWindowSize = 8;

// Menu 7, items 1 to 12; other item numbers do nothing.
void WindowMenuCommand(Host& host, int item);

// Whether a height of n lines is refused for the window of item 1, 6 or 8 under the
// configuration's screen lines and other window heights: the message saying why, or nothing
// when it is accepted.
std::optional<std::string> WindowSizeRefusal(const Config& cfg, int item, int n);

// Items 1, 6 and 8: the height asked for, asked again after a refusal when the operator
// chooses Retry; an accepted height is stored and the layout redone.
void SetWindowSize(Host& host, int item);

// Item 7: port 1's monitor colour (the low byte), and port 2's (the high byte) on a two-port
// TNC; the monitor window takes port 1's at once.
void PickMonitorColours(Host& host);

}  // namespace vh
