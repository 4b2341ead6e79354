// Channel use of the binary transfer: two Hosts on one simulated air channel in virtual time,
// one sending a file of every byte value to the other with PacingSeconds 0. The air channel is
// busy (payload + 20) x 8 bits per packet, as the simulated TNC times it; air_use_pct is that
// busy time over the transfer's duration (the first data block out to the ACK in, on the
// sender's line), file_Bps the file bytes per second over the same span, offer_s the time from
// the header to the first block (the receiving operator decides, and the sender's " Awaiting
// Ready to Receive " notice stays up for MessageDelay, 1 second here). The wall time per iteration
// is only the simulation's cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

#include "host/files/binary_transfer.h"
#include "tests/host/files/two_stations.h"

namespace vh::test {
namespace {

struct Result {
  double airUse = 0;   // fraction of the duration the air carried packets
  double fileBps = 0;  // file bytes per second
  double seconds = 0;  // first block out to ACK in
  double offer = 0;    // header out to first block out
};

Result OneTransfer(int airBps, int serialBaud, int packetLen, std::size_t size) {
  Config cfgA = TransferStationConfig("N0AAA");
  cfgA.PacketLenBinary = static_cast<std::int16_t>(packetLen);
  TwoStations s(airBps, serialBaud, cfgA);
  if (!s.Connect()) throw std::runtime_error("no connection");
  const std::string contents = EveryByteValue(size);
  s.filesA.files["C:\\TX\\BENCH.BIN"] = contents;
  s.opB.When("Press A to Accept", "A");
  s.a.input.Text("BENCH.BIN\r");
  s.passA.Do([&] { XmitBinaryFile(s.a.host); });
  const std::int64_t limit = static_cast<std::int64_t>(size) * 8 * 182 / airBps * 4 + 2000;
  const bool done =
      s.RunUntil([&] { return s.a.screen.Showing(" Successful File Transfer") > 0; }, limit);
  if (!done || s.filesB.files["C:\\RX\\BENCH.BIN"] != contents) {
    throw std::runtime_error("the transfer failed");
  }

  // The transfer's span on A's serial line; every data packet of either TNC in it.
  std::int64_t header = -1, start = -1, end = -1;
  for (const tncsim::TraceEntry& e : s.sim.trace.entries) {
    if (e.tnc != s.a.tnc || !e.framed || e.bytes.size() < 5 || e.bytes[0] != 'D') continue;
    if (e.dir == tncsim::TraceDir::FromHost && e.bytes.substr(3, 6) == "\x01VH2+B")
      header = e.timeUs;
    if (e.dir == tncsim::TraceDir::FromHost && e.bytes[3] == '\x01' && header >= 0 && start < 0 &&
        e.timeUs > header) {
      start = e.timeUs;
    }
    if (e.dir == tncsim::TraceDir::ToHost && e.bytes.substr(3) == "\x01\x06VH") end = e.timeUs;
  }
  double busyUs = 0;
  for (const tncsim::TraceEntry& e : s.sim.trace.entries) {
    if (e.dir != tncsim::TraceDir::FromHost || !e.framed || e.bytes.empty() || e.bytes[0] != 'D' ||
        e.timeUs < start || e.timeUs > end) {
      continue;
    }
    busyUs += (static_cast<double>(e.bytes.size() - 3) + 20) * 8 * 1e6 / airBps;
  }
  Result r;
  r.seconds = static_cast<double>(end - start) / 1e6;
  r.offer = static_cast<double>(start - header) / 1e6;
  r.airUse = busyUs / static_cast<double>(end - start);
  r.fileBps = static_cast<double>(size) / r.seconds;
  return r;
}

// Arguments: air bit rate, serial speed, PacketLenBinary, file size.
void BM_BinaryTransfer(benchmark::State& state) {
  Result r;
  for (auto _ : state) {
    r = OneTransfer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)), static_cast<std::size_t>(state.range(3)));
  }
  state.counters["air_use_pct"] = r.airUse * 100;
  state.counters["file_Bps"] = r.fileBps;
  state.counters["virtual_s"] = r.seconds;
  state.counters["offer_s"] = r.offer;
}
BENCHMARK(BM_BinaryTransfer)
    ->ArgNames({"air", "serial", "paclen", "bytes"})
    ->Args({1200, 9600, 128, 8000})
    ->Args({1200, 9600, 255, 8000})
    ->Args({9600, 9600, 128, 30000})
    ->Args({9600, 9600, 255, 30000})
    ->Args({9600, 38400, 128, 30000})
    ->Args({9600, 38400, 255, 30000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace vh::test

BENCHMARK_MAIN();
