// host serving the TNC over the AGW protocol to real clients from Debian's direwolf package:
// `aclients` asks for raw frames and prints every packet it is given, decoded from its AX.25
// bytes; `appserver` registers the TNC's call and serves the stations that connect in.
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
constexpr const char* kAppserver = "/usr/bin/appserver";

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

// The simulated TNC and host on it with the AGW server on a free port, in the main loop.
struct AgwStation {
  ScratchDir dir{"agw_e2e"};
  ScopedCurrentDir cwd{dir.path()};
  std::string tnc = dir / "tnc";
  std::string control = dir / "ctl";
  StoppedAtEnd sim{Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--call", "N0E2E",
                          "--tnc", tnc, "--control", control})};
  int port = FreePort();
  PtyTerminal term;

  // False when a step does not come; the caller asserts it.
  bool Start() {
    if (sim.pid <= 0 || !WaitForPath(tnc) || WriteTestConfig(dir / "VH2PLUS.CFG") != 0) {
      return false;
    }
    return term.Start(Bin("host"), {},
                      {"VARNHOLD_COM1=" + tnc, "VARNHOLD_AGW=" + std::to_string(port)}) &&
           term.WaitForText("Press any key") && (term.Char(U'x'), true) &&
           term.WaitForText("Command Channel", 20000) &&
           // The server listens once "A0" shows.
           term.WaitUntil([this] { return Clients() == "A0"; });
  }
  // A client program from the direwolf package, its output kept in a file.
  pid_t Client(const std::string& command, const std::string& out) {
    return Spawn({"/bin/sh", "-c", "exec stdbuf -oL " + command + " >'" + out + "' 2>&1"});
  }
  std::string Clients() { return term.Row(23).substr(76, 2); }
};

TEST(HostAgwE2e, ARealClientGetsMonitoredPacketsAsRawFrames) {
  if (access(kAclients, X_OK) != 0) GTEST_SKIP() << kAclients << " missing (package direwolf)";
  AgwStation st;
  ASSERT_TRUE(st.Start()) << st.term.Screen();
  const std::string out = st.dir / "aclients.txt";
  StoppedAtEnd client{
      st.Client(std::string(kAclients) + " " + std::to_string(st.port) + "=host", out)};
  ASSERT_GT(client.pid, 0);
  ASSERT_TRUE(WaitForFileText(out, "connected", 10000)) << FileText(out);
  EXPECT_TRUE(st.term.WaitUntil([&] { return st.Clients() == "A1"; })) << st.term.Screen();

  // A packet heard through a digipeater reaches the client with its path and heard mark.
  EXPECT_NE(Control(st.control, "heard tnc1 KB1MON>APRS,WIDE1-1* hello from the air").find("OK"),
            std::string::npos);
  EXPECT_TRUE(WaitForFileText(out, "KB1MON>APRS,WIDE1-1*:hello from the air", 10000))
      << FileText(out);
  // And on the operator's monitor as ever.
  EXPECT_TRUE(st.term.WaitForText("KB1MON>APRS,WIDE1-1*")) << st.term.Screen();
}

TEST(HostAgwE2e, ANodeProgramServesAStationThatConnectsIn) {
  if (access(kAppserver, X_OK) != 0) GTEST_SKIP() << kAppserver << " missing (package direwolf)";
  AgwStation st;
  ASSERT_TRUE(st.Start()) << st.term.Screen();
  const std::string out = st.dir / "appserver.txt";
  // It registers the TNC's own call, and with it takes the stations that connect in.
  StoppedAtEnd server{
      st.Client(std::string(kAppserver) + " -p " + std::to_string(st.port) + " N0E2E", out)};
  ASSERT_GT(server.pid, 0);
  ASSERT_TRUE(st.term.WaitUntil([&] { return st.Clients() == "A1"; }))
      << st.term.Screen() << FileText(out);
  ASSERT_TRUE(WaitForFileText(out, "radio channel", 10000)) << FileText(out);

  EXPECT_NE(Control(st.control, "incoming tnc1 K1ABC quiet").find("OK"), std::string::npos);
  EXPECT_TRUE(WaitForFileText(out, "*** CONNECTED To Station K1ABC", 10000)) << FileText(out);
  const auto heard = [&] { return Control(st.control, "received-by K1ABC"); };
  std::string got;
  for (int i = 0; i < 100 && got.find("Welcome") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    got = heard();
  }
  EXPECT_NE(got.find("Welcome"), std::string::npos) << got;
  EXPECT_NE(Control(st.control, "say K1ABC who\\r").find("OK"), std::string::npos);
  for (int i = 0; i < 100 && got.find("K1ABC") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    got = heard();
  }
  // The answer to "who" lists the session of the station itself.
  EXPECT_NE(got.find("K1ABC"), std::string::npos) << got;
  // No box on the terminal for the client's link.
  EXPECT_EQ(st.term.Screen().find("STATUS MESSAGE"), std::string::npos) << st.term.Screen();
}

}  // namespace
}  // namespace vh::test
