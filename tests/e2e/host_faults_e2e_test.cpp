// host in a real terminal emulator under the things that go wrong outside it: a hang-up signal
// while the terminal is still there, a file-size limit during a save, the serial device going
// away in the middle of a frame, and escape sequences inside every kind of frame from the TNC.
// Each run must end with the terminal given back as the shell needs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/terminal_checks.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Alt+X and Enter at the exit question: the run ends with 0 and the terminal given back.
void ExitAndExpectGivenBack(PtyTerminal& term) {
  term.Char(U'x', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("Version: 3.30")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(term.WaitExit(30000), 0) << term.Screen();
  ExpectGivenBack(term);
}

bool Gone(PtyTerminal& term, const std::string& text) {
  return term.WaitUntil([&] { return term.Screen().find(text) == std::string::npos; }, 30000);
}

TEST(HostFaultsE2e, HangUpSignalWithTheTerminalStillThereGivesItBack) {
  SimStation st("hup");
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(st.StartHost(term));
  ASSERT_TRUE(term.AltScreen());
  ASSERT_TRUE(MouseOn(term));
  ASSERT_EQ(kill(term.Pid(), SIGHUP), 0);
  // The exit sequence shows on the terminal that is still there.
  EXPECT_TRUE(term.WaitForText("Restoring TNC", 20000)) << term.Screen();
  EXPECT_EQ(term.WaitExit(30000), 0) << term.Screen();
  ExpectGivenBack(term);
  // The TNC was given back too: the simulator saw the quit frame.
  EXPECT_NE(Control(st.control.path, "state 1").find("mode command"), std::string::npos);
}

TEST(HostFaultsE2e, SaveUnderAFileSizeLimitFailsAndTheProgramGoesOn) {
  SimStation st("fsize");
  ASSERT_NO_FATAL_FAILURE(st.Prepare());
  const std::string config = st.dir / "VH2PLUS.CFG";
  const std::string before = FileBytes(config);
  PtyTerminal term;
  ASSERT_TRUE(term.Start("/bin/sh", {"-c", "ulimit -f 0 && exec \"$0\" VH2PLUS.CFG", Bin("host")},
                         {"VARNHOLD_COM1=" + st.tnc}));
  ASSERT_TRUE(term.WaitForText("Press any key")) << term.Screen();
  term.Char(U'x');
  ASSERT_TRUE(term.WaitForText("Command Channel", 20000)) << term.Screen();
  term.Char(U'c', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("Save Configuration")) << term.Screen();
  term.Char(U's');
  ASSERT_TRUE(term.WaitForText("Couldn't save configuration: Disk is full")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(Gone(term, "Couldn't save configuration")) << term.Screen();
  EXPECT_EQ(FileBytes(config), before);
  // Nothing half-written is left beside it.
  for (const auto& e : std::filesystem::directory_iterator(st.dir.path()))
    EXPECT_NE(e.path().filename().string().rfind(".VH2PLUS.CFG", 0), 0u) << e.path();
  // Still running: the exit sequence restores the TNC and the terminal.
  ExitAndExpectGivenBack(term);
}

TEST(HostFaultsE2e, DeviceGoneInTheMiddleOfAFrameIsReportedAndTheRunEndsCleanly) {
  SimStation st("gone");
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(st.StartHost(term));
  // The start-up's last command answered: host reads the port in its main loop.
  ASSERT_TRUE(term.WaitForText("MAXUSERS 3/3", 20000)) << term.Screen();
  // A monitored packet's opening FEND and half its text, and then the line is gone.
  ASSERT_NE(Control(st.control.path, "raw 1 \\xc0M10KB1MON>CQ <UI>:half a fra").find("OK"),
            std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(st.sim.pid, SIGKILL);
  waitpid(st.sim.pid, nullptr, 0);
  st.sim.pid = -1;
  // The notice names the device (a long path here, so the words after it wrap).
  EXPECT_TRUE(term.WaitForText("The TNC line (/tmp/gone-", 20000)) << term.Screen();
  ASSERT_TRUE(Gone(term, "The TNC line (")) << term.Screen();
  // The keyboard still works and the exit sequence does not wait for a TNC that is not there.
  ExitAndExpectGivenBack(term);
}

TEST(HostFaultsE2e, EscapeSequencesInEveryFrameTypeStayGlyphs) {
  SimStation st("escapes");
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(st.StartHost(term));
  const std::size_t writtenBefore = term.Written().size();
  // A title, leaving the alternate screen, mouse reporting off, a clear and a full reset.
  const std::string hostile = "\\x1b]0;OWNED\\x07\\x1b[?1049l\\x1b[?1000l\\x1b[2J\\x1bc";
  struct Frame {
    const char* type;
    const char* port;
    const char* stream;
  };
  const Frame frames[] = {{"C", "1", "0"}, {"D", "1", "A"}, {"M", "1", "0"}, {"S", "1", "0"},
                          {"I", "2", "0"}, {"T", "2", "0"}, {"E", "2", "0"}};
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.type);
    const std::string command = std::string("frame 1 ") + f.type + " " + f.port + " " + f.stream +
                                " " + hostile + "frame " + f.type + "\\r";
    ASSERT_NE(Control(st.control.path, command).find("OK"), std::string::npos);
  }
  // The status frame's text is shown in a box of its own, as glyphs too.
  EXPECT_TRUE(term.WaitForText("\u2190cframe S", 20000)) << term.Screen();
  // The trace frame is answered by turning the trace off; that notice is the last to go.
  EXPECT_TRUE(term.WaitForText("TRACE mode not supported", 20000)) << term.Screen();
  ASSERT_TRUE(Gone(term, "TRACE mode not supported")) << term.Screen();
  for (const char* text : {"\u2190cframe C", "\u2190cframe D", "\u2190cframe M"})
    EXPECT_NE(term.Screen().find(text), std::string::npos) << text << "\n" << term.Screen();
  EXPECT_TRUE(term.AltScreen());
  EXPECT_TRUE(MouseOn(term));
  EXPECT_EQ(term.Title(), "");
  const std::string written = term.Written().substr(writtenBefore);
  EXPECT_EQ(written.find("OWNED\a"), std::string::npos);
  EXPECT_EQ(written.find("\033c"), std::string::npos);
  EXPECT_NE(term.Row(1).find("Exit"), std::string::npos) << term.Screen();
  ExitAndExpectGivenBack(term);
}

}  // namespace
}  // namespace vh::test
