// host in a real terminal emulator against the simulated TNC: the operator connects to the
// echo station with F1, sees the connection on the status line, exchanges a line with it,
// disconnects with F3 and "OK", and the Channel is free again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Whether the status line of a connection Channel (the row starting "Channel:") shows `text`.
bool StatusLineShows(PtyTerminal& term, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    const std::string line = term.Row(row);
    if (line.starts_with("Channel:") && line.find(text) != std::string::npos) return true;
  }
  return false;
}

// The link's status notice closes on the first key, which it uses up: typing waits until it
// has gone by itself.
bool StatusNoticeCameAndWent(PtyTerminal& term) {
  return term.WaitForText("STATUS MESSAGE", 30000) &&
         term.WaitUntil([&] { return term.Screen().find("STATUS MESSAGE") == std::string::npos; },
                        30000);
}

TEST(HostKeysE2e, ConnectTalkAndDisconnectFromTheKeyboard) {
  ScratchDir dir("host_keys_e2e");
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
  term.Type("echo");  // upper-cased by the box's command
  term.Key(VTERM_KEY_ENTER);
  // The status line of the Channel shows the connection.
  ASSERT_TRUE(term.WaitUntil([&] { return StatusLineShows(term, "*** CONNECTED TO ECHO"); }, 30000))
      << term.Screen();

  ASSERT_TRUE(StatusNoticeCameAndWent(term)) << term.Screen();
  term.Type("hello from the keys test");
  term.Key(VTERM_KEY_ENTER);
  // Once in the transmit window as sent, once in the receive window as echoed.
  EXPECT_TRUE(term.WaitUntil(
      [&] { return Occurrences(term.Screen(), "hello from the keys test") >= 2; }, 30000))
      << term.Screen();

  term.Key(FunctionKey(3));
  ASSERT_TRUE(term.WaitForText("Disconnecting -")) << term.Screen();
  ASSERT_TRUE(term.WaitForText("Don't")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);  // "OK"
  EXPECT_TRUE(term.WaitUntil(
      [&] { return StatusLineShows(term, "Disconnected - Send UNPROTO Port 1"); }, 30000))
      << term.Screen();

  ASSERT_TRUE(StatusNoticeCameAndWent(term)) << term.Screen();
  term.Char(U'x', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("Version: 3.30")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(term.WaitExit(20000), 0) << term.Screen();
}

}  // namespace
}  // namespace vh::test
