// The quick-connect list: the connect paths the operator uses most, one per line of the text
// file HOST.QCK in the current directory, read once at start-up. Each line is an entry taken
// unchanged, empty lines included, up to its first 255 bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/sys/files.h"

namespace vh {

inline constexpr const char* kQuickConnectFile = "HOST.QCK";
inline constexpr std::size_t kQuickConnectEntryLength = 255;
inline constexpr int kQuickConnectMaxEntries = 10000;

struct QuickConnectList {
  // entries[0] exists and stays empty; the file's lines are entries 1 to Count().
  std::vector<std::string> entries{std::string()};

  int Count() const { return static_cast<int>(entries.size()) - 1; }
};

// Fills the list from HOST.QCK; without the file the list is empty. A read error ends the list
// at the entries read so far, and so does the 10,000th entry or the file's first 1 MiB: the
// text returned then is the notice that says so (empty otherwise).
std::string LoadQuickConnect(Files& files, QuickConnectList& list);

}  // namespace vh
