#include "host/files/quick_connect.h"

#include "platform/sys/dos_error.h"
#include "platform/sys/text_read.h"

namespace vh {

std::string LoadQuickConnect(Files& files, QuickConnectList& list) {
  list.entries.assign(1, std::string());
  if (!files.Exists(kQuickConnectFile)) return {};
  // A FIFO or a device would be opened for nothing, or wait for a writer.
  if (const std::string kind = files.KindOf(kQuickConnectFile); !kind.empty()) {
    return NotAFileNotice(kQuickConnectFile, kind);
  }
  int handle = files.Open(kQuickConnectFile, FileMode::Input);
  if (handle == 0) return {};
  TextReadBudget budget;
  std::string notice;
  std::string piece;
  for (;;) {
    int rc = files.ReadLine(handle, kQuickConnectEntryLength, piece);
    if (!budget.Take(piece)) break;
    if (rc != kDosOk && rc != kDosBufferTooSmall) break;
    if (list.Count() == kQuickConnectMaxEntries) {
      notice = "Only the first " + std::to_string(kQuickConnectMaxEntries) + " entries of " +
               kQuickConnectFile + " were read";
      break;
    }
    list.entries.push_back(piece);
    // The rest of a longer line is not part of the entry, nor another one.
    while (rc == kDosBufferTooSmall) {
      rc = files.ReadLine(handle, kQuickConnectEntryLength, piece);
      if (!budget.Take(piece)) break;
    }
    if (budget.Exhausted()) break;
  }
  if (budget.Exhausted()) notice = TextReadLimitNotice(kQuickConnectFile);
  files.Close(handle);
  return notice;
}

}  // namespace vh
