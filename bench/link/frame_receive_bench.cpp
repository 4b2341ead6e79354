// What receiving costs: bytes from the port through the splitter, the decoder and the
// dispatch, fed in reads of 1024 bytes as the main loop takes them. Three streams: data frames
// of 100 bytes, frames of one payload byte, and noise without any FEND.
#include <benchmark/benchmark.h>

#include <string>

#include "host/core/host.h"
#include "host/link/frame_splitter.h"

namespace vh {
namespace {

constexpr std::size_t kStreamBytes = 1 << 20;
constexpr std::size_t kRead = 1024;

std::string Repeat(const std::string& unit) {
  std::string s;
  while (s.size() < kStreamBytes)
    s += unit;
  return s;
}

void RunReceive(benchmark::State& state, const std::string& stream) {
  Platform platform;
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.MaxUsers1 = 10;
  Host host{.config = cfg, .platform = platform};
  SizeChannelTables(host.channels, cfg);
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += kRead) {
      AppendReceived(host.splitter, std::string_view(stream).substr(at, kRead));
      while (FrameSplitter(host)) {
      }
    }
  }
  benchmark::DoNotOptimize(host.framesProcessed);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(host.framesProcessed), benchmark::Counter::kIsRate);
}

void BM_DataFrames100(benchmark::State& state) {
  // FEND, "D1A", 95 bytes of text ending in CR, FEND: 100 bytes on the wire.
  std::string payload;
  for (int i = 0; i < 94; ++i)
    payload += static_cast<char>('a' + i % 26);
  RunReceive(state, Repeat("\xC0"
                           "D1A" +
                           payload + "\r\xC0"));
}

void BM_OneByteFrames(benchmark::State& state) {
  RunReceive(state, Repeat("\xC0"
                           "D1Ax\xC0"));
}

void BM_NoiseWithoutFend(benchmark::State& state) {
  std::string noise;
  for (int i = 0; i < 4096; ++i)
    noise += static_cast<char>(i * 37 % 191);  // never 0xC0
  RunReceive(state, Repeat(noise));
}

BENCHMARK(BM_DataFrames100);
BENCHMARK(BM_OneByteFrames);
BENCHMARK(BM_NoiseWithoutFend);

}  // namespace
}  // namespace vh

BENCHMARK_MAIN();
