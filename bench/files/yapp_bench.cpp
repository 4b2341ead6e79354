// Air use of the two file transfers on the same link: two Hosts on one simulated 9600 bit/s
// air channel in virtual time, one sending a file of every byte value to the other, once with
// the station-to-station binary transfer and once with YAPP, for the same packet length.
//
// The span is the transfer's exchange on the sender's line: its first packet out (the binary
// header; YAPP's SI) to its last answer in (the binary ACK; YAPP's AT), with the receiving
// operator answering the accept box at once. Every data frame either station hands its TNC in
// that span is on the air for (payload + 20) x 8 bits, as the simulated TNC times it:
// air_s is that sum for both stations, air_per_byte the air bytes (payload + 20) per file
// byte, air_use_pct air_s over the span, file_Bps the file bytes per second over it. The wall
// time per iteration is only the simulation's cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "host/files/binary_transfer.h"
#include "host/yapp/yapp_transfer.h"
#include "tests/host/files/two_stations.h"

namespace vh::test {
namespace {

struct Result {
  double airSeconds = 0;  // both stations' data frames on the air
  double airBytes = 0;    // the same in bytes (payload + 20 a frame)
  double span = 0;        // first packet out to the last answer in, seconds
};

bool Yapp(int kind) {
  return kind == 1;
}

// A's frames "D" + port + stream + payload: the payload of one, or "" for other frames.
std::string Payload(const tncsim::TraceEntry& e) {
  if (!e.framed || e.bytes.size() < 4 || e.bytes[0] != 'D') return {};
  return e.bytes.substr(3);
}

Result OneTransfer(int kind, int airBps, int serialBaud, int packetLen, std::size_t size) {
  Config cfgA = TransferStationConfig("N0AAA");
  cfgA.PacketLenBinary = static_cast<std::int16_t>(packetLen);
  Config cfgB = TransferStationConfig("N0BBB");
  cfgB.PacketLenBinary = static_cast<std::int16_t>(packetLen);
  TwoStations s(airBps, serialBaud, cfgA, cfgB);
  if (!s.Connect()) throw std::runtime_error("no connection");
  const std::string contents = EveryByteValue(size);
  s.filesA.files["C:\\TX\\BENCH.BIN"] = contents;
  s.opB.When("Press A to Accept", "A");
  s.a.input.Text("BENCH.BIN\r");
  s.passA.Do([&] {
    if (Yapp(kind)) {
      XmitYappFile(s.a.host);
    } else {
      XmitBinaryFile(s.a.host);
    }
  });
  const std::string first = Yapp(kind) ? std::string("\x05\x01") : std::string("\x01VH2+B");
  const std::string last = Yapp(kind) ? std::string("\x06\x04") : std::string("\x01\x06VH");
  const auto answered = [&] {
    for (const tncsim::TraceEntry& e : s.sim.trace.entries) {
      if (e.tnc == s.a.tnc && e.dir == tncsim::TraceDir::ToHost && Payload(e) == last) {
        return true;
      }
    }
    return false;
  };
  const std::int64_t limit = static_cast<std::int64_t>(size) * 8 * 182 / airBps * 4 + 2000;
  const bool done = s.RunUntil(answered, limit);
  if (!done || s.filesB.files["C:\\RX\\BENCH.BIN"] != contents) {
    throw std::runtime_error("the transfer failed");
  }

  std::int64_t start = -1, end = -1;
  for (const tncsim::TraceEntry& e : s.sim.trace.entries) {
    if (e.tnc != s.a.tnc) continue;
    const std::string p = Payload(e);
    if (start < 0 && e.dir == tncsim::TraceDir::FromHost && p.starts_with(first)) start = e.timeUs;
    if (end < 0 && e.dir == tncsim::TraceDir::ToHost && p == last) end = e.timeUs;
  }
  Result r;
  for (const tncsim::TraceEntry& e : s.sim.trace.entries) {
    if (e.dir != tncsim::TraceDir::FromHost || e.timeUs < start || e.timeUs > end) continue;
    const std::string p = Payload(e);
    if (p.empty()) continue;
    r.airBytes += static_cast<double>(p.size()) + 20;
  }
  r.airSeconds = r.airBytes * 8 / airBps;
  r.span = static_cast<double>(end - start) / 1e6;
  return r;
}

// Arguments: 0 binary, 1 YAPP; air bit rate, serial speed, PacketLenBinary, file size.
void BM_FileTransfer(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(4));
  Result r;
  for (auto _ : state) {
    r = OneTransfer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)), static_cast<int>(state.range(3)), size);
  }
  state.SetLabel(Yapp(static_cast<int>(state.range(0))) ? "YAPP" : "binary");
  state.counters["air_s"] = r.airSeconds;
  state.counters["air_per_byte"] = r.airBytes / static_cast<double>(size);
  state.counters["air_use_pct"] = r.airSeconds / r.span * 100;
  state.counters["file_Bps"] = static_cast<double>(size) / r.span;
  state.counters["span_s"] = r.span;
}
BENCHMARK(BM_FileTransfer)
    ->ArgNames({"yapp", "air", "serial", "paclen", "bytes"})
    ->Args({0, 9600, 38400, 128, 30000})
    ->Args({1, 9600, 38400, 128, 30000})
    ->Args({0, 9600, 38400, 255, 30000})
    ->Args({1, 9600, 38400, 255, 30000})
    ->Args({0, 9600, 9600, 255, 30000})
    ->Args({1, 9600, 9600, 255, 30000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace vh::test

BENCHMARK_MAIN();
