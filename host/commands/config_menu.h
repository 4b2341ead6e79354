// The configuration menu (menu 4) besides "Save Configuration": the three directories, the
// logger file name, the maximum users, the three packet lengths, the port count, the callsign
// and the way out to the command interpreter. The maximum users and the port count size the
// Channel tables, so they change only the record and end the program for a restart.
#pragma once

namespace vh {

struct Host;

// Menu 4, items 2 to 12; other item numbers do nothing.
void ConfigMenuCommand(Host& host, int item);

// Items 2 to 4: the path box preset with the directory; an answer is stored with its closing
// backslash (an empty one empty). The configuration counts as changed even after a cancel.
void SetDirectory(Host& host, int item);

// Item 6: the users of port 1 (and of port 2 when the record has two ports), 0 to 26 each,
// then the restart question; YES stores them and ends the program.
void SetMaxusers(Host& host);

// Items 7 to 9: the packet length of port 1, port 2 (1 to 255) or of binary blocks (25 to
// 255), asked again until it is in range.
void SetPacketLength(Host& host, int item);

// Item 10: after the restart question, the record's port count flips and the program ends.
void ChangePortCount(Host& host);

// Item 11: the own call, stored as "DE " and the call; the call exchange text starts again
// from it.
void SetCallsign(Host& host);

}  // namespace vh
