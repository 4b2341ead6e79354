// Capture of a Channel to a file and live printing.
#pragma once

#include <string_view>

namespace vh {

struct Host;

// Appends received or sent text to the Channel's capture file.
void AppendToCapture(Host& host, int channel, std::string_view text);
// Prints text of the printing Channel as it arrives.
void PrintLive(Host& host, std::string_view text);
// Closes every open capture file (at exit).
void CloseAllCaptures(Host& host);

}  // namespace vh
