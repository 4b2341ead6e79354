// Commands that keys reach but whose work comes with later modules: the buffer files and the QSO
// log form. Each keeps its final name so the key table needs no change when the work lands; until
// then each does nothing.
#pragma once

namespace vh {

struct Host;

// Ctrl+F1..F10: transmit buffer file n (1 to 10).
void SendBuffer(Host& host, int n);

// Shift+F6 with the Logger Window option on: the QSO log entry.
void QsoLogEntry(Host& host);

}  // namespace vh
