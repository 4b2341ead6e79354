// The station-to-station binary file transfer: the sending side's step (once per main-loop pass
// and on every reply from the far end) and the receiving side's step (on every message).
#pragma once

#include <string_view>

namespace vh {

struct Host;

// What either side is told when a transfer is cancelled: CAN CAN CAN CAN "VH2+" NAK.
inline constexpr std::string_view kBinaryCancelWord = "\x18\x18\x18\x18VH2+\x15";

// The sender's next step; `message` is a reply from the far end, empty for the main loop's step.
void BinarySenderStep(Host& host, std::string_view message = {});
// The receiver's step for a message that arrived on `channel`.
void BinaryReceiverStep(Host& host, int channel, std::string_view message);

}  // namespace vh
