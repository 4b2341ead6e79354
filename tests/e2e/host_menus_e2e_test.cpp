// host in a real terminal emulator against the simulated TNC: a restart command ends the
// program through the save question and the saved file holds the new value; Ctrl+C typed to a
// command interpreter started from "DOS Shell" ends the interpreter, not host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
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

// host on the simulator with extra environment entries, up to its main loop.
bool StartHost(PtyTerminal& term, const std::string& tnc, const std::string& extraEnv = "") {
  std::vector<std::string> env{"VARNHOLD_COM1=" + tnc};
  if (!extraEnv.empty()) env.push_back(extraEnv);
  if (!term.Start(Bin("host"), {"VH2PLUS.CFG"}, env)) return false;
  if (!term.WaitForText("Press any key")) return false;
  term.Char(U'x');
  return term.WaitForText("Command Channel", 20000) && term.WaitForText("Exit", 20000);
}

bool Gone(PtyTerminal& term, const std::string& text, int timeoutMs = 20000) {
  return term.WaitUntil([&] { return term.Screen().find(text) == std::string::npos; }, timeoutMs);
}

TEST(HostMenusE2e, SizeScrollbackEndsThroughTheSaveQuestionAndTheFileHoldsTheNewSize) {
  ScratchDir dir("host_menus_e2e");
  ScopedCurrentDir cwd(dir.path());
  const std::string tnc = dir / "tnc";
  const StoppedAtEnd sim{
      Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--tnc", tnc})};
  ASSERT_GT(sim.pid, 0);
  WaitForPath(tnc);
  ASSERT_EQ(WriteTestConfig(dir / "VH2PLUS.CFG"), 0);

  PtyTerminal term;
  ASSERT_TRUE(StartHost(term, tnc)) << term.Screen();
  term.Char(U't', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("Size Scrollback")) << term.Screen();
  term.Char(U's');
  ASSERT_TRUE(term.WaitForText("Enter # lines:")) << term.Screen();
  for (int i = 0; i < 5; ++i)
    term.Key(VTERM_KEY_BACKSPACE);
  term.Type("4999");
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("The program must be restarted")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);  // YES
  ASSERT_TRUE(term.WaitForText("Do you want to save it now?", 30000)) << term.Screen();
  term.Key(VTERM_KEY_ENTER);  // Save
  EXPECT_EQ(term.WaitExit(30000), 0) << term.Screen();

  const std::string saved = FileBytes(dir / "VH2PLUS.CFG");
  ASSERT_EQ(saved.size(), 504u);
  const int lines = static_cast<std::uint8_t>(saved[375]) | static_cast<std::uint8_t>(saved[376])
                                                                << 8;
  EXPECT_EQ(lines, 4999);
}

TEST(HostMenusE2e, CtrlCInTheShellEndsTheShellAndHostGoesOn) {
  ScratchDir dir("host_menus_e2e");
  ScopedCurrentDir cwd(dir.path());
  const std::string tnc = dir / "tnc";
  const StoppedAtEnd sim{
      Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--tnc", tnc})};
  ASSERT_GT(sim.pid, 0);
  WaitForPath(tnc);
  ASSERT_EQ(WriteTestConfig(dir / "VH2PLUS.CFG"), 0);
  // An interpreter without job control, so Ctrl+C reaches host's process group too.
  dir.Write("interpreter", "#!/bin/sh\necho INTERPRETER RUNNING\nexec sleep 60\n");
  const std::string script = dir / "interpreter";
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);

  PtyTerminal term;
  ASSERT_TRUE(StartHost(term, tnc, "SHELL=" + script)) << term.Screen();
  term.Char(U'c', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("DOS Shell")) << term.Screen();
  term.Char(U'd');
  ASSERT_TRUE(term.WaitForText("INTERPRETER RUNNING")) << term.Screen();
  EXPECT_TRUE(term.WaitForText("WARNING! Varnhold is FROZEN while you are in here."))
      << term.Screen();
  EXPECT_TRUE(term.WaitForText("Type EXIT to return to the program...")) << term.Screen();
  term.Char(U'c', VTERM_MOD_CTRL);
  // Back: the screen drawn again whole, and host still answers the keyboard.
  ASSERT_TRUE(term.WaitForText("Command Channel", 20000)) << term.Screen();
  ASSERT_TRUE(Gone(term, "INTERPRETER RUNNING")) << term.Screen();
  // The mouse is reported again too: a click on the bar's last title opens its menu.
  const std::size_t exitTitle = term.Row(1).rfind("Exit");
  ASSERT_NE(exitTitle, std::string::npos) << term.Screen();
  term.Click(1, static_cast<int>(exitTitle) + 2);
  ASSERT_TRUE(term.WaitForText("Version: 3.30")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(term.WaitExit(30000), 0) << term.Screen();
}

}  // namespace
}  // namespace vh::test
