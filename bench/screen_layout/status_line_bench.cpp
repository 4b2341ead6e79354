// What the status lines cost: the dispatch redraws them on every link report and marks the
// activity line and "Data:" on every data frame for a Channel that is not shown, so they sit
// on the receive path. Also a whole layout at 50 rows, as a menu command redoes it.
#include <benchmark/benchmark.h>

#include "host/core/host.h"
#include "host/screen/screen_layout.h"
#include "tests/support/memory_screen.h"

namespace vh {
namespace {

Config BenchConfig() {
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.MaxUsers1 = 10;
  cfg.NewDataBar = -1;
  cfg.AllModes = -1;
  return cfg;
}

struct BenchHost {
  test::MemoryScreen screen;
  Platform platform;
  Host host{.config = BenchConfig(), .platform = platform};

  BenchHost() {
    platform.screen = &screen;
    SizeChannelTables(host.channels, host.config);
    ResetLinkState(host.link, host.config);
    SetUpScreen(host);
  }
};

void BM_RedrawStatusPacket(benchmark::State& state) {
  BenchHost b;
  Channel& ch = b.host.channels.channels[3];
  ch.status = kChannelConnected;
  ch.portByte = "1";
  ch.streamByte = "C";
  ch.statusText = "*** CONNECTED TO DL1ABC";
  b.host.link.currentChannel = 3;
  for (auto _ : state)
    RedrawStatus(b.host);
  benchmark::DoNotOptimize(b.screen.grid.cells.data());
}
BENCHMARK(BM_RedrawStatusPacket);

void BM_RedrawStatusHfLink(benchmark::State& state) {
  BenchHost b;
  b.host.link.hfState = 13;
  b.host.link.hfLinkText = "<LINKED TO DL1ABC>";
  b.host.transmit.hfKeyboard = true;
  for (auto _ : state)
    RedrawStatus(b.host);
  benchmark::DoNotOptimize(b.screen.grid.cells.data());
}
BENCHMARK(BM_RedrawStatusHfLink);

// Per data frame for a Channel that is not shown.
void BM_ActivityAndDataNotice(benchmark::State& state) {
  BenchHost b;
  int channel = 1;
  for (auto _ : state) {
    MarkActivity(b.host, channel);
    ShowDataArrived(b.host, channel);
    channel = channel % 10 + 1;
  }
  benchmark::DoNotOptimize(b.screen.grid.cells.data());
}
BENCHMARK(BM_ActivityAndDataNotice);

void BM_SetUpScreen50Rows(benchmark::State& state) {
  BenchHost b;
  b.host.config.ScreenLines = 50;
  b.host.config.MonitorWindowLines = 12;
  for (auto _ : state)
    SetUpScreen(b.host);
  benchmark::DoNotOptimize(b.screen.grid.cells.data());
}
BENCHMARK(BM_SetUpScreen50Rows);

}  // namespace
}  // namespace vh

BENCHMARK_MAIN();
