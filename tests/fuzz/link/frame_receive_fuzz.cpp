// Any byte stream from the TNC, in reads of any size: the splitter, the decoder and the
// dispatch of every frame never crash, the receive text stays bounded, a "complete frame"
// always lets the next step move on, and stuffing undoes itself. The station runs on fakes in
// virtual time, with keys enough to answer every box a frame may open.
//
// One station serves every input: building a Host per input cost far more than the frames
// themselves, so the state an input can change is put back from a copy taken after set-up.
//
// Input layout: byte 0 sets the size of the reads, byte 1 the state the station starts in
// (see StartState), the rest is what the TNC sends.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/core/host.h"
#include "host/link/frame_splitter.h"
#include "host/link/frames.h"
#include "host/link/process_frame.h"
#include "tests/fuzz/support/fuzz_station.h"
#include "tests/support/scripted_input.h"

namespace {

using namespace vh;

constexpr int kKeysPerInput = 64;
// HF states the station may start in: packet, the standbys and both directions of each mode.
constexpr int kHfStarts[8] = {0, 6, 8, 12, 14, 17, 19, 20};

struct Rig {
  // A transfer request may start a binary receive, which writes into the station's scratch
  // directory.
  fuzz::Station station{"frame_receive_fuzz", [](Config& c) {
                          c.NewDataBar = 1;
                          c.AllModes = -1;
                        }};
  Host& host = station.host;
  const fuzz::Snapshot saved = fuzz::TakeSnapshot(station);

  void Restore() {
    fuzz::PutBack(station, saved);
    station.TopUpKeys(kKeysPerInput);
  }

  // Byte 1 of the input: bits 0-2 the HF state, 3 a connect waiting for its answer on
  // Channel 1 (stream A), 4 the debug trace, 5 receive translation (lower to upper case),
  // 6 Channel 2 connected on stream B and shown, 7 TOR standby with HF keyboard mode.
  void StartState(std::uint8_t bits) {
    LinkState& link = host.link;
    ChannelTables& t = host.channels;
    link.hfState = kHfStarts[bits & 7];
    if (bits & 8) {
      t.channels[1].status = kChannelConnecting;
      t.channels[1].portByte = "1";
      t.channels[1].streamByte = "A";
      t.channelMap[1][1] = 1;
      link.pendingConnect = PendingConnect{.channel = 1, .port = 1, .stream = 1};
    }
    if (bits & 16) host.trace.on = true;
    if (bits & 32) {
      host.config.RecvTranslate = 1;
      for (int c = 'a'; c <= 'z'; ++c)
        host.translation.receive[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
    }
    if (bits & 64) {
      t.channels[2].status = kChannelConnected;
      t.channels[2].portByte = "1";
      t.channels[2].streamByte = "B";
      t.channels[2].statusText = "*** CONNECTED TO N0CALL";
      t.channelMap[2][1] = 2;
      link.currentChannel = 2;
      link.keyboardChannel = 2;
    }
    if (bits & 128) {
      host.hf.torStandby = true;
      host.transmit.hfKeyboard = true;
      link.keyboardChannel = HfChannel(t);
    }
  }
};

void Run(Host& host, std::string_view bytes, std::size_t chunk) {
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
  if (size < 2) return 0;
  static Rig* rig = new Rig;  // never destroyed: the port's hooks point into it
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  // The reads' size, as the port would deliver them.
  const std::size_t chunk = 1 + data[0] % 64 * 16;

  rig->Restore();
  rig->StartState(data[1]);
  try {
    Run(rig->host, bytes, chunk);
  } catch (const test::ScriptExhausted&) {
    // More boxes than keys: the input ran out, which is no fault of the program's.
  }

  if (UnescapeFrameData(EscapeFrameData(bytes)) != bytes) std::abort();
  ReceivedFrame f;
  if (DecodeFrame(bytes, f) && f.payload.size() > bytes.size()) std::abort();
  return 0;
}
