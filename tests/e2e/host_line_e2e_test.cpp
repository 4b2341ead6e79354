// host in a real terminal emulator against the simulated TNC whose serial line is pulled and
// put back (tncsim's unplug and replug: the pseudo-terminal closed and a new one published at
// the same path): while idle, while connected (the link survives and text flows again), and
// after a power cycle (host mode entered again, HOSTBEG.TXT sent, the link reported lost).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

// Status line 1 (the row that starts "Channel:" or "Command Channel"), columns 75 to 78.
std::string FlowField(PtyTerminal& term) {
  for (int row = 1; row <= 25; ++row) {
    const std::string line = term.Row(row);
    if (line.starts_with("Channel:") || line.starts_with("Command Channel")) {
      return line.size() >= 78 ? line.substr(74, 4) : std::string();
    }
  }
  return {};
}

// Connects Channel 1 to ECHO with F1 and lets the link's notice pass.
bool ConnectToEcho(PtyTerminal& term) {
  term.Key(FunctionKey(1));
  if (!term.WaitForText("Connect: Port1")) return false;
  term.Type("echo");
  term.Key(VTERM_KEY_ENTER);
  return term.WaitForText("*** CONNECTED TO ECHO", 30000) &&
         term.WaitForText("STATUS MESSAGE", 30000) &&
         term.WaitUntil([&] { return term.Screen().find("STATUS MESSAGE") == std::string::npos; },
                        30000);
}

TEST(HostLineE2e, AReplugWhileConnectedKeepsTheLinkAndTextFlowsAgain) {
  SimStation st("line-keep");
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(st.StartHost(term));
  ASSERT_TRUE(ConnectToEcho(term)) << term.Screen();

  ASSERT_EQ(st.Say("unplug tnc1"), "OK\n");
  ASSERT_TRUE(term.WaitForText("is lost", 10000)) << term.Screen();
  ASSERT_TRUE(term.WaitUntil([&] { return FlowField(term) == "LOST"; }, 10000)) << term.Screen();
  term.Type("while it was away");
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("The TNC line is lost: nothing", 10000)) << term.Screen();

  ASSERT_EQ(st.Say("replug tnc1 keep"), "OK\n");
  ASSERT_TRUE(term.WaitForText("The TNC line is back after", 20000)) << term.Screen();
  EXPECT_TRUE(term.WaitForText("survived", 10000)) << term.Screen();
  EXPECT_TRUE(term.WaitUntil([&] { return FlowField(term) != "LOST"; }, 10000)) << term.Screen();
  ASSERT_TRUE(term.WaitUntil(
      [&] { return term.Screen().find("The TNC line is back") == std::string::npos; }, 30000));
  // The line typed while the TNC was away is still there; now it goes, and ECHO answers it.
  term.Key(VTERM_KEY_ENTER);
  EXPECT_TRUE(term.WaitUntil(
      [&] {
        const std::string s = term.Screen();
        const std::size_t first = s.find("while it was away");
        return first != std::string::npos && s.find("while it was away", first + 1) != s.npos;
      },
      30000))
      << term.Screen();
  ExitFromMenu(term);
}

TEST(HostLineE2e, AReplugWhileIdleAndAPowerCycleAreEachTakenUp) {
  SimStation st("line-cycle");
  ASSERT_NO_FATAL_FAILURE(st.Prepare());
  std::ofstream(st.dir / "HOSTBEG.TXT") << "BEACON EVERY 0\r\n";
  PtyTerminal term;
  ASSERT_TRUE(StartHostToMainLoop(term, st.tnc)) << term.Screen();

  // Idle: out and back with its state.
  ASSERT_EQ(st.Say("unplug tnc1"), "OK\n");
  ASSERT_TRUE(term.WaitUntil([&] { return FlowField(term) == "LOST"; }, 10000)) << term.Screen();
  ASSERT_EQ(st.Say("replug tnc1 keep"), "OK\n");
  ASSERT_TRUE(term.WaitForText("kept host mode", 20000)) << term.Screen();
  ASSERT_TRUE(term.WaitUntil(
      [&] { return term.Screen().find("kept host mode") == std::string::npos; }, 30000));

  // Connected, and then switched off and on while away: every link is lost.
  ASSERT_TRUE(ConnectToEcho(term)) << term.Screen();
  ASSERT_EQ(st.Say("unplug tnc1"), "OK\n");
  ASSERT_TRUE(term.WaitUntil([&] { return FlowField(term) == "LOST"; }, 10000)) << term.Screen();
  ASSERT_EQ(st.Say("replug tnc1 reset"), "OK\n");
  ASSERT_TRUE(term.WaitForText("The TNC had lost its state", 60000)) << term.Screen();
  EXPECT_NE(st.Say("state tnc1").find("mode host"), std::string::npos) << st.Say("state tnc1");
  // HOSTBEG.TXT's line reaches the TNC at the line's pace, after the notice came up.
  std::string received;
  EXPECT_TRUE(term.WaitUntil(
      [&] {
        received = st.Say("received tnc1 60");
        return received.find("BEACON EVERY 0") != std::string::npos;
      },
      10000))
      << received;
  EXPECT_TRUE(term.WaitForText("was lost with the TNC line", 10000)) << term.Screen();
  ASSERT_TRUE(term.WaitUntil(
      [&] { return term.Screen().find("lost its state") == std::string::npos; }, 30000));
  ExitFromMenu(term);
}

}  // namespace
}  // namespace vh::test
