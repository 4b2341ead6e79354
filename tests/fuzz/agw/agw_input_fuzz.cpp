// What an AGW client may send: the frame splitter fed in pieces of the input's choosing, and
// the raw AX.25 frames and monitor headers the server reads. Nothing may crash, the splitter
// never holds more than one frame, and what is read and written again reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/agw/agw_frame.h"
#include "host/agw/ax25_monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vh;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte chooses the size of the pieces the socket delivers.
  const std::size_t piece = 1 + data[0] % 64;
  AgwReader reader;
  std::vector<AgwFrame> frames;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    if (FeedAgw(reader, input.substr(at, piece), frames) != AgwReadResult::kOk) break;
    if (reader.pending.size() > kAgwHeaderSize + kAgwMostData) std::abort();
  }
  for (const AgwFrame& f : frames) {
    if (f.data.size() > kAgwMostData) std::abort();
    // Written again, a frame reads back as itself (its calls as the field holds them).
    AgwReader again;
    std::vector<AgwFrame> back;
    if (FeedAgw(again, EncodeAgwFrame(f), back) != AgwReadResult::kOk || back.size() != 1) {
      std::abort();
    }
    if (back[0].data != f.data || back[0].header.kind != f.header.kind) std::abort();
    // A 'K' frame's AX.25 bytes, and a text that may be a monitor header.
    if (f.data.size() > 1) {
      if (const auto ui = DecodeAx25Ui(std::string_view(f.data).substr(1))) {
        const std::string bytes = EncodeAx25Ui(*ui);
        const auto round = DecodeAx25Ui(bytes);
        if (!round || !(*round == *ui)) std::abort();
      }
    }
    if (const auto header = ParseMonitorHeader(f.data)) {
      (void)AgwMonitorText(*header, 0, "00:00:00");
      if (header->category == MonitorCategory::kUi) {
        const std::string bytes = EncodeAx25Ui(*header);
        if (!bytes.empty() && !DecodeAx25Ui(bytes)) std::abort();
      }
    }
  }
  return 0;
}
