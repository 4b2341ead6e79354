// Searching the station history from the terminal: the words box, the hits newest first, and
// the conversation around a hit in the editor, read only. The queries run on a read-only
// connection of their own while the box is open; the writer thread goes on meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vh {

struct Host;

struct HistoryHit {
  std::int64_t id = 0;    // lines.id
  std::int64_t at = 0;    // UTC seconds
  std::int64_t link = 0;  // links.id, 0 off a link
  int channel = 0;
  std::string call;
  std::string piece;  // a part of the line, the match between [ and ]
};

// The lines that match what was typed (history_query.h), newest first (in the order they were
// kept: the index then stops at `limit` instead of sorting every match), at most `limit`.
// False with `error` set for a query the index refuses or a file that cannot be read.
bool SearchHistory(const std::string& path, const std::string& typed, int limit,
                   std::vector<HistoryHit>& hits, std::string& error);
// The conversation around a hit, one line a line ("HH:MM:SS > text" received, "<" sent, "*"
// status): the link's whole text when it has at most kWholeLinkLines, else the lines around.
inline constexpr int kWholeLinkLines = 2000;
std::vector<std::string> HistoryConversation(const std::string& path, const HistoryHit& hit);

// "Search History" (File menu, Alt+F2): the box, the list, the editor; Esc goes back a step.
void SearchHistoryCommand(Host& host);

}  // namespace vh
