// Any bytes as HOST.QCK: loading never crashes, every entry is at most 255 bytes with no CR in
// it (a CR ends a line), the list never passes 10,000 entries, and a list cut short says so.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/files/quick_connect.h"
#include "tests/fuzz/support/fuzz_station.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vh;
  static fuzz::Station* st = new fuzz::Station("quick_connect_fuzz");
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(st->dir + "/HOST.QCK", file);
  QuickConnectList list;
  const std::string notice = LoadQuickConnect(st->files, list);
  if (list.entries.empty() || !list.entries[0].empty()) std::abort();
  if (list.Count() > kQuickConnectMaxEntries) std::abort();
  std::size_t held = 0;
  for (const std::string& e : list.entries) {
    if (e.size() > kQuickConnectEntryLength) std::abort();
    if (e.find('\r') != std::string::npos) std::abort();
    held += e.size();
  }
  if (held > file.size()) std::abort();
  // Fewer than 10,000 lines in less than 1 MiB are all read, with no notice.
  const std::size_t lines = static_cast<std::size_t>(std::count(file.begin(), file.end(), '\r'));
  if (size < (1u << 20) && lines + 1 < kQuickConnectMaxEntries && !notice.empty()) std::abort();
  return 0;
}
