// The function, cursor and control keys: one table from the extended key code to its command.
// The commands live with the modules that own them; the few that belong to no other module
// (Goto, the unproto port, replay, the other call, the call exchange, the file-transfer key)
// live here.
#pragma once

namespace vh {

struct Host;

// Acts on an extended key (a negative code), or on a code the menu or the mouse produce, and
// returns the pending code that follows it: 0 where the transmit line must be drawn again, 1
// for a key without a command.
int DispatchKey(Host& host, int key);

// F4: asks for a Channel number and shows that Channel; anything but 0 to N does nothing.
void GotoChannel(Host& host);
// F7: on a connection Channel the unproto port, on the command channel the command port,
// flips between 1 and 2 (on a one-port TNC both stay 1).
void ToggleUnprotoPort(Host& host);
// F9: the keyboard Channel's last sent line comes back into the transmit line.
void ReplayLastLine(Host& host);
// Shift+F5: cancels a running file transfer of the keyboard Channel after asking, or starts
// the ASCII upload when nothing runs.
void FileTransferKey(Host& host);
// Shift+F8: asks for the other station's call and makes the call exchange text of it.
void EnterOtherCall(Host& host);
// Shift+F10: sends the call exchange text from the keyboard Channel.
void SendCallExchange(Host& host);

}  // namespace vh
