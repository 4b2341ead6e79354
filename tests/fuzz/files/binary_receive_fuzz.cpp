// Any sequence of binary-transfer messages on any Channels, with any answers of the operator,
// a full disk, failing creates and writes, local cancels and disconnects: the receiver never
// crashes, never writes a file outside the receive directory, never writes more than a header
// announced, and keeps a file open only while a receive runs.
//
// Input: one byte of disk conditions, then records of an operation byte, a key byte (the
// operator's answer to whatever box comes up) and the operation's bytes.
//
// One station serves every input, as building a Host per input cost more than the messages
// themselves: what an input can change is put back from a copy taken after set-up.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/channels/channel_tables.h"
#include "host/channels/dispatch.h"
#include "host/core/host.h"
#include "host/files/binary_transfer.h"
#include "tests/fuzz/support/fuzz_station.h"
#include "tests/host/files/memory_files.h"
#include "tests/support/scripted_input.h"

namespace {

using namespace vh;

constexpr int kChannels = 3;
const std::string kReceiveDir = "C:\\RX\\";

struct Reader {
  std::string_view in;
  std::uint8_t Byte() {
    if (in.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(in[0]);
    in.remove_prefix(1);
    return b;
  }
  std::string Bytes(std::size_t n) {
    const std::string out(in.substr(0, n));
    in.remove_prefix(out.size());
    return out;
  }
};

void Connect(Host& host, int channel) {
  Channel& c = host.channels.channels[static_cast<std::size_t>(channel)];
  c.status = kChannelConnected;
  c.portByte = "1";
  c.streamByte = std::string(1, static_cast<char>('A' + channel - 1));
  c.statusText = "*** CONNECTED TO N0AAA";
}

// A data frame on `channel`, as the frame layer hands it on.
void Data(Host& host, int channel, const std::string& payload) {
  ReceivedFrame f;
  f.type = 'D';
  f.portByte = '1';
  f.streamByte = static_cast<char>('A' + channel - 1);
  f.port = 1;
  f.stream = channel;
  f.payload = payload;
  DispatchFrame(host, f, channel);
}

void Check(Host& host, test::MemoryFiles& files) {
  for (const std::string& name : files.written) {
    if (name.rfind(kReceiveDir, 0) != 0) std::abort();
    const std::string rest = name.substr(kReceiveDir.size());
    if (rest.empty() || rest == "." || rest == ".." ||
        rest.find_first_of("\\/:") != std::string::npos) {
      std::abort();
    }
  }
  const BinaryReceiveState& r = host.transfers.binaryReceive;
  if (r.state == ReceiverState::Receiving) {
    if (files.OpenCount() != 1) std::abort();
    const auto it = files.files.find(r.fullPath);
    if (it == files.files.end()) std::abort();
    if (static_cast<std::int64_t>(it->second.size()) != r.received || r.received > r.size) {
      std::abort();
    }
  } else if (files.OpenCount() != 0) {
    std::abort();
  }
}

void Run(Host& host, test::ScriptedInput& input, test::MemoryFiles& files, Reader& in) {
  // The operator's keys: the window's three answers, Enter, Tab (the next button), Esc. No
  // key that could edit a typed path out of the receive directory.
  static constexpr char kKeys[] = {'A', 'R', 'N', '\r', '\t', 27};
  while (!in.in.empty()) {
    const std::uint8_t op = in.Byte();
    input.Key(kKeys[in.Byte() % sizeof kKeys]);
    const int channel = 1 + (op >> 3) % kChannels;
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {  // a message body of any bytes
        const std::size_t n = in.Byte();
        Data(host, channel, std::string(1, kSoh) + in.Bytes(n));
        break;
      }
      case 3: {  // text, as typed at the far end
        Data(host, channel, in.Bytes(in.Byte() % 16));
        break;
      }
      case 4: {  // a header with any name and size
        std::string body = "VH2+B" + in.Bytes(12);
        body.resize(17, ' ');
        body += in.Bytes(6);
        Data(host, channel, std::string(1, kSoh) + body);
        break;
      }
      case 5:  // the far end cancels
        Data(host, channel, std::string(1, kSoh) + std::string(kBinaryCancelWord));
        break;
      case 6:  // the operator's cancel
        if (host.transfers.receivingChannel != -1) {
          BinaryReceiverStep(host, 0, kBinaryCancelWord);
        }
        break;
      case 7: {  // the connection ends, and comes back
        ReceivedFrame f;
        f.type = 'S';
        f.portByte = '1';
        f.streamByte = static_cast<char>('A' + channel - 1);
        f.port = 1;
        f.stream = channel;
        f.payload = "*** DISCONNECTED";
        DispatchLinkStatus(host, f, channel);
        Connect(host, channel);
        break;
      }
    }
    Check(host, files);
  }
}

// The station, set up once: three connected Channels, the receive directory, files in memory.
struct Rig {
  test::MemoryFiles files;
  fuzz::Station station{"binary_receive_fuzz",
                        [](Config& c) {
                          c.MaxUsers1 = kChannels;
                          c.BinaryWait = 2;
                          SetFieldText(c.ReceiveDir, kReceiveDir);
                        },
                        &files};
  Host& host = station.host;
  const fuzz::Snapshot saved = Connected(station);

  static fuzz::Snapshot Connected(fuzz::Station& s) {
    for (int c = 1; c <= kChannels; ++c)
      Connect(s.host, c);
    return fuzz::TakeSnapshot(s);
  }

  // Back to the state after set-up, with the disk conditions of this input.
  void Restore(std::uint8_t disk) {
    fuzz::PutBack(station, saved);
    station.input.Clear();
    files = test::MemoryFiles();
    files.freeSpace = disk & 1 ? 300 : 1 << 30;
    files.createFailures = (disk >> 1) & 3;
    files.openFailures = (disk >> 3) & 1;
    files.writeLimit = disk & 0x10 ? 200 : -1;
    host.config.BinaryAutoAccept = disk & 0x20 ? 1 : 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vh;
  static Rig* rig = new Rig;  // never destroyed: the port's hooks point into it
  Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  rig->Restore(in.Byte());
  try {
    Run(rig->host, rig->station.input, rig->files, in);
  } catch (const test::ScriptExhausted&) {
    // A box that waits for the operator with no key left: the run ends there.
  }
  return 0;
}
