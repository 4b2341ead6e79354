// host serving the TNC over the AGW protocol to a real client: `aclients` from Debian's direwolf
// package asks for raw frames and prints every packet it is given, decoded from its AX.25 bytes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/free_port.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

constexpr const char* kAclients = "/usr/bin/aclients";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits up to `ms` for `text` in the file.
bool WaitForFileText(const std::string& path, const std::string& text, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (FileText(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(HostAgwE2e, ARealClientGetsMonitoredPacketsAsRawFrames) {
  if (access(kAclients, X_OK) != 0) GTEST_SKIP() << kAclients << " missing (package direwolf)";
  ScratchDir dir("agw_e2e");
  ScopedCurrentDir cwd(dir.path());
  const std::string tnc = dir / "tnc";
  const std::string control = dir / "ctl";
  StoppedAtEnd sim{Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--call", "N0E2E",
                          "--tnc", tnc, "--control", control})};
  ASSERT_GT(sim.pid, 0);
  ASSERT_TRUE(WaitForPath(tnc));
  ASSERT_EQ(WriteTestConfig(dir / "VH2PLUS.CFG"), 0);
  const int port = FreePort();
  PtyTerminal term;
  ASSERT_TRUE(term.Start(Bin("host"), {},
                         {"VARNHOLD_COM1=" + tnc, "VARNHOLD_AGW=" + std::to_string(port)}));
  ASSERT_TRUE(term.WaitForText("Press any key")) << term.Screen();
  term.Char(U'x');
  ASSERT_TRUE(term.WaitForText("Command Channel", 20000)) << term.Screen();
  // No client yet: "A0" at the end of status line 2.
  ASSERT_TRUE(term.WaitUntil([&] { return term.Row(23).substr(76, 2) == "A0"; })) << term.Screen();

  const std::string out = dir / "aclients.txt";
  StoppedAtEnd client{Spawn({"/bin/sh", "-c",
                             "exec stdbuf -oL " + std::string(kAclients) + " " +
                                 std::to_string(port) + "=host >'" + out + "' 2>&1"})};
  ASSERT_GT(client.pid, 0);
  ASSERT_TRUE(WaitForFileText(out, "connected", 10000)) << FileText(out);
  EXPECT_TRUE(term.WaitUntil([&] { return term.Row(23).substr(76, 2) == "A1"; })) << term.Screen();

  // A packet heard through a digipeater reaches the client with its path and heard mark.
  EXPECT_NE(Control(control, "heard tnc1 KB1MON>APRS,WIDE1-1* hello from the air").find("OK"),
            std::string::npos);
  EXPECT_TRUE(WaitForFileText(out, "KB1MON>APRS,WIDE1-1*:hello from the air", 10000))
      << FileText(out);
  // And on the operator's monitor as ever.
  EXPECT_TRUE(term.WaitForText("KB1MON>APRS,WIDE1-1*")) << term.Screen();
}

}  // namespace
}  // namespace vh::test
