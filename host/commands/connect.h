// Connecting and disconnecting at the operator's request: the packet connect on port 1 or 2
// (typed, or from the quick-connect list), the HF link call when port 2 is in an HF ARQ mode,
// and the disconnect of the shown Channel. The TNC's later link messages complete or undo what
// is started here (the receive dispatch handles them).
#pragma once

#include <string>

namespace vh {

struct Host;

// A packet connect on `port` (1 or 2). An empty presetPath asks for the path; a quick-connect
// entry is sent exactly as stored. On port 2 in an AMTOR, PACTOR, ZMOD or TOR state the HF
// link call runs instead.
void ConnectOnPort(Host& host, int port, const std::string& presetPath);

// The quick-connect list for `port`; the chosen entry is connected to.
void QuickConnect(Host& host, int port);

// The HF ARQ link call on port 2 for the mode the HF state is in.
void CallHfLink(Host& host);

// Asks, then tells the TNC to disconnect the shown Channel.
void DisconnectCurrent(Host& host);

}  // namespace vh
