// YAPP transfers in the program against a far station the test plays: station A's own program
// is silenced once the link is up, and the test speaks for A's station through its TNC, as a
// packet terminal of another make would. Station B is the program under test, with files in
// memory and an operator who answers the boxes that come up.
#include "host/yapp/yapp_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/agw/agw_links.h"
#include "host/commands/typed_lines.h"
#include "host/link/frames.h"
#include "host/yapp/yapp_packets.h"
#include "platform/input/keys.h"
#include "platform/sys/dos_error.h"
#include "tests/host/files/transfer_rig.h"

namespace vh::test {
namespace {

using namespace std::string_literals;

constexpr std::uint32_t kStamp = 0x5A216C2Fu;  // 2025-01-01 13:33:30

Config YappConfig(const std::string& call) {
  Config cfg = TransferStationConfig(call);
  cfg.BinaryWait = 30;
  return cfg;
}

struct PeerRig : TwoStations {
  PeerRig() : TwoStations(9600, 38400, YappConfig("N0AAA"), YappConfig("N0BBB")) {
    EXPECT_TRUE(Connect());
    // From here on the test is station A.
    clock.RemoveParticipant(&passA);
    const Channel& c = b.host.channels.channels[1];
    bHead = "D" + c.portByte + c.streamByte + " ";
  }

  // The far station sends `bytes` as one data frame on its link.
  void Peer(const std::string& bytes) {
    const Channel& c = a.host.channels.channels[1];
    std::string frame{kFend, 'D', c.portByte[0], c.streamByte[0]};
    frame += EscapeFrameData(bytes) + kFend;
    tncsim::FromHost(sim, a.tnc, clock.Micros(), frame);
  }
  // The YAPP packets B sent on its Channel 1, in order; `sums` as the far station asked.
  std::vector<YappPacket> FromB(bool sums = false) const {
    YappStream s;
    for (const std::string& f : b.FramesToTnc()) {
      if (f.rfind(bHead, 0) == 0) YappFeed(s, f.substr(bHead.size()));
    }
    std::vector<YappPacket> out;
    while (std::optional<YappPacket> p = YappNext(s, sums))
      out.push_back(*p);
    return out;
  }
  std::string NamesFromB(bool sums = false) const {
    std::string out;
    for (const YappPacket& p : FromB(sums))
      out += (out.empty() ? "" : " ") + std::string(YappName(p.kind));
    return out;
  }
  // Runs until B has sent `count` packets of `kind`.
  bool AwaitB(YappKind kind, int count = 1, bool sums = false, std::int64_t ticks = 600) {
    return RunUntil(
        [&] {
          int n = 0;
          for (const YappPacket& p : FromB(sums))
            n += p.kind == kind ? 1 : 0;
          return n >= count;
        },
        ticks);
  }
  // The data of every DT B sent, joined.
  std::string DataFromB(bool sums) const {
    std::string out;
    for (const YappPacket& p : FromB(sums)) {
      if (p.kind == YappKind::kDT) {
        EXPECT_TRUE(p.sumOk);
        out += p.text;
      }
    }
    return out;
  }
  bool BIdle() { return !YappRuns(b.host, 1); }
  void Settle(std::int64_t ticks = 60) {
    RunUntil([] { return false; }, ticks);
  }
  std::string bHead;  // how B's data frames on its Channel 1 start in the trace

  std::string File(const std::string& path) {
    const auto it = filesB.files.find(path);
    return it == filesB.files.end() ? "<none>" : it->second;
  }
};

std::string Hd(const std::string& name, std::size_t size, bool stamped) {
  if (stamped) return YappHd(name, static_cast<std::int64_t>(size), kStamp >> 16, kStamp & 0xFFFF);
  std::string text = name + '\0' + std::to_string(size) + '\0';
  return "\x01"s + static_cast<char>(text.size()) + text;
}

// The file as DT packets of `piece` bytes.
std::string Dts(const std::string& data, bool sums, std::size_t piece = 100) {
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += piece)
    out += YappDt(data.substr(at, piece), sums);
  return out;
}

const std::string kSi = YappAck(YappKind::kSI), kEf = YappAck(YappKind::kEF),
                  kEt = YappAck(YappKind::kET), kCa = YappAck(YappKind::kCA),
                  kRr = YappAck(YappKind::kRR), kRf = YappAck(YappKind::kRF),
                  kRt = YappAck(YappKind::kRT), kAf = YappAck(YappKind::kAF),
                  kAt = YappAck(YappKind::kAT);

// A whole file from a plain and from an extended sender, the packets split over frames and
// packed several to a frame; the answers are RF to the plain one and RT to the stamped one.
TEST(YappTransfer, FilesFromPlainAndExtendedSendersArriveWhole) {
  for (const bool stamped : {false, true}) {
    SCOPED_TRACE(stamped ? "extended" : "plain");
    PeerRig rig;
    const std::string contents = EveryByteValue(1000);
    rig.opB.When("Press A to Accept", "A");
    rig.Peer(kSi);
    ASSERT_TRUE(rig.AwaitB(YappKind::kRR));
    const std::string hd = Hd("every.byt", contents.size(), stamped);
    rig.Peer(hd.substr(0, 5));  // the header split over two frames
    rig.Peer(hd.substr(5));
    ASSERT_TRUE(rig.AwaitB(stamped ? YappKind::kRT : YappKind::kRF));
    EXPECT_GT(rig.b.screen.Showing("YAPP File Upload Request, Channel: 1"), 0);
    EXPECT_GT(rig.b.screen.Showing("Filename: every.byt"), 0);
    const std::string data = Dts(contents, stamped);
    rig.Peer(data.substr(0, 250));  // packets cut anywhere and packed together
    rig.Peer(data.substr(250, 3));
    rig.Settle(10);
    EXPECT_GT(rig.b.screen.Showing("RCV YAPP Rcvd:"), 0);
    rig.Peer(data.substr(253) + kEf);
    ASSERT_TRUE(rig.AwaitB(YappKind::kAF));
    rig.Peer(kEt);
    ASSERT_TRUE(rig.AwaitB(YappKind::kAT));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.BIdle(); }, 100));
    EXPECT_EQ(rig.NamesFromB(), stamped ? "RR RT AF AT" : "RR RF AF AT");
    EXPECT_TRUE(rig.File("C:\\RX\\every.byt") == contents);
    EXPECT_EQ(rig.filesB.stamps["C:\\RX\\every.byt"], stamped ? kStamp : 0u);
    EXPECT_GT(rig.b.screen.Showing(" YAPP file received: C:\\RX\\every.byt"), 0);
    // Protocol bytes are never shown nor kept as text.
    EXPECT_EQ(ScrollbackText(rig.b.host, 1).find("every.byt"), std::string::npos);
    EXPECT_EQ(rig.filesB.OpenCount(), 0u);
  }
}

// What B answers a sender that goes wrong, or that cancels, and what stays on the disk.
TEST(YappTransfer, TheReceiverCancelsAndIsCancelledAsTheTableSays) {
  const std::string contents(300, 'x');
  std::string badSum = YappDt("yyyy", true);
  badSum.back() = 0;
  struct Case {
    const char* what;
    std::string hd;
    std::vector<std::string> then;  // sent by A in turn after B's first answer to the header
    std::string answers;            // every packet B sent
    std::string file;               // what C:\RX\F.BIN holds at the end
    const char* notice;             // shown at B
  };
  const Case cases[] = {
      {"a bad checksum sends CN and waits for CA",
       Hd("F.BIN", 300, true),
       {Dts(contents.substr(0, 100), true) + badSum, kCa},
       "RR RT CN",
       contents.substr(0, 100),
       " YAPP receive cancelled: Checksum error"},
      {"data past the size",
       Hd("F.BIN", 150, true),
       {Dts(contents.substr(0, 200), true), kCa},
       "RR RT CN",
       contents.substr(0, 100),
       "More data than announced"},
      {"the far station cancels mid-file",
       Hd("F.BIN", 300, false),
       {Dts(contents.substr(0, 100), false), YappCn("Operator")},
       "RR RF CA",
       contents.substr(0, 100),
       "kept in C:\\RX\\F.BIN"},
      {"a size that is not a number",
       "\x01\x08"
       "F.BIN\0"
       "3x\0"s,
       {kCa},
       "RR CN",
       "<none>",
       "Bad size in header"},
      {"a header without its fields",
       "\x01\x05"
       "F.BIN"s,
       {kCa},
       "RR CN",
       "<none>",
       "Bad header"},
      {"a packet no station sends",
       Hd("F.BIN", 300, false),
       {"\x07\x07"s, kCa},
       "RR RF CN",
       "",
       "Bad packet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PeerRig rig;
    rig.opB.When("Press A to Accept", "A");
    rig.Peer(kSi);
    ASSERT_TRUE(rig.AwaitB(YappKind::kRR));
    rig.Peer(c.hd);
    rig.Settle(60);
    for (const std::string& bytes : c.then) {
      rig.Peer(bytes);
      rig.Settle(60);
    }
    EXPECT_TRUE(rig.RunUntil([&] { return rig.BIdle(); }, 100));
    EXPECT_EQ(rig.NamesFromB(), c.answers);
    EXPECT_EQ(rig.File("C:\\RX\\F.BIN"), c.file);
    EXPECT_GT(rig.b.screen.Showing(c.notice), 0) << c.notice;
    EXPECT_EQ(rig.filesB.OpenCount(), 0u);
  }
}

// A disk that fills up cancels with the system's reason; what was written stays.
TEST(YappTransfer, AFullDiskCancelsAndKeepsWhatWasWritten) {
  PeerRig rig;
  rig.filesB.writeLimit = 200;
  const std::string contents = EveryByteValue(500);
  rig.opB.When("Press A to Accept", "A");
  rig.Peer(kSi);
  ASSERT_TRUE(rig.AwaitB(YappKind::kRR));
  rig.Peer(Hd("F.BIN", contents.size(), false));
  ASSERT_TRUE(rig.AwaitB(YappKind::kRF));
  rig.Peer(Dts(contents, false));
  ASSERT_TRUE(rig.AwaitB(YappKind::kCN));
  rig.Peer(kCa);
  EXPECT_TRUE(rig.RunUntil([&] { return rig.BIdle(); }, 100));
  const std::vector<YappPacket> sent = rig.FromB();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().text, DosErrorText(kDosDiskFull));
  EXPECT_EQ(rig.File("C:\\RX\\F.BIN"), contents.substr(0, 200));
  EXPECT_GT(rig.b.screen.Showing(" YAPP receive cancelled: " + DosErrorText(kDosDiskFull)), 0);
  EXPECT_EQ(rig.filesB.OpenCount(), 0u);
}

// A link an AGW client owns carries the client's bytes: an SI there starts nothing.
TEST(YappTransfer, AClientsLinkIsNeverTaken) {
  PeerRig rig;
  AgwLink link;
  for (int stream = 0; stream < kMapStreams; ++stream) {
    for (int port = 0; port < kMapPorts; ++port) {
      if (rig.b.host.channels.channelMap[stream][port] == 1) {
        link.stream = stream;
        link.port = port;
      }
    }
  }
  link.connected = true;
  rig.b.host.agw.links.push_back(link);
  ASSERT_TRUE(AgwOwnsChannel(rig.b.host, 1));
  rig.Peer(kSi);
  rig.Settle(60);
  EXPECT_FALSE(YappRuns(rig.b.host, 1));
  EXPECT_EQ(rig.NamesFromB(), "");
}

// A file that exists already: the operator may resume it for an extended sender (RE with its
// length and "C"), and only the rest crosses.
TEST(YappTransfer, AnExistingFileIsResumedForAnExtendedSender) {
  PeerRig rig;
  const std::string contents = EveryByteValue(600);
  rig.filesB.files["C:\\RX\\F.BIN"] = contents.substr(0, 250);
  rig.opB.When("Press A to Accept", "A");
  rig.opB.When("Replace it, resume it", "\t\r");  // the second button, Resume
  rig.Peer(kSi);
  ASSERT_TRUE(rig.AwaitB(YappKind::kRR));
  rig.Peer(Hd("F.BIN", contents.size(), true));
  ASSERT_TRUE(rig.AwaitB(YappKind::kRE));
  const YappPacket re = rig.FromB().back();
  EXPECT_EQ(re.resumeAt, 250);
  EXPECT_TRUE(re.resumeSum);
  rig.Peer(Dts(contents.substr(250), true) + kEf + kEt);
  ASSERT_TRUE(rig.AwaitB(YappKind::kAT));
  EXPECT_TRUE(rig.File("C:\\RX\\F.BIN") == contents);
}

// Two files in one exchange, an RI answered NR, and a TX text shown and kept like text.
TEST(YappTransfer, TwoFilesInOneExchangeWithServerPackets) {
  PeerRig rig;
  rig.filesB.files["C:\\RX\\SECOND.TXT"] = "old";  // replaced: the operator says so
  rig.opB.When("Press A to Accept", "A");
  rig.Peer(kSi);
  ASSERT_TRUE(rig.AwaitB(YappKind::kRR));
  rig.Peer(YappTx("Welcome to the file server") + YappRi("*.TXT"));
  ASSERT_TRUE(rig.AwaitB(YappKind::kNR));
  rig.Peer(Hd("FIRST.TXT", 5, true));
  ASSERT_TRUE(rig.AwaitB(YappKind::kRT));
  rig.opB.When("Press A to Accept", "A");
  rig.opB.When("Replace it", "\r");
  rig.Peer(YappDt("first", true) + kEf + Hd("SECOND.TXT", 6, true));
  ASSERT_TRUE(rig.AwaitB(YappKind::kRT, 2));
  rig.Peer(YappDt("second", true) + kEf + kEt);
  ASSERT_TRUE(rig.AwaitB(YappKind::kAT));
  EXPECT_EQ(rig.NamesFromB(), "RR NR RT AF RT AF AT");
  EXPECT_EQ(rig.File("C:\\RX\\FIRST.TXT"), "first");
  EXPECT_EQ(rig.File("C:\\RX\\SECOND.TXT"), "second");
  EXPECT_NE(ScrollbackText(rig.b.host, 1).find("Welcome to the file server"), std::string::npos);
}

// An offered name with a path, or one that is no name, lands in the receive directory.
TEST(YappTransfer, OfferedNamesLandInTheReceiveDirectory) {
  struct Case {
    std::string offered;
    std::string path;
  };
  const Case cases[] = {
      {"..\\..\\AUTOEXEC.BAT", "C:\\RX\\AUTOEXEC.BAT"},
      {"/etc/passwd", "C:\\RX\\passwd"},
      {"..", "C:\\RX\\YAPPFILE.BIN"},
      {"A\x1b[2J", "C:\\RX\\YAPPFILE.BIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered);
    PeerRig rig;
    rig.opB.When("Press A to Accept", "A");
    rig.Peer(kSi);
    ASSERT_TRUE(rig.AwaitB(YappKind::kRR));
    rig.Peer(Hd(c.offered, 3, false));
    ASSERT_TRUE(rig.AwaitB(YappKind::kRF));
    rig.Peer(YappDt("abc", false) + kEf + kEt);
    ASSERT_TRUE(rig.AwaitB(YappKind::kAT));
    EXPECT_EQ(rig.File(c.path), "abc");
    for (const std::string& name : rig.filesB.written)
      EXPECT_EQ(name.rfind("C:\\RX\\", 0), 0u) << name;
  }
}

// B sends to a plain receiver and to an extended one (RT: checksummed data), and resumes
// where an RE says.
TEST(YappTransfer, FilesGoToPlainAndExtendedReceivers) {
  struct Case {
    const char* what;
    std::string answer;  // to the HD
    bool sums;
    std::size_t from;  // where the data starts
  };
  const Case cases[] = {
      {"plain", kRf, false, 0},
      {"extended", kRt, true, 0},
      {"resumed", YappRe(700, true), true, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PeerRig rig;
    const std::string contents = EveryByteValue(2000);
    rig.filesB.files["C:\\TX\\OUT.BIN"] = contents;
    rig.filesB.stamps["C:\\TX\\OUT.BIN"] = kStamp;
    rig.b.input.Text("out.bin\r");
    rig.passB.Do([&] { XmitYappFile(rig.b.host); });
    ASSERT_TRUE(rig.AwaitB(YappKind::kSI));
    rig.Peer(kRr);
    ASSERT_TRUE(rig.AwaitB(YappKind::kHD));
    const std::optional<YappHeader> h = ParseYappHeader(rig.FromB().back().text);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->name, "OUT.BIN");
    EXPECT_EQ(h->size, 2000);
    EXPECT_TRUE(h->stamped);
    EXPECT_EQ((static_cast<std::uint32_t>(h->dosDate) << 16) | h->dosTime, kStamp);
    rig.Peer(c.answer);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.b.screen.Showing("SND YAPP Sent:") > 0; }, 100));
    ASSERT_TRUE(rig.AwaitB(YappKind::kEF, 1, c.sums, 2000));
    // PacketLenBinary 128: 126 data bytes a DT, 125 with the checksum.
    for (const YappPacket& p : rig.FromB(c.sums)) {
      if (p.kind == YappKind::kDT) {
        EXPECT_LE(p.text.size(), c.sums ? 125u : 126u);
      }
    }
    EXPECT_TRUE(rig.DataFromB(c.sums) == contents.substr(c.from));
    rig.Peer(kAf);
    ASSERT_TRUE(rig.AwaitB(YappKind::kET, 1, c.sums));
    rig.Peer(kAt);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.BIdle(); }, 100));
    EXPECT_GT(rig.b.screen.Showing(" YAPP send complete: OUT.BIN"), 0);
    EXPECT_EQ(rig.filesB.OpenCount(), 0u);
  }
}

// While B sends, typed lines are refused; NR ends a send; Shift+F5 cancels with CN and waits for
// CA; a CN from the far end is answered CA; a disconnect ends it without a word.
TEST(YappTransfer, SendsEndByRefusalCancelAndDisconnect) {
  struct Case {
    const char* what;
    std::function<void(PeerRig&)> end;
    std::string last;    // the last packet B sent
    const char* notice;  // shown at B
  };
  const Case cases[] = {
      {"the receiver is not ready", [](PeerRig& r) { r.Peer(YappNr("Disk full")); }, "HD",
       "not ready: Disk full"},
      {"Shift+F5",
       [](PeerRig& r) {
         r.opB.When("Cancel File Tranfer?", "\r");
         r.b.input.Key(ShiftFunctionKey(5));
         ASSERT_TRUE(r.AwaitB(YappKind::kCN));
         r.Peer(kCa);
       },
       "CN", " YAPP send cancelled: Cancelled by operator"},
      {"the far station cancels", [](PeerRig& r) { r.Peer(YappCn("no thanks")); }, "CA",
       "cancelled by the far station: no thanks"},
      {"a disconnect",
       [](PeerRig& r) {
         const Channel& c = r.b.host.channels.channels[1];
         tncsim::SendFrameToHost(r.sim, r.b.tnc, 'S', c.portByte[0], c.streamByte[0],
                                 "*** DISCONNECTED From N0AAA");
       },
       "HD", "was cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PeerRig rig;
    rig.filesB.files["C:\\TX\\OUT.BIN"] = std::string(50000, 'z');
    rig.b.input.Text("out.bin\r");
    rig.passB.Do([&] { XmitYappFile(rig.b.host); });
    ASSERT_TRUE(rig.AwaitB(YappKind::kSI));
    rig.Peer(kRr);
    ASSERT_TRUE(rig.AwaitB(YappKind::kHD));
    // Typed text would be read as packets by the far station: it stays on the transmit row.
    rig.passB.Do([&] { SendLine(rig.b.host, 1, "hello there", true); });
    rig.Settle(40);
    EXPECT_GT(rig.b.screen.Showing("A YAPP transfer runs on this channel"), 0);
    EXPECT_EQ(rig.NamesFromB(), "SI HD");
    c.end(rig);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.BIdle(); }, 400));
    const std::vector<YappPacket> sent = rig.FromB();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(YappName(sent.back().kind), c.last);
    EXPECT_GT(rig.b.screen.Showing(c.notice), 0) << c.notice;
    EXPECT_EQ(rig.filesB.OpenCount(), 0u);
  }
}

// 60 s without a word from the far station cancels a receive (CN); 20 s later without its CA
// the Channel is free again.
TEST(YappTransfer, SilenceCancelsAfterAMinute) {
  PeerRig rig;
  rig.opB.When("Press A to Accept", "A");
  rig.Peer(kSi);
  ASSERT_TRUE(rig.AwaitB(YappKind::kRR));
  rig.Peer(Hd("F.BIN", 300, false) + YappDt("abc", false));
  ASSERT_TRUE(rig.AwaitB(YappKind::kRF));
  const std::int64_t heard = rig.clock.Ticks();
  ASSERT_TRUE(rig.AwaitB(YappKind::kCN, 1, false, 1400));
  EXPECT_GE(rig.clock.Ticks() - heard, kYappSilenceTicks - 2);
  EXPECT_TRUE(YappRuns(rig.b.host, 1));  // waiting for the CA
  ASSERT_TRUE(rig.RunUntil([&] { return rig.BIdle(); }, 400));
  EXPECT_GE(rig.clock.Ticks() - heard, kYappSilenceTicks + kYappCancelWaitTicks - 2);
  EXPECT_EQ(rig.File("C:\\RX\\F.BIN"), "abc");
  EXPECT_GT(rig.b.screen.Showing(" YAPP receive cancelled: Timeout"), 0);
}

// Two stations running this program: a file of every byte value crosses with YAPP both ways,
// checksummed, since our header always carries the date and time.
TEST(YappTransfer, TwoStationsOfOursExchangeFilesBothWays) {
  TransferRig rig;
  const std::string ab = EveryByteValue(5000), ba = EveryByteValue(3000);
  rig.filesA.files["C:\\TX\\AB.BIN"] = ab;
  rig.filesB.files["C:\\TX\\BA.BIN"] = ba;
  rig.opB.When("Press A to Accept", "A");
  rig.a.input.Text("ab.bin\r");
  rig.passA.Do([&] { XmitYappFile(rig.a.host); });
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        return rig.b.screen.Showing(" YAPP file received") > 0 && !YappRuns(rig.a.host, 1) &&
               !YappRuns(rig.b.host, 1);
      },
      4000));
  EXPECT_TRUE(rig.filesB.files["C:\\RX\\AB.BIN"] == ab);
  EXPECT_GT(rig.a.screen.Showing(" YAPP send complete: AB.BIN"), 0);

  rig.opA.When("Press A to Accept", "A");
  rig.b.input.Text("ba.bin\r");
  rig.passB.Do([&] { XmitYappFile(rig.b.host); });
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        return rig.a.screen.Showing(" YAPP file received") > 0 && !YappRuns(rig.a.host, 1) &&
               !YappRuns(rig.b.host, 1);
      },
      4000));
  EXPECT_TRUE(rig.filesA.files["C:\\RX\\BA.BIN"] == ba);
  // Checksummed: our HD always carries the stamp, so our receiver asks with RT.
  bool rt = false;
  for (const std::string& f : rig.a.FramesToTnc())
    rt = rt || f.find("\x06\x06"s) != std::string::npos;
  EXPECT_TRUE(rt);
}

}  // namespace
}  // namespace vh::test
