// Finding the TNC at start-up and bringing it into host mode: a TNC that talks on its own
// (autobaud or monitoring), one in command mode, one already in host mode, or none at all.
// Plain text is sent first; from the RESET that starts host mode on, everything is framed.
// At the end the TNC's clock, monitoring and echo are set and its firmware number read.
#pragma once

#include <string_view>

namespace vh {

struct Host;

inline constexpr double kAutobaudSeconds = 40;
inline constexpr double kSetTimeSeconds = 15;

// Returns the TNC link: 1 when the main loop may run (also after "Continue" without a TNC),
// 0 when the program must go to its exit sequence. Stores the firmware number in TncModel.
int DetectTnc(Host& host);

// The firmware number from the answer to VERSION, frame bytes included: 0 without "ZEV-";
// else 50, unless the 17th byte is "-": then the 18th byte's digit times 10 plus the 20th's.
int FirmwareVersion(std::string_view answer);

}  // namespace vh
