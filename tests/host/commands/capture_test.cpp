// Capture files and live printing, on a station whose scratch directory is drive C:: the bytes
// that reach the file, the questions around opening and closing it, write errors, and the
// printer's trouble.
#include "host/commands/capture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "host/channels/dispatch.h"
#include "host/commands/typed_lines.h"
#include "host/link/process_frame.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"
#include "tests/support/recording_printer.h"

namespace vh::test {
namespace {

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

Config CaptureConfig() {
  Config cfg = StationTestConfig();
  SetFieldText(cfg.ReceiveDir, "");
  return cfg;
}

// A station on Channel 1, connected on port 1 stream A, with nothing on the screen yet.
struct CaptureRig : HostRig {
  CaptureRig() : HostRig(HostModeTnc(), CaptureConfig()) {
    OpenAndLayOut();
    host().tncLink = 1;
    Channel& c = host().channels.channels[1];
    c.status = kChannelConnected;
    c.portByte = "1";
    c.streamByte = "A";
    host().channels.channelMap[1][1] = 1;
    host().link.currentChannel = 1;
    host().link.keyboardChannel = 1;
  }
  // F5 with a typed name: the answers to the questions that follow are given by `then`.
  void Capture(const std::string& name, std::vector<int> then = {}) {
    keys().Text(name);
    keys().Key(kKeyEnter);
    for (int k : then)
      keys().Key(k);
    ToggleCapture(host());
  }
  void Received(int channel, char type, const std::string& payload, char port = '1',
                char stream = 'A') {
    ReceivedFrame f;
    f.type = type;
    f.portByte = port;
    f.streamByte = stream;
    f.port = DecodePort(port);
    f.stream = DecodeStream(stream);
    f.payload = payload;
    DispatchFrame(host(), f, channel);
  }
  std::filesystem::path Path(const std::string& name) const { return dir.path() / name; }
  const Channel& Ch(int n) { return host().channels.channels[n]; }
};

TEST(Capture, TheFileHoldsTheTrafficAsItCame) {
  CaptureRig rig;
  rig.Capture("cap.txt");
  ASSERT_NE(rig.Ch(1).captureFile, 0);
  EXPECT_EQ(rig.Ch(1).captureName, "CAP.TXT");
  rig.Received(1, 'D', "hello\r\x07there\r");
  SendLine(rig.host(), 1, "typed", true);
  // F5 again: "Close it" is the first button.
  rig.keys().Key(kKeyEnter);
  ToggleCapture(rig.host());
  EXPECT_EQ(rig.Ch(1).captureFile, 0);
  EXPECT_GT(rig.Shown("File Closed"), 0);
  EXPECT_EQ(FileBytes(rig.Path("CAP.TXT")), "hello\r\n\x07there\r\ntyped\r\n\x1A");

  // Appending later writes over the end mark.
  rig.Capture("CAP.TXT", {kKeyTab, kKeyEnter});  // "Append"
  rig.Received(1, 'D', "more\r");
  CloseCapture(rig.host(), 1);
  EXPECT_EQ(FileBytes(rig.Path("CAP.TXT")), "hello\r\n\x07there\r\ntyped\r\nmore\r\n");
}

TEST(Capture, AReceiveDirectoryStoredWithoutItsSeparatorStillHoldsTheFile) {
  CaptureRig rig;
  SetFieldText(rig.host().config.ReceiveDir, "C:\\RX");
  std::filesystem::create_directory(rig.Path("RX"));
  rig.Capture("cap.txt");
  ASSERT_NE(rig.Ch(1).captureFile, 0);
  EXPECT_EQ(rig.Ch(1).captureName, "C:\\RX\\CAP.TXT");
  rig.Received(1, 'D', "hello\r");
  CloseCapture(rig.host(), 1);
  EXPECT_EQ(FileBytes(rig.Path("RX/CAP.TXT")), "hello\r\n");
}

TEST(Capture, TheCommandChannelKeepsAnswersAndMonitoredFrames) {
  CaptureRig rig;
  rig.host().link.currentChannel = 0;
  rig.host().link.keyboardChannel = 0;
  rig.Capture("cmd.txt");
  rig.Received(0, 'C', "FREE BYTES 4000\r", '1', '0');
  rig.Received(0, 'M', "K1ABC>CQ <UI>:\rhello", '1', '0');
  CloseCapture(rig.host(), 0);
  EXPECT_EQ(FileBytes(rig.Path("CMD.TXT")), "FREE BYTES 4000\r\n(P1) K1ABC>CQ <UI>:\r\nhello\r\n");
}

TEST(Capture, AnExistingFileIsAppendedOverwrittenOrLeftAlone) {
  struct Case {
    const char* what;
    std::string before;
    std::vector<int> answer;
    bool captured;
    std::string after;  // once "new" was written and the capture closed
  };
  const std::vector<Case> cases = {
      {"append keeps a file without an end mark",
       "old\r\n",
       {kKeyTab, kKeyEnter},
       true,
       "old\r\nnew"},
      {"append writes over an end mark", "old\r\n\x1A", {kKeyTab, kKeyEnter}, true, "old\r\nnew"},
      {"overwrite empties it", "old\r\n", {kKeyEnter}, true, "new"},
      {"Esc leaves the Channel uncaptured", "old\r\n", {kKeyEscape}, false, "old\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaptureRig rig;
    WriteBytes(rig.Path("LOG.TXT"), c.before);
    rig.Capture("log.txt", c.answer);
    EXPECT_EQ(rig.Ch(1).captureFile != 0, c.captured);
    EXPECT_GT(rig.Shown("That file already exists!"), 0);
    rig.Received(1, 'D', "new");
    CloseCapture(rig.host(), 1);
    EXPECT_EQ(FileBytes(rig.Path("LOG.TXT")), c.after);
  }
}

TEST(Capture, AFullDiskIsReportedAndWhatWasWrittenStays) {
  std::signal(SIGXFSZ, SIG_IGN);
  CaptureRig rig;
  rig.Capture("full.txt");
  rig.Received(1, 'D', std::string(60, 'a'));
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  rig.keys().Key(kKeyEscape);  // at the write error: give up
  rig.Received(1, 'D', std::string(60, 'b'));
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_GT(rig.Shown("An error occurred while writing the file:"), 0);
  EXPECT_GT(rig.Shown("Disk is full"), 0);
  EXPECT_EQ(rig.Ch(1).captureFile, 0);
  EXPECT_EQ(rig.Ch(1).captureName, "");
  EXPECT_EQ(FileBytes(rig.Path("FULL.TXT")).substr(0, 60), std::string(60, 'a'));
}

// The file layer, with writes that fail part-way through while the disk is "full".
class FullDisk : public LinuxFiles {
 public:
  using LinuxFiles::LinuxFiles;
  int LastError() const override { return failed_ ? 61 : LinuxFiles::LastError(); }
  bool Write(int handle, const void* data, std::size_t n) override {
    failed_ = false;
    if (full) {
      LinuxFiles::Write(handle, data, n / 2);
      failed_ = true;
      return false;
    }
    return LinuxFiles::Write(handle, data, n);
  }
  bool full = false;

 private:
  bool failed_ = false;
};

// Makes room on the full disk once virtual time has moved on: while the message box waits.
struct MakesRoom : ClockParticipant {
  explicit MakesRoom(FullDisk& d) : disk(d) {}
  std::optional<std::int64_t> NextDeadline() override { return std::nullopt; }
  void AdvanceTo(std::int64_t nowMicros) override {
    if (nowMicros > start) disk.full = false;
  }
  FullDisk& disk;
  std::int64_t start = 0;
};

TEST(Capture, RetryAfterRoomWasMadeWritesTheFailedTextOnce) {
  CaptureRig rig;
  FullDisk disk(DriveMapFromEnvironment(rig.dir.path().string()));
  rig.station.platform.files = &disk;
  MakesRoom room(disk);
  rig.Capture("retry.txt");
  rig.Received(1, 'D', "first\r");
  disk.full = true;
  room.start = rig.station.clock.Micros();
  rig.station.clock.AddParticipant(&room);
  rig.keys().Key(kKeyTab);
  rig.keys().KeyAt(rig.station.clock.Ticks() + 5, kKeyEnter);  // "Retry", once room was made
  rig.Received(1, 'D', "second line\r");
  rig.station.clock.RemoveParticipant(&room);
  EXPECT_GT(rig.Shown("Disk is full"), 0);
  EXPECT_NE(rig.Ch(1).captureFile, 0);
  CloseCapture(rig.host(), 1);
  EXPECT_EQ(FileBytes(rig.Path("RETRY.TXT")), "first\r\nsecond line\r\n");
}

TEST(Printing, F6PrintsTheChannelAsItArrivesUntilTroubleStopsIt) {
  CaptureRig rig;
  RecordingPrinter printer;
  rig.station.platform.printer = &printer;
  TogglePrinting(rig.host());
  EXPECT_EQ(rig.host().transfers.printingChannel, 1);
  EXPECT_EQ(rig.host().menuBar.entries[6][6].state, 2);
  rig.Received(1, 'D', "one\x07two\r");
  rig.Received(1, 'D', std::string(1, '\0'));
  EXPECT_EQ(printer.Lpt(1).printed, "one two\r\n");
  // The paper runs out: "Retry" once, then "Stop Printing".
  printer.Lpt(1).failAfter = 2;
  rig.keys().Key(kKeyEnter);
  rig.keys().Key(kKeyTab);
  rig.keys().Key(kKeyEnter);
  rig.Received(1, 'D', "three\r");
  EXPECT_GT(rig.Shown("Printer Trouble"), 0);
  EXPECT_EQ(rig.host().transfers.printingChannel, -1);
  EXPECT_EQ(rig.host().menuBar.entries[6][6].state, 1);
  EXPECT_EQ(printer.Lpt(1).printed, "one two\r\nth");
  EXPECT_EQ(printer.Lpt(1).jobs.size(), 1u);  // stopping ends the printout
}

}  // namespace
}  // namespace vh::test
