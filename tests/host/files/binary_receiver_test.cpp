// The receiving end of the binary transfer against a sender that does not keep to the protocol
// (played by station A sending raw messages), a CRC that differs, a second sender on another
// Channel while a receive runs, and where an offered file may land: never over a file or one
// of the program's own files without the operator's choice, never into a FIFO, a directory or
// through a link, in the configured directory however it is written, and only when the
// directory's own filesystem has room.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "host/files/binary_transfer.h"
#include "host/files/crc32.h"
#include "host/files/file_dialogs.h"
#include "host/files/receive_names.h"
#include "platform/sys/dos_path.h"
#include "platform/sys/files.h"
#include "tests/host/files/transfer_rig.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

namespace fs = std::filesystem;

// A transfer header body as a sender that keeps to the protocol or not would send it.
std::string Header(const std::string& name, std::int32_t size) {
  std::string field = name;
  field.resize(12, ' ');
  std::string h = "VH2+B" + field;
  for (int i = 0; i < 4; ++i)
    h += static_cast<char>((static_cast<std::uint32_t>(size) >> (8 * i)) & 0xFF);
  return h + std::string("\x80\x00", 2);
}

// The Filename line of the upload request window as B showed it, without the frame.
std::string FilenameLine(const SnapshotScreen& screen) {
  const std::string window = SnapshotWith(screen, "Binary File Upload");
  const std::size_t at = window.find("  Filename: ");
  if (at == std::string::npos) return "<no window>";
  std::string line = window.substr(at, window.find('\xBA', at) - at);
  while (!line.empty() && line.back() == ' ')
    line.pop_back();
  return line;
}

// Station B's files on disk: drive C: is a scratch directory, also the current directory.
struct DiskFiles {
  static DriveMap OnC(const fs::path& dir) {
    DriveMap drives;
    drives.roots[2] = dir.string();
    return drives;
  }
  ScratchDir dir{"vh-receive"};
  ScopedCurrentDir inDir{dir.path()};
  LinuxFiles files{OnC(dir.path())};

  // Everything under the directory: "file:" and the contents ("received" for `received`),
  // "fifo", "dir" or "link->" and the target.
  std::map<std::string, std::string> Tree(const std::string& received) const {
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.path())) {
      const std::string rel = e.path().lexically_relative(dir.path()).string();
      if (e.is_symlink()) {
        out[rel] = "link->" + fs::read_symlink(e.path()).string();
      } else if (e.is_fifo()) {
        out[rel] = "fifo";
      } else if (e.is_directory()) {
        out[rel] = "dir";
      } else {
        const std::string bytes = dir.Read(rel);
        out[rel] = bytes == received ? "received" : "file:" + bytes;
      }
    }
    return out;
  }
};

TEST(BinaryTransfer, ACrcThatDiffersIsAnsweredWithNak) {
  TransferRig rig;
  const std::string contents = EveryByteValue(3000);
  rig.opB.When("Press A to Accept", "A");
  rig.Offer("BAD.CRC", contents);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.b.host.transfers.received >= 1000; }, kMinuteTicks));
  // A block spoilt on the way, as B's running CRC sees it.
  rig.b.host.transfers.binaryReceive.crc ^= 0x00010000;
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Binary transfer cancelled - bad CRC"));
  EXPECT_GT(rig.b.screen.Showing("CRC Error: File may be corrupt"), 0);
  EXPECT_EQ(rig.SentMessages(rig.b), (std::vector<std::string>{"\x05VH", "\x15VH"}));
  EXPECT_EQ(rig.Received("C:\\RX\\BAD.CRC").size(), contents.size());  // the file stays
}

// What the receiver does with messages from a sender that does not keep to the protocol.
TEST(BinaryTransfer, TheReceiverRefusesBadHeadersAndBlocksPastTheAnnouncedSize) {
  struct Case {
    const char* what;
    std::vector<std::string> bodies;  // sent by A in turn, each after B has settled
    std::int64_t freeSpace = 1 << 30;
    int createFailures = 0;
    std::string keys;                  // B's answers to the boxes that come up
    std::string file;                  // the file B has at the end ("<none>": none)
    std::vector<std::string> answers;  // what B sent back
    const char* notice = nullptr;      // shown at B
    bool stillReceiving = false;       // the file still open for more
  };
  const auto header = Header;
  const Case cases[] = {
      {"a path in the name lands in the receive directory",
       {header("..\\..\\X.BIN", 3), "abc"},
       1 << 30,
       0,
       "A",
       "abc",
       {"\x05VH"}},
      {"an empty name", {header("", 3)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"a name of dots", {header("..", 3)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"a control character", {header("A\x1b[2J", 3)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"size 0", {header("X.BIN", 0)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"a negative size", {header("X.BIN", -3)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"a block past the size",
       {header("X.BIN", 5), "abc", "def"},
       1 << 30,
       0,
       "A",
       "abc",
       {"\x05VH", kCancel},
       "   Binary Transfer Cancelled"},
      {"a block past the size at once",
       {header("X.BIN", 5), "abcdef"},
       1 << 30,
       0,
       "A",
       "",
       {"\x05VH", kCancel}},
      {"not enough space",
       {header("X.BIN", 5000)},
       4999,
       0,
       "A",
       "<none>",
       {kCancel},
       " Insufficient space on drive C:"},
      {"a create that fails, retried",
       {header("X.BIN", 3), "xyz", Crc32Bytes(0xEB8EBA67u)},
       1 << 30,
       1,
       "A\t\r",
       "xyz",
       {"\x05VH", "\x06VH"},
       "Disk is full"},
      {"a create that fails, given up",
       {header("X.BIN", 3)},
       1 << 30,
       1,
       "A\r",
       "<none>",
       {kCancel}},
      {"a CRC message that differs",
       {header("X.BIN", 3), "xyz", "\0\0\0\0"},
       1 << 30,
       0,
       "A",
       "xyz",
       {"\x05VH", "\x15VH"},
       "CRC Error: File may be corrupt"},
      {"a second header while receiving is data of the same Channel",
       {header("X.BIN", 30), header("Y.BIN", 3)},
       1 << 30,
       0,
       "A",
       header("Y.BIN", 3),
       {"\x05VH"},
       nullptr,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferRig rig;
    rig.filesB.freeSpace = c.freeSpace;
    rig.filesB.createFailures = c.createFailures;
    if (!c.keys.empty()) rig.opB.When("Press A to Accept", c.keys);
    for (const std::string& body : c.bodies) {
      rig.RawFromA(body);
      rig.RunUntil([&] { return false; }, 120);
    }
    EXPECT_EQ(rig.Received("C:\\RX\\X.BIN"), c.file);
    for (const std::string& name : rig.filesB.written)
      EXPECT_EQ(name.rfind("C:\\RX\\", 0), 0u) << name;
    EXPECT_EQ(rig.SentMessages(rig.b), c.answers);
    if (c.notice != nullptr) {
      EXPECT_GT(rig.b.screen.Showing(c.notice), 0) << c.notice;
    }
    EXPECT_EQ(rig.filesB.OpenCount(), c.stillReceiving ? 1u : 0u);
  }
}

TEST(BinaryTransfer, AHeaderFromAnotherChannelWhileReceivingIsRefusedThere) {
  TransferRig rig;
  const int channelC = rig.ConnectThird();
  ASSERT_GT(channelC, 1);
  const std::string contents = EveryByteValue(6000);
  rig.opB.When("Press A to Accept", "A");
  rig.Offer("FIRST.BIN", contents);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.b.host.transfers.received >= 1000; }, kMinuteTicks));
  rig.filesC.files["C:\\TX\\SECOND.BIN"] = "second";
  rig.c->input.Text("SECOND.BIN\r");
  rig.passC->Do([&] { XmitBinaryFile(rig.c->host); });
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Successful File Transfer", 5 * kMinuteTicks));
  ASSERT_TRUE(rig.RunUntil(
      [&] { return rig.c->screen.Showing(" Binary transfer cancelled - Receiver Cancelled") > 0; },
      kMinuteTicks));
  EXPECT_EQ(rig.Received("C:\\RX\\FIRST.BIN"), contents);
  EXPECT_FALSE(rig.filesB.files.contains("C:\\RX\\SECOND.BIN"));
  EXPECT_EQ(rig.SentMessages(*rig.c).size(), 1u);  // the header only
}

TEST(NumberedName, GivesValidDosNamesThatKeepTheirStartAndExtension) {
  struct Case {
    const char* name;
    int n;
    const char* numbered;
  };
  const Case cases[] = {
      {"EVIL.BIN", 1, "EVIL~1.BIN"},
      {"VH2PLUS.CFG", 1, "VH2PLU~1.CFG"},
      {"VH2PLUS.CFG", 12, "VH2PL~12.CFG"},
      {"BUFFER10.PAC", 9999, "BUF~9999.PAC"},
      {"LONGNAMEFILE", 3, "LONGNA~3"},
      {"NAME.HTML", 1, "NAME~1.HTM"},
      {"A.B.C", 1, "A_B~1.C"},
      {"MY FILE.TXT", 1, "MY_FIL~1.TXT"},
      {".PROFILE", 1, "~1.PRO"},
      {"NAME.", 2, "NAME~2"},
  };
  for (const Case& c : cases) {
    const std::string got = NumberedName(c.name, c.n);
    EXPECT_EQ(got, c.numbered) << c.name << " " << c.n;
    EXPECT_TRUE(IsValidFileName(got)) << got;
  }
}

// An offer answered by the automatic rule over a file that is there, or over one of the
// program's own files however the receive directory reaches it, lands under a free name and
// says so; the operator who answers the window is warned and may replace them.
TEST(BinaryTransfer, AnAutomaticAcceptNeverReplacesAFileNorTakesAnOwnFile) {
  struct Case {
    const char* what;
    const char* receiveDir;
    const char* offered;
    std::string lands;
    const char* note;  // after the name in the window
    std::map<std::string, std::string> before{};
    const char* configName = "VH2PLUS.CFG";
    const char* homeDir = "C:\\";
    const char* bufferDir = "C:\\";
    const char* loggerFile = "";
    std::string keys{};  // B's answer; none lets the window time out
  };
  const Case cases[] = {
      {.what = "the configuration, read from the default receive directory",
       .receiveDir = "",
       .offered = "VH2PLUS.CFG",
       .lands = "VH2PLU~1.CFG",
       .note = "  (Already Exists, Own)",
       .before = {{"VH2PLUS.CFG", "record"}}},
      {.what = "the configuration, reached through the receive directory",
       .receiveDir = "C:\\",
       .offered = "VH2PLUS.CFG",
       .lands = "C:\\VH2PLU~1.CFG",
       .note = "  (Own File)"},
      {.what = "the configuration's save in HomeDir, spelt in lower case",
       .receiveDir = "c:\\home\\",
       .offered = "VH2PLUS.CFG",
       .lands = "c:\\home\\VH2PLU~1.CFG",
       .note = "  (Own File)",
       .homeDir = "C:\\HOME"},
      {.what = "a configuration named on the command line",
       .receiveDir = "C:\\CFG",
       .offered = "MY.CFG",
       .lands = "C:\\CFG\\MY~1.CFG",
       .note = "  (Own File)",
       .configName = "C:\\CFG\\MY.CFG"},
      {.what = "the start command file",
       .receiveDir = "",
       .offered = "HOSTBEG.TXT",
       .lands = "HOSTBE~1.TXT",
       .note = "  (Own File)"},
      {.what = "the end command file",
       .receiveDir = "C:",
       .offered = "HOSTEND.TXT",
       .lands = "C:HOSTEN~1.TXT",
       .note = "  (Own File)"},
      {.what = "the quick-connect file",
       .receiveDir = "",
       .offered = "HOST.QCK",
       .lands = "HOST~1.QCK",
       .note = "  (Own File)"},
      {.what = "the receive translation",
       .receiveDir = "",
       .offered = "HOST.XLR",
       .lands = "HOST~1.XLR",
       .note = "  (Own File)"},
      {.what = "the transmit translation",
       .receiveDir = "",
       .offered = "HOST.XLT",
       .lands = "HOST~1.XLT",
       .note = "  (Own File)"},
      {.what = "a buffer file of another extension",
       .receiveDir = "C:\\BUF\\",
       .offered = "BUFFER10.XYZ",
       .lands = "C:\\BUF\\BUFFER~1.XYZ",
       .note = "  (Own File)",
       .bufferDir = "C:\\BUF"},
      {.what = "a buffer file without an extension",
       .receiveDir = "C:\\BUF",
       .offered = "BUFFER3",
       .lands = "C:\\BUF\\BUFFER~1",
       .note = "  (Own File)",
       .bufferDir = "C:\\BUF\\"},
      {.what = "the QSO log",
       .receiveDir = "C:\\LOG\\",
       .offered = "QSO.TXT",
       .lands = "C:\\LOG\\QSO~1.TXT",
       .note = "  (Own File)",
       .loggerFile = "C:\\LOG\\QSO.TXT"},
      {.what = "the QSO log's ADIF copy",
       .receiveDir = "C:\\LOG\\",
       .offered = "QSO.ADI",
       .lands = "C:\\LOG\\QSO~1.ADI",
       .note = "  (Own File)",
       .loggerFile = "C:\\LOG\\QSO.TXT"},
      {.what = "an existing name and its first free name",
       .receiveDir = "C:\\RX\\",
       .offered = "OFFER.BIN",
       .lands = "C:\\RX\\OFFER~2.BIN",
       .note = "  (Already Exists)",
       .before = {{"C:\\RX\\OFFER.BIN", "old"}, {"C:\\RX\\OFFER~1.BIN", "older"}}},
      {.what = "not a buffer file",
       .receiveDir = "C:\\BUF\\",
       .offered = "BUFFER11.PAC",
       .lands = "C:\\BUF\\BUFFER11.PAC",
       .note = "",
       .bufferDir = "C:\\BUF\\"},
      {.what = "a command file's name in another directory",
       .receiveDir = "C:\\RX\\",
       .offered = "HOSTBEG.TXT",
       .lands = "C:\\RX\\HOSTBEG.TXT",
       .note = ""},
      {.what = "the operator's own answer replaces the configuration",
       .receiveDir = "",
       .offered = "VH2PLUS.CFG",
       .lands = "VH2PLUS.CFG",
       .note = "  (Already Exists, Own)",
       .before = {{"VH2PLUS.CFG", "record"}},
       .keys = "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config cfgB = TransferStationConfig("N0BBB");
    cfgB.BinaryAutoAccept = 1;
    cfgB.BinaryWait = 2;
    SetFieldText(cfgB.ReceiveDir, c.receiveDir);
    SetFieldText(cfgB.HomeDir, c.homeDir);
    SetFieldText(cfgB.BufferDir, c.bufferDir);
    SetFieldText(cfgB.LoggerFile, c.loggerFile);
    TransferRig rig(9600, TransferStationConfig("N0AAA"), cfgB);
    rig.b.host.configName = c.configName;
    for (const auto& [name, bytes] : c.before)
      rig.filesB.files[name] = bytes;
    if (!c.keys.empty()) rig.opB.When("Press A to Accept", c.keys);
    const std::string contents = EveryByteValue(300);
    rig.Offer(c.offered, contents);
    ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Successful File Transfer"));

    EXPECT_EQ(FilenameLine(rig.b.screen), std::string("  Filename: ") + c.offered + c.note);
    EXPECT_EQ(rig.Received(c.lands), contents);
    EXPECT_EQ(rig.filesB.written, std::set<std::string>{c.lands});
    for (const auto& [name, bytes] : c.before) {
      if (name != c.lands) {
        EXPECT_EQ(rig.Received(name), bytes) << name;
      }
    }
    const bool renamed = c.lands != JoinDosPath(c.receiveDir, c.offered);
    EXPECT_EQ(rig.b.screen.Showing("Saved as " + c.lands) > 0, renamed);
    EXPECT_GT(rig.b.screen.Showing(" Binary Transfer Successful "), 0);
  }
}

// Offers into a real directory: a receive directory stored without its separator, names that
// are a FIFO, a directory or a symbolic link, and the configuration in the current directory.
TEST(BinaryTransfer, AnOfferLandsAsAPlainFileInTheReceiveDirectory) {
  using Tree = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    const char* receiveDir;
    std::function<void(const DiskFiles&)> setUp;
    const char* offered;
    std::string keys;    // B's answer ("" lets the window time out: accepted)
    const char* notice;  // shown at B
    Tree after;          // the whole directory afterwards
    bool received;       // the transfer succeeded
  };
  const auto rx = [](const DiskFiles& d) { fs::create_directory(d.dir.path() / "RX"); };
  const auto fifo = [rx](const DiskFiles& d) {
    rx(d);
    ASSERT_EQ(mkfifo((d.dir / "RX/EVIL.BIN").c_str(), 0600), 0) << std::strerror(errno);
  };
  const auto dangling = [rx](const DiskFiles& d) {
    rx(d);
    fs::create_symlink("../GONE.BIN", d.dir.path() / "RX/LINK.BIN");
  };
  const auto victim = [rx](const DiskFiles& d) {
    rx(d);
    d.dir.Write("VICTIM.TXT", "precious");
    fs::create_symlink("../VICTIM.TXT", d.dir.path() / "RX/LINK.BIN");
  };
  const Case cases[] = {
      {"a receive directory without its closing separator", "C:\\RX", rx, "EVIL.BIN", "A",
       " Binary Transfer Successful ", Tree{{"RX", "dir"}, {"RX/EVIL.BIN", "received"}}, true},
      {"the configuration, accepted automatically into the default receive directory", "",
       [](const DiskFiles& d) { d.dir.Write("vh2plus.cfg", "the record"); }, "VH2PLUS.CFG", "",
       "Saved as VH2PLU~1.CFG",
       Tree{{"vh2plus.cfg", "file:the record"}, {"VH2PLU~1.CFG", "received"}}, true},
      {"a FIFO, accepted", "C:\\RX\\", fifo, "EVIL.BIN", "A",
       "C:\\RX\\EVIL.BIN is a FIFO, not a file: not received",
       Tree{{"RX", "dir"}, {"RX/EVIL.BIN", "fifo"}}, false},
      {"a FIFO, accepted automatically", "C:\\RX\\", fifo, "EVIL.BIN", "",
       "Saved as C:\\RX\\EVIL~1.BIN",
       Tree{{"RX", "dir"}, {"RX/EVIL.BIN", "fifo"}, {"RX/EVIL~1.BIN", "received"}}, true},
      {"a directory, accepted", "C:\\RX\\",
       [rx](const DiskFiles& d) {
         rx(d);
         fs::create_directory(d.dir.path() / "RX/EVIL.BIN");
       },
       "EVIL.BIN", "A", "C:\\RX\\EVIL.BIN is a directory, not a file: not received",
       Tree{{"RX", "dir"}, {"RX/EVIL.BIN", "dir"}}, false},
      {"a dangling link, answered Overwrite", "C:\\RX\\", dangling, "LINK.BIN", "N\r",
       " Binary Transfer Successful ", Tree{{"RX", "dir"}, {"RX/LINK.BIN", "received"}}, true},
      {"a dangling link, accepted automatically", "C:\\RX\\", dangling, "LINK.BIN", "",
       "Saved as C:\\RX\\LINK~1.BIN",
       Tree{{"RX", "dir"}, {"RX/LINK.BIN", "link->../GONE.BIN"}, {"RX/LINK~1.BIN", "received"}},
       true},
      {"a link to a victim, answered Overwrite", "C:\\RX\\", victim, "LINK.BIN", "N\r",
       " Binary Transfer Successful ",
       Tree{{"RX", "dir"}, {"RX/LINK.BIN", "received"}, {"VICTIM.TXT", "file:precious"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiskFiles disk;
    c.setUp(disk);
    Config cfgB = TransferStationConfig("N0BBB");
    cfgB.BinaryAutoAccept = 1;
    cfgB.BinaryWait = 2;
    SetFieldText(cfgB.ReceiveDir, c.receiveDir);
    TransferRig rig(9600, TransferStationConfig("N0AAA"), cfgB);
    rig.b.platform.files = &disk.files;
    rig.b.host.configName = "VH2PLUS.CFG";
    if (!c.keys.empty()) rig.opB.When("Press A to Accept", c.keys);
    rig.opB.When("That file already exists!", "\r");  // Overwrite
    const std::string contents = EveryByteValue(700);
    rig.Offer(c.offered, contents);
    ASSERT_TRUE(
        rig.RunToEnd(rig.a.screen, c.received ? " Successful File Transfer"
                                              : " Binary transfer cancelled - Receiver Cancelled"));
    EXPECT_GT(rig.b.screen.Showing(c.notice), 0) << c.notice;
    EXPECT_EQ(disk.Tree(contents), c.after);
  }
}

// Mounts a filesystem of 1 MiB at a directory for the scope, where the test may.
class SmallFilesystem {
 public:
  explicit SmallFilesystem(const fs::path& at) : at_(at) {
    fs::create_directory(at);
    if (geteuid() != 0) {
      why_ = "mounting a tmpfs needs root";
    } else if (mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0) {
      why_ = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
    } else {
      mounted_ = true;
    }
  }
  ~SmallFilesystem() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string why_;
};

TEST(BinaryTransfer, TheSpaceCheckAsksTheReceiveDirectorysOwnFilesystem) {
  DiskFiles disk;
  SmallFilesystem small(disk.dir.path() / "RX");
  if (!small.Mounted()) GTEST_SKIP() << small.Why();
  constexpr std::int32_t kTooBig = 4 << 20;  // four times the filesystem
  // The drive itself has the room: only the directory's filesystem can refuse.
  ASSERT_GT(disk.files.FreeSpace('C'), std::int64_t{kTooBig});
  TransferRig rig;
  rig.b.platform.files = &disk.files;
  rig.opB.When("Press A to Accept", "A");
  rig.RawFromA(Header("BIG.BIN", kTooBig));
  ASSERT_TRUE(rig.RunUntil(
      [&] { return rig.Idle() && rig.b.screen.Showing("   Binary Transfer Cancelled") > 0; },
      kMinuteTicks));
  EXPECT_GT(rig.b.screen.Showing(" Insufficient space on drive C:"), 0);
  EXPECT_EQ(rig.SentMessages(rig.b), std::vector<std::string>{kCancel});
  EXPECT_TRUE(fs::is_empty(disk.dir.path() / "RX"));

  // A file that fits still comes in.
  const std::string contents = EveryByteValue(3000);
  rig.opB.When("Press A to Accept", "A");
  rig.Offer("SMALL.BIN", contents);
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Successful File Transfer"));
  EXPECT_EQ(disk.dir.Read("RX/SMALL.BIN"), contents);
}

}  // namespace
}  // namespace vh::test
