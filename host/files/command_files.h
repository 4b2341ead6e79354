// Command files: plain text files of TNC commands, one a line, sent as command frames for
// port 1 at once (nothing runs in the background). The program sends HOSTBEG.TXT before the
// main loop and HOSTEND.TXT on the way out; the text upload sends any file this way when it
// starts on the command channel.
//
// A line is read up to its CR, at most 80 bytes; a longer line goes out as several commands
// of 80 bytes and the rest. The read that meets the end of the file returns nothing and is
// sent too, so every file ends with the empty command FEND "C10" FEND.
#pragma once

#include <string_view>

namespace vh {

struct Host;

inline constexpr const char* kStartCommandFile = "HOSTBEG.TXT";
inline constexpr const char* kEndCommandFile = "HOSTEND.TXT";
inline constexpr std::size_t kCommandLineLength = 80;

// The checks, the open, SendCommandFile, the close and a status-line redraw. An empty or
// missing file and a file that cannot be opened are reported in message boxes.
void SendCommandFileByName(Host& host, std::string_view name);

// Sends every line of the open file (a handle of the file layer) as a TNC command on port 1,
// translated when commands are translated, echoed in the transmit window. The file's first
// 1 MiB is the most that is sent; past it a notice names the file (`name`).
void SendCommandFile(Host& host, int handle, std::string_view name);

}  // namespace vh
