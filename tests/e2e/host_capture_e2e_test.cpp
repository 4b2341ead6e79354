// host in a real terminal emulator against the simulated TNC: the operator captures a
// connection to a file with F5, exchanges a line, closes the file with F5 and "Close it", and
// looks at the monitor's scrollback in the editor with Up.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HostCaptureE2e, F5KeepsTheConnectionInAFileAndUpShowsTheMonitorInTheEditor) {
  ScratchDir dir("host_capture_e2e");
  ScopedCurrentDir cwd(dir.path());
  const std::string tnc = dir / "tnc";
  const StoppedAtEnd sim{
      Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--tnc", tnc})};
  ASSERT_GT(sim.pid, 0);
  WaitForPath(tnc);
  ASSERT_EQ(WriteTestConfig(dir / "VH2PLUS.CFG"), 0);

  PtyTerminal term;
  ASSERT_TRUE(StartHostToMainLoop(term, tnc)) << term.Screen();
  term.Key(FunctionKey(1));
  ASSERT_TRUE(term.WaitForText("Connect: Port1")) << term.Screen();
  term.Type("echo");
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("*** CONNECTED TO ECHO", 30000)) << term.Screen();
  // The link's notice goes by itself before the operator goes on.
  ASSERT_TRUE(term.WaitForText("STATUS MESSAGE", 30000)) << term.Screen();
  ASSERT_TRUE(term.WaitUntil(
      [&] { return term.Screen().find("STATUS MESSAGE") == std::string::npos; }, 30000));

  term.Key(FunctionKey(5));
  ASSERT_TRUE(term.WaitForText("Enter a filename :")) << term.Screen();
  term.Type("cap.txt");
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitUntil(
      [&] { return term.Screen().find("Enter a filename") == std::string::npos; }, 20000));
  term.Type("into the file");
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitUntil(
      [&] {
        const std::string s = term.Screen();
        return s.find("into the file") != s.rfind("into the file");  // sent and echoed
      },
      30000))
      << term.Screen();

  term.Key(FunctionKey(5));
  ASSERT_TRUE(term.WaitForText("Do you want to close this file?")) << term.Screen();
  EXPECT_TRUE(term.WaitForText("CAP.TXT")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);  // "Close it"
  ASSERT_TRUE(term.WaitForText("File Closed")) << term.Screen();
  EXPECT_EQ(FileBytes(dir / "CAP.TXT"), "into the file\r\ninto the file\r\n\x1A");
  ASSERT_TRUE(term.WaitUntil([&] { return term.Screen().find("File Closed") == std::string::npos; },
                             30000));

  term.Key(VTERM_KEY_UP);
  ASSERT_TRUE(term.WaitForText("View/Edit Scrollback   F1 HELP  ESC Quit")) << term.Screen();
  term.Key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.WaitUntil(
      [&] { return term.Screen().find("View/Edit Scrollback") == std::string::npos; }, 20000))
      << term.Screen();
  EXPECT_TRUE(term.WaitForText("*** CONNECTED TO ECHO")) << term.Screen();

  term.Char(U'x', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("Version: 3.30")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("Exit anyway?")) << term.Screen();
  term.Key(VTERM_KEY_TAB);
  term.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(term.WaitExit(20000), 0) << term.Screen();
}

}  // namespace
}  // namespace vh::test
