// The scrollback commands on a station whose scratch directory is drive C:: clearing, saving,
// printing to a real printer target, and the editor's round trip.
#include "host/commands/scrollback_commands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "host/channels/scrollback.h"
#include "host/channels/switch_channel.h"
#include "platform/input/keys.h"
#include "platform/sys/linux_printer.h"
#include "tests/host/core/host_rig.h"
#include "tests/support/fixed_memory.h"

namespace vh::test {
namespace {

// Runs the scrollback commands against a station with a scratch directory and compares the stored
// lines, the files written and the messages shown. Each test fills a channel's scrollback, queues
// the answers to the coming dialogs in the order they will be asked, and then calls the command,
// which takes them from the queue. On the command channel the commands work with the monitor's
// scrollback too, while a connection channel uses its own. Printing and saving write to real
// files, so some tests change signal handling or limits for the whole process.
std::string FileBytes(const std::filesystem::path& path) {
  // Binary mode keeps CR LF as written, which the comparisons count on. A file that does not exist
  // yet reads as an empty string, so it can be polled.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const Scrollback& sb) {
  std::vector<std::string> out;
  for (int i = 1; i < sb.lineCounter; ++i)
    out.push_back(ScrollbackLine(sb, i));
  return out;
}

struct ScrollbackRig : HostRig {
  ScrollbackRig() {
    OpenAndLayOut();
    host().tncLink = 1;
  }
  int Monitor() { return MonitorChannel(host().channels); }
  Scrollback& Sb(int channel) { return host().channels.channels[channel].scrollback; }
  void Fill(int channel, const std::string& text) { StoreText(Sb(channel), text); }
  std::filesystem::path Path(const std::string& name) const { return dir.path() / name; }
};

TEST(ClearScrollback, OnTheCommandChannelTheAnswerSaysWhich) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool commandCleared, monitorCleared;
  };
  // The choices stand in the order Cmd, Mon, Both with Cmd preselected, so each Tab moves one
  // further.
  const std::vector<Case> cases = {
      {"Cmd", {kKeyEnter}, true, false},
      {"Mon", {kKeyTab, kKeyEnter}, false, true},
      {"Both", {kKeyTab, kKeyTab, kKeyEnter}, true, true},
      {"Esc", {kKeyEscape}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollbackRig rig;
    rig.Fill(0, "cmd line\r\n");
    rig.Fill(rig.Monitor(), "mon line\r\n");
    for (int k : c.keys)
      rig.keys().Key(k);
    ClearScrollback(rig.host());
    EXPECT_GT(rig.Shown("Clear Cmd or Monitor window?"), 0);
    EXPECT_EQ(Lines(rig.Sb(0)).empty(), c.commandCleared);
    EXPECT_EQ(Lines(rig.Sb(rig.Monitor())).empty(), c.monitorCleared);
  }
}

TEST(ClearScrollback, AConnectionChannelIsClearedAtOnce) {
  ScrollbackRig rig;
  rig.Fill(2, "one\r\ntwo\r\n");
  // Makes channel 2 the one on display, so that the check of the receive window below means
  // something.
  SwitchChannel(rig.host(), 2);
  ClearScrollback(rig.host());
  EXPECT_TRUE(Lines(rig.Sb(2)).empty());
  EXPECT_EQ(rig.Sb(2).lineCounter, 1);
  EXPECT_EQ(rig.Row(rig.host().screen.layout.receiveTop).find("one"), std::string::npos);
}

TEST(SaveScrollback, TheCommandChannelSavesTheMonitorsLines) {
  ScrollbackRig rig;
  rig.Fill(0, "command answer\r\n");
  rig.Fill(rig.Monitor(), "(P1) first\r\n\r\n(P1) third\r\n");
  rig.keys().Text("mon.txt");
  rig.keys().Key(kKeyEnter);
  SaveScrollback(rig.host());
  // The name typed in small letters is stored in capitals. The blank line is saved too, whereas
  // printing drops it.
  EXPECT_EQ(FileBytes(rig.Path("MON.TXT")), "(P1) first\r\n\r\n(P1) third\r\n");
}

TEST(SaveScrollback, AnExistingFileIsReplacedOnlyWhenAskedAndNeverHalfWritten) {
  // Writing past the file size limit raises SIGXFSZ, which would end the test program. Ignored, it
  // lets the write fail with an error that the command can report.
  std::signal(SIGXFSZ, SIG_IGN);
  ScrollbackRig rig;
  std::ofstream(rig.Path("OLD.TXT"), std::ios::binary) << "kept\r\n";
  rig.host().link.currentChannel = rig.host().link.keyboardChannel = 1;
  // Each line is 55 characters plus CR LF, so 40 of them make 2280 bytes, far beyond the limit of
  // 200 set below.
  for (int i = 0; i < 40; ++i)
    rig.Fill(1, "a line of the scrollback that makes the file big enough\r\n");
  // "Cancel" leaves it.
  rig.keys().Text("old.txt");
  rig.keys().Key(kKeyEnter);
  rig.keys().Key(kKeyEscape);
  SaveScrollback(rig.host());
  EXPECT_GT(rig.Shown("File already exists! Overwrite?"), 0);
  EXPECT_EQ(FileBytes(rig.Path("OLD.TXT")), "kept\r\n");
  // "Overwrite" on a disk with no room for it: the old file stays whole.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without special rights.
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  rig.keys().Text("old.txt");
  rig.keys().Key(kKeyEnter);
  rig.keys().Key(kKeyEnter);  // "Overwrite"
  rig.keys().Key(kKeyEnter);  // the error message
  SaveScrollback(rig.host());
  // The limit holds for the whole process, so it is lifted before anything else has to write a
  // file.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_GT(rig.Shown("Error, file not saved: Disk is full"), 0);
  EXPECT_EQ(FileBytes(rig.Path("OLD.TXT")), "kept\r\n");
}

// The printer's file or command has finished once `done` says so (a command runs on its own).
bool EventuallyHolds(const std::function<bool()>& done) {
  // Waits at most about five seconds, 500 times 10 ms, and asks once more at the end so that the
  // result is the latest state.
  for (int i = 0; i < 500 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(PrintScrollback, NonEmptyLinesGoToTheConfiguredPrinter) {
  // A write to a command that has already ended would raise SIGPIPE and end the test program.
  // Ignored, it becomes a failed write.
  std::signal(SIGPIPE, SIG_IGN);
  struct Case {
    const char* what;
    bool command;
    bool keyDuring;
    std::string printed;
  };
  // A leading "|" in the target sends the text to a command instead of a file. The blank second
  // line is not printed. The key is already waiting when printing starts, yet "first" still comes
  // out, so a key stops the job after a line and not before the first.
  const std::vector<Case> cases = {
      {"into a file", false, false, "first\r\nthird\r\n"},
      {"through a command", true, false, "first\r\nthird\r\n"},
      {"a key stops it", false, true, "first\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollbackRig rig;
    const std::string out = rig.Path("printed.txt").string();
    LinuxPrinter printer({c.command ? "|cat > " + out : out, ""});
    rig.station.platform.printer = &printer;
    rig.host().config.PrinterPort = 1;
    rig.host().link.currentChannel = rig.host().link.keyboardChannel = 1;
    rig.Fill(1, "first\r\n\r\nthird\r\n");
    if (c.keyDuring) rig.keys().Key('x');
    PrintScrollback(rig.host());
    EXPECT_TRUE(EventuallyHolds([&] { return FileBytes(out) == c.printed; })) << FileBytes(out);
  }
}

TEST(PrintScrollback, APrinterThatIsNotThereIsReported) {
  ScrollbackRig rig;
  LinuxPrinter printer({"", ""});
  rig.station.platform.printer = &printer;
  rig.host().config.PrinterPort = 1;
  rig.keys().Key(kKeyEnter);  // "Retry"
  rig.keys().Key(kKeyTab);
  rig.keys().Key(kKeyEnter);  // "Quit"
  PrintScrollback(rig.host());
  EXPECT_GT(rig.Shown("PRINTER NOT READY - Select Action"), 0);
  // An empty queue shows that the question came twice: Enter for "Retry" brought it back, and Tab
  // and Enter then answered it with "Quit".
  EXPECT_EQ(rig.keys().Left(), 0u);
}

TEST(ViewEditScrollback, UpOpensTheMonitorsLinesInTheEditor) {
  ScrollbackRig rig;
  rig.Fill(rig.Monitor(), "(P1) one\r\n(P1) two\r\n");
  const std::string before = rig.Row(10);
  rig.keys().Key(kKeyEscape);
  ViewEditScrollback(rig.host(), rig.Monitor());
  const int size = ScrollbackSize(rig.Sb(rig.Monitor()));
  EXPECT_GT(
      rig.Shown("View/Edit Scrollback   F1 HELP  ESC Quit" + SignedNumber(size) + " lines max "),
      0);
  EXPECT_GT(rig.Shown("(P1) two"), 0);
  // Leaving without a change must not ask about saving, and the lines checked next must be the
  // same as before.
  EXPECT_EQ(rig.Shown("Scrollback was edited."), 0);
  EXPECT_EQ(Lines(rig.Sb(rig.Monitor())), (std::vector<std::string>{"(P1) one", "(P1) two"}));
  EXPECT_EQ(rig.Row(10), before);  // the screen is back as it was
}

TEST(ViewEditScrollback, EditedLinesGoBackAndMayBeSaved) {
  ScrollbackRig rig;
  rig.host().link.currentChannel = rig.host().link.keyboardChannel = 1;
  rig.Fill(1, "one\r\ntwo\r\n");
  // The cursor starts on the line being filled, below "two".
  rig.keys().Text("three");
  rig.keys().Key(kKeyEscape);
  rig.keys().Key(kKeyTab);  // "Yes"
  rig.keys().Key(kKeyEnter);
  rig.keys().Text("edited.txt");
  rig.keys().Key(kKeyEnter);
  ViewEditScrollback(rig.host(), 1);
  // The file ends "three" with CR LF although that line is still open in the scrollback.
  EXPECT_EQ(FileBytes(rig.Path("EDITED.TXT")), "one\r\ntwo\r\nthree\r\n");
  // The typed line is the line being filled: received text goes on after it.
  StoreText(rig.Sb(1), " more\r\n");
  EXPECT_EQ(Lines(rig.Sb(1)), (std::vector<std::string>{"one", "two", "three more"}));
}

TEST(ViewEditScrollback, TooLittleMemoryRefusesTheEditor) {
  ScrollbackRig rig;
  FixedMemory memory;
  memory.free = 24000;  // the editor needs 24000 bytes beyond the text
  rig.station.platform.memory = &memory;
  rig.Fill(rig.Monitor(), "(P1) one\r\n");
  // Answers the message about memory, the only dialog expected here.
  rig.keys().Key(kKeyEnter);
  ViewEditScrollback(rig.host(), rig.Monitor());
  EXPECT_GT(rig.Shown("Can't Edit, Out of Memory"), 0);
  // The refusal has to come before the editor draws its title.
  EXPECT_EQ(rig.Shown("View/Edit Scrollback"), 0);
}

TEST(ReplaceScrollback, EditedLinesAreCutAndKeptAsReceivedTextIs) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // what the editor gives back, in a buffer of 4 lines
    std::vector<std::string> kept;   // lines before the line being filled
    std::string filling;
  };
  const std::string long300(300, 'x');
  // The four lines include the one being filled, so at most three finished lines remain. The 300
  // characters split into 252 and 48, which with "b" and the open line fill the buffer exactly. Of
  // six lines "1" and "2" are dropped, and "6" stays open. Unused empty lines at the end do not
  // count as finished ones.
  const std::vector<Case> cases = {
      {"unchanged", {"a", "b", "", ""}, {"a", "b"}, ""},
      {"a long line is cut at 252",
       {long300, "b", "", ""},
       {long300.substr(0, 252), long300.substr(252), "b"},
       ""},
      // The last edited line is the one being filled.
      {"only the last lines are kept", {"1", "2", "3", "4", "5", "6"}, {"3", "4", "5"}, "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scrollback sb;
    ResetScrollback(sb, 4);
    // Text already stored shows that the edited lines replace the old ones: "a" and "b" must be
    // gone in the last case.
    StoreText(sb, "a\r\nb\r\n");
    ReplaceScrollback(sb, c.lines);
    std::vector<std::string> kept;
    for (int i = 1; i < sb.lineCounter; ++i)
      kept.push_back(ScrollbackLine(sb, i));
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(ScrollbackLine(sb, sb.lineCounter), c.filling);
  }
}

}  // namespace
}  // namespace vh::test
