// "DOS Shell": the operator goes out to the command interpreter and comes back with EXIT. The
// screen says the program is frozen meanwhile; the port is let go with the TNC held (the CTS
// handshake off and RTS dropped, so the TNC keeps its data), opened again afterwards at the
// configured speed, and the screen comes back as it was. A termination signal that comes
// while the interpreter runs ends the run once it has ended and the port is open again, so the
// TNC is still restored.
#pragma once

#include <string>
#include <vector>

namespace vh {

struct Host;

// The lines the screen shows while the interpreter runs, from the screen's first row.
std::vector<std::string> ShellWarningLines();

// Menu 4, item 12.
void DosShell(Host& host);

// The port as the start-up opened it: address, buffer split, CommSpeed 8N1 and the CTS
// handshake, with the TNC held until the caller releases it; true when it opened. A failure
// is told in a box only when `tellFailure`.
bool ReopenPort(Host& host, int port, bool tellFailure = true);

}  // namespace vh
