// Any byte stream from the TNC, in reads of any size: the splitter and the decoder never
// crash, the receive text stays bounded, a "complete frame" always lets the next step move on,
// and stuffing undoes itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/core/host.h"
#include "host/link/frame_splitter.h"
#include "host/link/frames.h"
#include "host/link/process_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vh;
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte sets the size of the reads, as the port would deliver them.
  const std::size_t chunk = 1 + data[0] % 64 * 16;

  Platform platform;
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.MaxUsers1 = 4;
  cfg.ScrollbackLines = 25;
  Host host{.config = cfg, .platform = platform};
  SizeChannelTables(host.channels, cfg);

  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    AppendReceived(host.splitter, bytes.substr(at, chunk));
    for (int steps = 0;; ++steps) {
      const bool complete = FrameSplitterHasCompleteFrame(host.splitter);
      const bool moved = FrameSplitter(host);
      if (complete && !moved) std::abort();
      if (!moved) break;
      if (steps > 1 << 20) std::abort();
    }
    if (ReceiveText(host.splitter).size() > kMaxFrameBytes + chunk) std::abort();
  }

  if (UnescapeFrameData(EscapeFrameData(bytes)) != bytes) std::abort();
  ReceivedFrame f;
  if (DecodeFrame(bytes, f) && f.payload.size() > bytes.size()) std::abort();
  return 0;
}
