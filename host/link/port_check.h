// The start-up's check and open of the TNC's port: find the configured device (without
// opening it), let the operator decide when it is missing, open it at the configured speed
// with the CTS handshake, and load the translation tables.
#pragma once

#include <array>
#include <string>

namespace vh {

struct Host;

// The message shown when the configured port was not found: the port and, for ports 1 to 4,
// " n Y  " or " n N  ".
std::string PortDetectionText(int configuredPort, const std::array<int, 4>& detected);

// 0 when the port is open, -1 when the check failed (the operator chose Quit, or a step of the
// open returned a status); the start-up then runs its exit sequence.
int CheckAndOpenPort(Host& host);

}  // namespace vh
