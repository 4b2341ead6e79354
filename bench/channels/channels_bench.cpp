// What a received data frame costs all the way: split, decode, dispatch, scrollback and the
// receive window, for a Channel that is shown and for one that is not (activity line and
// "Data:" instead of the window); and the cost of a new line in a full scrollback of 100 and
// of 4999 lines, which should be the same.
#include <benchmark/benchmark.h>

#include <string>

#include "host/channels/scrollback.h"
#include "host/channels/switch_channel.h"
#include "host/core/host.h"
#include "host/link/frame_splitter.h"
#include "host/link/serial_port.h"
#include "host/screen/screen_layout.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/memory_screen.h"
#include "tests/support/virtual_clock.h"

namespace vh {
namespace {

constexpr std::size_t kStreamBytes = 1 << 20;
constexpr std::size_t kRead = 1024;

struct Station {
  test::VirtualClock clock;
  test::MemoryScreen screen;
  test::FakeSerialDevice dev;
  Platform platform;
  Host host;

  Station() : host{.config = StationConfig(), .platform = platform} {
    dev.outputCapacity = 1 << 30;
    platform.clock = &clock;
    platform.screen = &screen;
    platform.serial = &dev;
    SizeChannelTables(host.channels, host.config);
    ResetLinkState(host.link, host.config);
    SerialOpen(host, 1, 9600, 0, 1, 8);
    SetUpScreen(host);
    for (int c = 1; c <= 2; ++c) {
      Channel& ch = host.channels.channels[c];
      ch.status = kChannelConnected;
      ch.portByte.assign(1, '1');
      ch.streamByte = std::string(1, static_cast<char>('A' + c - 1));
      host.channels.channelMap[c][1] = c;
    }
    SwitchChannel(host, 1);
  }

  static Config StationConfig() {
    Config cfg;
    SetConfigDefaults(cfg);
    cfg.NewDataBar = 1;
    return cfg;
  }
};

// Data frames of 100 bytes on the wire for stream `stream`: FEND, "D1", the stream, 95 bytes of
// text ending in CR, FEND.
std::string DataStream(char stream) {
  std::string frame = std::string("\xC0") + "D1" + stream;
  for (int i = 0; i < 94; ++i)
    frame += static_cast<char>('a' + i % 26);
  frame += "\r\xC0";
  std::string s;
  while (s.size() < kStreamBytes)
    s += frame;
  return s;
}

void RunFrames(benchmark::State& state, char stream) {
  Station st;
  const std::string bytes = DataStream(stream);
  for (auto _ : state) {
    for (std::size_t at = 0; at < bytes.size(); at += kRead) {
      AppendReceived(st.host.splitter, std::string_view(bytes).substr(at, kRead));
      while (FrameSplitter(st.host)) {
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(st.host.framesProcessed), benchmark::Counter::kIsRate);
}

void BM_FramesForTheShownChannel(benchmark::State& state) {
  RunFrames(state, 'A');
}
void BM_FramesForAnotherChannel(benchmark::State& state) {
  RunFrames(state, 'B');
}

void BM_NewLineInAFullScrollback(benchmark::State& state) {
  Scrollback sb;
  ResetScrollback(sb, static_cast<int>(state.range(0)));
  const std::string line = std::string(60, 'x') + "\r\n";
  for (int i = 0; i < state.range(0) + 10; ++i)
    StoreText(sb, line);
  for (auto _ : state)
    StoreText(sb, line);
  benchmark::DoNotOptimize(sb.lineCounter);
}

BENCHMARK(BM_FramesForTheShownChannel);
BENCHMARK(BM_FramesForAnotherChannel);
BENCHMARK(BM_NewLineInAFullScrollback)->Arg(100)->Arg(4999);

}  // namespace
}  // namespace vh

BENCHMARK_MAIN();
