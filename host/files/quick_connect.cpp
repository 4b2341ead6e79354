#include "host/files/quick_connect.h"

#include "platform/sys/dos_error.h"

namespace vh {

namespace {

// Lines have no length limit: the reader's pieces of a long line are joined again.
constexpr std::size_t kPiece = 1024;

}  // namespace

void LoadQuickConnect(Files& files, QuickConnectList& list) {
  list.entries.assign(1, std::string());
  if (!files.Exists(kQuickConnectFile)) return;
  int handle = files.Open(kQuickConnectFile, FileMode::Input);
  if (handle == 0) return;
  std::string entry, piece;
  for (;;) {
    int rc = files.ReadLine(handle, kPiece, piece);
    if (rc == kDosBufferTooSmall) {
      entry += piece;
      continue;
    }
    if (rc != kDosOk) break;
    list.entries.push_back(entry + piece);
    entry.clear();
  }
  files.Close(handle);
}

}  // namespace vh
