// The AGW server's window: where it listens, each client with its address, registered calls and
// what it asked for, and the recent events (connects, drops, refusals), which never open a box
// of their own.
#pragma once

#include <string>
#include <vector>

namespace vh {

struct Host;

// The window's lines, as the list shows them.
std::vector<std::string> AgwWindowLines(const Host& host);

// Shows the window until Enter or Esc, with the TNC held meanwhile.
void ShowAgwWindow(Host& host);

}  // namespace vh
