// Watch words: the words and calls the operator wants to hear about, one a line in HOST.WCH
// beside the configuration (the operator's own call when there is no such file). A received or
// monitored line holding one (a whole word, in any case; a call also with an SSID after it:
// W1AW is found in "de W1AW-7") rings the received-data tone even with that bell off, marks its
// Channel in the activity line, and status line 2 names the call and Channel until the operator
// views that Channel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vh {

struct Host;

inline constexpr const char* kWatchFile = "HOST.WCH";

struct WatchWords {
  std::vector<std::string> words;  // upper case
  std::string lastCall;            // who sent the last line that held one; empty: none shown
  int lastChannel = -1;            // its Channel
};

// The words of HOST.WCH (beside the configuration file), else the operator's call.
void LoadWatchWords(Host& host);
// The watch word `text` holds, empty when none (`words` upper case).
std::string FindWatchWord(const std::vector<std::string>& words, std::string_view text);
// A line received on `channel` (a link's, the monitor's or the HF channel's): acts on a match.
void WatchReceived(Host& host, int channel, std::string_view text);
// Once a pass: the operator viewing the Channel of the last match ends its mention.
void WatchViewed(Host& host);
// "Edit Watch Words" (File menu): HOST.WCH in the editor, made first with the operator's call
// when there is none; the words are read again after.
void EditWatchWordsCommand(Host& host);

}  // namespace vh
