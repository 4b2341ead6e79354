// Any byte stream from the TNC, in reads of any size: the splitter, the decoder and the
// dispatch of every frame never crash, the receive text stays bounded, a "complete frame"
// always lets the next step move on, and stuffing undoes itself. The station runs on fakes in
// virtual time, with keys enough to answer every box a frame may open.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/core/host.h"
#include "host/link/frame_splitter.h"
#include "host/link/frames.h"
#include "host/link/process_frame.h"
#include "host/link/serial_port.h"
#include "host/screen/screen_layout.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/memory_screen.h"
#include "tests/support/scripted_input.h"
#include "tests/support/virtual_clock.h"

namespace {

void Run(vh::Host& host, std::string_view bytes, std::size_t chunk) {
  using namespace vh;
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vh;
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte sets the size of the reads, as the port would deliver them.
  const std::size_t chunk = 1 + data[0] % 64 * 16;

  test::VirtualClock clock;
  test::MemoryScreen screen;
  test::ScriptedInput input;
  test::FakeSerialDevice dev;
  dev.outputCapacity = 1 << 30;
  Platform platform;
  platform.clock = &clock;
  platform.screen = &screen;
  platform.serial = &dev;
  clock.AddParticipant(&input);
  AttachInput(platform, input);
  for (int i = 0; i < 256; ++i)
    input.Key(13);
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.MaxUsers1 = 4;
  cfg.ScrollbackLines = 25;
  cfg.MessageDelay = 1;
  cfg.NewDataBar = 1;
  cfg.AllModes = -1;
  Host host{.config = cfg, .platform = platform};
  SizeChannelTables(host.channels, cfg);
  ResetLinkState(host.link, cfg);
  if (SerialOpen(host, 1, 9600, 0, 1, 8) != 0) std::abort();
  SetUpScreen(host);

  try {
    Run(host, bytes, chunk);
  } catch (const test::ScriptExhausted&) {
    // More boxes than keys: the input ran out, which is no fault of the program's.
  }
  SerialRemoveHooks(host);
  DetachInput(platform);

  if (UnescapeFrameData(EscapeFrameData(bytes)) != bytes) std::abort();
  ReceivedFrame f;
  if (DecodeFrame(bytes, f) && f.payload.size() > bytes.size()) std::abort();
  return 0;
}
