// rigprep in a real terminal emulator, as a new operator meets it: started in an empty
// directory, every question answered, the file it wrote shown by cfgtool, then host started on
// that file against the simulated TNC and ended from its menu.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/terminal_checks.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

// What cfgtool prints for a file.
std::string CfgtoolShow(const std::string& file) {
  const std::string command = Bin("cfgtool") + " show '" + file + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    out += buffer;
  pclose(pipe);
  return out;
}

// One question: the text that shows it is up, then what the operator types and presses.
struct Answer {
  std::string shown;
  std::string typed;  // typed before the keys
  std::vector<VTermKey> keys;
};

TEST(RigprepE2e, NewOperatorSetsUpAndHostStartsWithTheFile) {
  ScratchDir dir("rigprep_e2e");
  ScopedCurrentDir cwd(dir.path());
  const std::string tnc = dir / "tnc";
  const pid_t sim = Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--tnc", tnc});
  ASSERT_GT(sim, 0);
  StoppedAtEnd stopSim{sim};
  ASSERT_TRUE(WaitForPath(tnc));

  const VTermKey enter = VTERM_KEY_ENTER, tab = VTERM_KEY_TAB, up = VTERM_KEY_UP;
  const std::vector<Answer> answers = {
      {"Welcome to VARNHOLD version 3.20 setup.", "", {enter}},
      {"Could not find VH2PLUS.CFG", "", {enter}},
      {"Is your computer set to UTC or Local time?", "", {tab, enter}},  // Local
      {"When you transmit Time send UTC or Local time?", "", {enter}},
      {"Set the TNC to UTC or Local time?", "", {enter}},
      // Typing replaces an offered number or name, and adds to an offered directory.
      {"Enter a value from -23 to 23:   0", "5", {enter}},
      {"What is your STANDARD zone?", "EST", {enter}},
      {"What is your DST zone?", "EDT", {enter}},
      {"Enter your callsign for ID exchange", "n0e2e", {enter}},
      {"Enter path where Varnhold files will be.", "station", {enter}},  // after the drive root
      {"Directory C:\\STATION does not exist.", "", {enter}},            // Create
      {"Enter the path to use for your BUFFER files.", "", {enter}},
      {"for your LOGGER file.", "qso.log", {enter}},
      {"Only two communication parameters are", "", {up, enter}},  // 9600
      {"Now select the serial port you want to", "", {enter}},     // port 1
      {"(named by VARNHOLD_COM1)", "", {enter}},
      {"Enter an integer value from 50 to 1000:100", "500", {enter}},
      {"Do you want printer output to go to LPT 1 or 2?", "", {enter}},
      {"Display how many lines on screen at once?", "", {enter}},
      {"Change the default colors of the menu bar ?", "", {enter}},
      {"How long to display information messages?", "", {enter}},
      {"Time in seconds between upload file packets", "", {enter}},
      {"Reject or Accept a binary transfer?", "", {enter}},
      {"Binary Transfer Auto Accept/Reject wait time?", "", {enter}},
      {"How many ports does your TNC have?", "", {enter}},
      {"Will this configuration file be used with a ZEV?", "", {enter}},
      {"first port?  (VHF port all units)", "", {enter}},
      {"second port? (ZEV HF, VHF Others)", "", {enter}},
      {"select ALL MODE.", "", {enter}},
      {"ASCII mode HF operations.", "", {enter}},
      {"ASCII operation. 110 baud is common.", "", {enter}},
      {"mode HF operations. 170 Hz is common.", "", {enter}},
      {"RTTY operation. 45 baud is common.", "", {enter}},
      {"Correct for early 8088 BIOS lockup bug?", "", {enter}},
      {"Filename, up to 50 chars total: VH2PLUS.CFG", "", {enter}},
  };

  PtyTerminal term;
  ASSERT_TRUE(term.Start(Bin("rigprep"), {}, {"VARNHOLD_COM1=" + tnc}));
  for (const Answer& a : answers) {
    ASSERT_TRUE(term.WaitForText(a.shown)) << a.shown << "\n" << term.Screen();
    // The device box says the simulator's port is there (its long path wraps in the box).
    if (a.shown == "(named by VARNHOLD_COM1)") {
      EXPECT_TRUE(term.WaitForText("/tnc exists.")) << term.Screen();
    }
    term.Type(a.typed);
    for (VTermKey k : a.keys)
      term.Key(k);
  }
  EXPECT_TRUE(term.WaitForText("Setup for Varnhold, Version 3.20 successful.")) << term.Screen();
  ASSERT_EQ(term.WaitExit(10000), 0) << term.Screen();

  ASSERT_EQ(std::filesystem::file_size(dir.path() / "VH2PLUS.CFG"), 504u);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "STATION"));
  const std::string shown = CfgtoolShow(dir / "VH2PLUS.CFG");
  for (const char* line :
       {"CommSpeed = 9600\n", "CommPort = 1\n", "PortAddress = 1016\n", "TimeFlags = 1\n",
        "UtcOffset = 5\n", "StandardZone = EST\n", "DaylightZone = EDT\n", "StationId = DE n0e2e\n",
        "HomeDir = C:\\STATION\\\n", "BufferDir = C:\\\n", "LoggerFile = qso.log\n",
        "ScrollbackLines = 500\n", "ScreenLines = 25\n", "TwoPorts = -1\n", "TncModel = 1\n",
        "AllModes = -1\n", "ConfigVersion = 28\n"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
  }

  // host starts with what rigprep wrote and reaches its main loop on the simulated TNC.
  PtyTerminal hostTerm;
  ASSERT_TRUE(StartHostToMainLoop(hostTerm, tnc)) << hostTerm.Screen();
  EXPECT_TRUE(hostTerm.WaitForText("EST")) << hostTerm.Screen();
  hostTerm.Char(U'x', VTERM_MOD_ALT);
  ASSERT_TRUE(hostTerm.WaitForText("Version: 3.30")) << hostTerm.Screen();
  hostTerm.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(hostTerm.WaitExit(20000), 0) << hostTerm.Screen();
}

// Run again on the file, the typed answers and the lists offer what is stored; Escape in a
// question then ends the program and leaves the file as it was.
TEST(RigprepE2e, RunAgainOffersTheStoredAnswersAndEscapeKeepsTheFile) {
  ScratchDir dir("rigprep_e2e_again");
  ScopedCurrentDir cwd(dir.path());
  ASSERT_EQ(RunToEnd({Bin("cfgtool"), "new", dir / "STATION.CFG", "UtcOffset=-1",
                      "StandardZone=CET", "StationId=DE DL1ABC", "CommSpeed=19200", "CommPort=2"}),
            0);
  const std::string before = dir.Read("STATION.CFG");

  PtyTerminal term;
  ASSERT_TRUE(term.Start(Bin("rigprep"), {"station.cfg"}));
  ASSERT_TRUE(term.WaitForText("Welcome to VARNHOLD")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("Is your computer set to UTC")) << term.Screen();
  for (int i = 0; i < 3; ++i) {
    term.Key(VTERM_KEY_ENTER);
  }
  EXPECT_TRUE(term.WaitForText("Enter a value from -23 to 23:   -1")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  EXPECT_TRUE(term.WaitForText("Enter a time zone up to 10 chrs:   CET")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("What is your DST zone?")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  EXPECT_TRUE(term.WaitForText("Your call, up to 25 chars total:   DL1ABC")) << term.Screen();
  for (int i = 0; i < 4; ++i) {
    term.Key(VTERM_KEY_ENTER);  // call, home, buffers, log file
  }
  EXPECT_TRUE(term.WaitForText(Utf8(U'\u2666') + ") 19200")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  EXPECT_TRUE(term.WaitForText(Utf8(U'\u2666') + ") Port 2")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("(VARNHOLD_COM2 is not set)")) << term.Screen();
  term.Key(VTERM_KEY_ESCAPE);  // the device box only informs
  ASSERT_TRUE(term.WaitForText("How many lines for each Scrollback Buffer?")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("LPT 1 or 2?")) << term.Screen();
  term.Key(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(term.WaitForText("Program terminated by user.")) << term.Screen();
  EXPECT_EQ(term.WaitExit(10000), 0) << term.Screen();
  EXPECT_EQ(dir.Read("STATION.CFG"), before);
}

TEST(RigprepE2e, ASignalGivesTheTerminalBackAndLeavesTheFile) {
  for (const int signal : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ScratchDir dir("rigprep_e2e_signal");
    ScopedCurrentDir cwd(dir.path());
    ASSERT_EQ(RunToEnd({Bin("cfgtool"), "new", dir / "VH2PLUS.CFG", "UtcOffset=-1"}), 0);
    const std::string before = dir.Read("VH2PLUS.CFG");
    PtyTerminal term;
    ASSERT_TRUE(term.Start(Bin("rigprep")));
    ASSERT_TRUE(term.WaitForText("Welcome to VARNHOLD")) << term.Screen();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Is your computer set to UTC")) << term.Screen();
    ASSERT_TRUE(term.AltScreen());
    ASSERT_TRUE(MouseOn(term));
    ASSERT_EQ(kill(term.Pid(), signal), 0);
    // Ended by the signal, as the shell that started it expects.
    EXPECT_EQ(term.WaitExit(10000), 128 + signal) << term.Screen();
    ExpectGivenBack(term);
    EXPECT_EQ(dir.Read("VH2PLUS.CFG"), before);
  }
}

}  // namespace
}  // namespace vh::test
