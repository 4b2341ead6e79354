// The two stations of the binary transfer's tests, connected on their Channel 1, with what
// the tests ask of them: offer a file from A, run until both ends are idle, the messages each
// station sent, and A playing a sender that sends whatever a test says.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/channels/scrollback.h"
#include "host/files/binary_transfer.h"
#include "tests/host/files/two_stations.h"

namespace vh::test {

inline constexpr std::int64_t kMinuteTicks = 1092;
inline const std::string kCancel(kBinaryCancelWord);

struct TransferRig : TwoStations {
  explicit TransferRig(int airBps = 9600, const Config& cfgA = TransferStationConfig("N0AAA"),
                       const Config& cfgB = TransferStationConfig("N0BBB"))
      : TwoStations(airBps, 38400, cfgA, cfgB) {
    EXPECT_TRUE(Connect());
  }

  // A offers C:\TX\<name> holding `contents` with "Xmit BINARY File", the name typed into the
  // file box (preset with the transmit directory).
  void Offer(const std::string& name, const std::string& contents) {
    filesA.files["C:\\TX\\" + name] = contents;
    a.input.Text(name + "\r");
    passA.Do([this] { XmitBinaryFile(a.host); });
  }
  bool Idle() {
    const TransferState& ta = a.host.transfers;
    const TransferState& tb = b.host.transfers;
    return passA.Idle() && passB.Idle() && ta.sendingChannel == -1 &&
           ta.binarySend.state == SenderState::Idle && tb.receivingChannel == -1 &&
           tb.binaryReceive.state == ReceiverState::Idle;
  }
  // Runs until both ends are idle again and `text` has been shown on `screen` (a notice that
  // closes the transfer).
  bool RunToEnd(SnapshotScreen& screen, const std::string& text,
                std::int64_t ticks = kMinuteTicks) {
    return RunUntil([&] { return Idle() && screen.Showing(text) > 0; }, ticks);
  }
  // The binary messages (bodies after the SOH) a station sent, in order.
  std::vector<std::string> SentMessages(const StationRig& s) const {
    std::vector<std::string> out;
    for (const std::string& f : s.FramesToTnc()) {
      if (f.size() > 4 && f[0] == 'D' && f[4] == '\x01') out.push_back(f.substr(5));
    }
    return out;
  }
  std::string Received(const std::string& path) {
    const auto it = filesB.files.find(path);
    return it == filesB.files.end() ? "<none>" : it->second;
  }
  // A plays a sender that sends whatever the test says, on its Channel 1.
  void RawFromA(const std::string& body) {
    passA.Do([this, body] { SendTransferMessage(a.host, 1, body); });
  }
};

// The first snapshot of `screen` that shows `text`.
inline std::string SnapshotWith(const SnapshotScreen& screen, const std::string& text) {
  for (const std::string& s : screen.snapshots) {
    if (s.find(text) != std::string::npos) return s;
  }
  return "";
}

inline std::string ScrollbackText(const Host& host, int channel) {
  const Scrollback& sb = host.channels.channels[static_cast<std::size_t>(channel)].scrollback;
  std::string out;
  for (int i = 1; i <= ScrollbackSize(sb); ++i)
    out += ScrollbackLine(sb, i) + "\n";
  return out + sb.partialLine;
}

}  // namespace vh::test
