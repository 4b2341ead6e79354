// host in a real terminal emulator against the simulated TNC on a pseudo-terminal: from the
// TNC's command mode to the main loop, a command typed to the TNC, an incoming connection,
// and Exit from the menu with status 0 and the TNC back in its command mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

TEST(HostE2e, FromCommandModeThroughTheMainLoopToExit) {
  ScratchDir dir("host_e2e");
  ScopedCurrentDir cwd(dir.path());
  dir.Write("scenario.txt", "14 incoming tnc1 ECHO\n+1 say ECHO Hello from the echo station\\r\n");
  const std::string tnc = dir / "tnc";
  const pid_t sim = Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--tnc", tnc,
                           "--scenario", dir / "scenario.txt", "--trace", dir / "trace.txt"});
  ASSERT_GT(sim, 0);
  WaitForPath(tnc);
  ASSERT_EQ(WriteTestConfig(dir / "VH2PLUS.CFG"), 0);

  PtyTerminal term;
  ASSERT_TRUE(StartHostToMainLoop(term, tnc)) << term.Screen();

  for (char c : std::string("MYCALL"))
    term.Char(static_cast<char32_t>(c));
  term.Key(VTERM_KEY_ENTER);
  EXPECT_TRUE(term.WaitForText("MYCALL N0CALL", 10000)) << term.Screen();

  // The connection lands on Channel 1 while the command channel is shown.
  EXPECT_TRUE(term.WaitForText("Data: 1", 30000)) << term.Screen();

  // The echo station is still connected: the exit asks first.
  ASSERT_NO_FATAL_FAILURE(ExitFromMenu(term));

  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
  std::ifstream in(dir / "trace.txt");
  std::stringstream all;
  all << in.rdbuf();
  const std::string trace = all.str();
  const std::size_t quit = trace.find("<- Q");
  ASSERT_NE(quit, std::string::npos) << trace.substr(trace.size() > 2000 ? trace.size() - 2000 : 0);
  EXPECT_NE(trace.find("cmd:", quit), std::string::npos);
}

}  // namespace
}  // namespace vh::test
