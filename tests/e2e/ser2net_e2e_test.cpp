// A TNC on the network: the real ser2net serves the simulated TNC's pseudo-terminal on two
// loopback ports, one raw TCP and one telnet with RFC 2217. host reaches the TNC through each,
// connects to the echo station and exchanges a line; a ser2net that goes away while connected
// is a lost line, reported, with the program waiting for it and not spinning, and once ser2net
// is back the program connects again by itself and the link carries text again. Below that,
// every byte value crosses ser2net both ways, so 255 is doubled and undoubled where it must be.
// Skipped only when ser2net is not installed (scripts/setup installs it).
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/serial/tcp_serial.h"
#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/free_port.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

std::string Ser2netPath() {
  for (const char* p : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net"}) {
    if (access(p, X_OK) == 0) return p;
  }
  return "";
}

// Whether something listens on the loopback port, tried for up to five seconds. Found by
// failing to bind it, not by connecting: a connection would make ser2net open the far port,
// and it would still be closing it when the test connects.
bool Listening(int port) {
  for (int i = 0; i < 50; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
    close(fd);
    if (taken) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// ser2net in the foreground with a raw and a telnet accepter in front of `device`.
class Ser2net {
 public:
  Ser2net(const ScratchDir& dir, const std::string& device)
      : raw_(FreePort()), telnet_(FreePort()) {
    std::ostringstream cfg;
    for (const auto& [accepter, port] :
         {std::pair{"tcp", raw_}, std::pair{"telnet(rfc2217),tcp", telnet_}}) {
      cfg << "connection: &p" << port << "\n"
          << "  accepter: " << accepter << ",127.0.0.1," << port << "\n"
          << "  connector: serialdev," << device << ",9600n81,local\n"
          << "  options:\n    kickolduser: true\n";
    }
    dir.Write("ser2net.yaml", cfg.str());
    config_ = dir / "ser2net.yaml";
    pidFile_ = dir / "s2n.pid";
    Start();
  }
  // Starts it (again) on the same ports.
  void Start() {
    if (pid_ <= 0) pid_ = Spawn({Ser2netPath(), "-n", "-u", "-c", config_, "-P", pidFile_});
  }
  ~Ser2net() { Stop(); }
  bool Ready() const { return pid_ > 0 && Listening(raw_) && Listening(telnet_); }
  // Ends ser2net and reaps it, once.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::string Name(const std::string& scheme) const {
    return scheme + ":127.0.0.1:" + std::to_string(scheme == "tcp" ? raw_ : telnet_);
  }

 private:
  std::string config_, pidFile_;
  int raw_, telnet_;
  pid_t pid_ = -1;
};

// The child of this test process that runs `comm` (host under the terminal), -1 if none.
pid_t ChildNamed(const std::string& comm) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  pid_t found = -1;
  while (dirent* e = readdir(proc)) {
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string pid, name, state;
    pid_t ppid = 0;
    if (!(in >> pid >> name >> state >> ppid)) continue;
    if (ppid == getpid() && name == "(" + comm + ")") found = std::stoi(pid);
  }
  closedir(proc);
  return found;
}

// CPU time used by a process so far, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

class Ser2netE2e : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (Ser2netPath().empty()) GTEST_SKIP() << "ser2net is not installed (scripts/setup)";
  }
};

TEST_P(Ser2netE2e, HostWorksTheTncThroughSer2netThroughItsRestart) {
  ScratchDir dir(std::string("ser2net_e2e_") + GetParam());
  ScopedCurrentDir cwd(dir.path());
  const std::string tnc = dir / "tnc";
  const StoppedAtEnd sim{
      Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--tnc", tnc})};
  ASSERT_GT(sim.pid, 0);
  ASSERT_TRUE(WaitForPath(tnc));
  Ser2net server(dir, tnc);
  ASSERT_TRUE(server.Ready()) << "ser2net did not start listening";
  ASSERT_EQ(WriteTestConfig(dir / "VH2PLUS.CFG"), 0);

  PtyTerminal term;
  // Start-up finds the TNC in its command mode behind ser2net and puts it into host mode.
  ASSERT_TRUE(StartHostToMainLoop(term, server.Name(GetParam()))) << term.Screen();
  term.Key(FunctionKey(1));
  ASSERT_TRUE(term.WaitForText("Connect: Port1")) << term.Screen();
  term.Type("echo");
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("*** CONNECTED TO ECHO", 30000)) << term.Screen();
  ASSERT_TRUE(term.WaitUntil(
      [&] { return term.Screen().find("STATUS MESSAGE") == std::string::npos; }, 30000));
  term.Type("through the network");
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitUntil(
      [&] {
        const std::string s = term.Screen();
        return s.find("through the network") != s.rfind("through the network");  // echoed
      },
      30000))
      << term.Screen();

  server.Stop();
  ASSERT_TRUE(term.WaitForText("is lost", 10000)) << term.Screen();
  EXPECT_TRUE(term.WaitForText(server.Name(GetParam()))) << term.Screen();
  // Once the notice has gone, the program waits instead of spinning on the dead connection:
  // over two seconds it uses a small part of one.
  ASSERT_TRUE(
      term.WaitUntil([&] { return term.Screen().find("is lost") == std::string::npos; }, 30000));
  const pid_t host = ChildNamed("host");
  ASSERT_GT(host, 0);
  const long before = CpuTicks(host);
  term.WaitUntil([] { return false; }, 2000);
  EXPECT_LT(CpuTicks(host) - before, sysconf(_SC_CLK_TCK)) << "host spins after the loss";

  // ser2net comes back: host connects again by itself, the TNC kept its state, the link is
  // still up and carries text.
  server.Start();
  ASSERT_TRUE(term.WaitForText("The TNC line is back after", 20000)) << term.Screen();
  EXPECT_TRUE(term.WaitForText("survived", 10000)) << term.Screen();
  ASSERT_TRUE(term.WaitUntil(
      [&] { return term.Screen().find("The TNC line is back") == std::string::npos; }, 30000));
  term.Type("after the restart");
  term.Key(VTERM_KEY_ENTER);
  EXPECT_TRUE(term.WaitUntil(
      [&] {
        const std::string s = term.Screen();
        return s.find("after the restart") != s.rfind("after the restart");  // echoed
      },
      30000))
      << term.Screen();

  // The user interface still works: Exit from the menu ends the program.
  ExitFromMenu(term);
}

INSTANTIATE_TEST_SUITE_P(BothForms, Ser2netE2e, ::testing::Values("tcp", "rfc2217"),
                         [](const auto& info) { return std::string(info.param); });

// Reads from the device until `n` bytes came or two seconds passed.
std::string DeviceRead(TcpSerialDevice& dev, std::size_t n) {
  std::string got;
  for (int i = 0; i < 200 && got.size() < n; ++i) {
    pollfd p{dev.Fd(), POLLIN, 0};
    poll(&p, 1, 10);
    char buf[512];
    const long k = dev.Read(buf, sizeof buf);
    if (k < 0) break;
    got.append(buf, static_cast<std::size_t>(k));
  }
  return got;
}

TEST_P(Ser2netE2e, EveryByteValueCrossesSer2netBothWays) {
  ScratchDir dir(std::string("ser2net_bytes_") + GetParam());
  PtyPair pty;  // the test is the TNC on the far port
  Ser2net server(dir, pty.devicePath());
  ASSERT_TRUE(server.Ready()) << "ser2net did not start listening";
  LinuxClock clock;
  Platform platform;
  platform.clock = &clock;
  TcpSerialDevice dev(platform);
  std::string error;
  ASSERT_TRUE(dev.OpenName(server.Name(GetParam()), error)) << error;
  ASSERT_TRUE(dev.SetLine(SerialLine{.baud = 9600, .ctsHandshake = true}));

  std::string every;
  for (int b = 0; b < 256; ++b)
    every += static_cast<char>(b);
  const std::string sent = every + std::string(8, '\xFF') + every;
  ASSERT_EQ(dev.Write(sent.data(), sent.size()), static_cast<long>(sent.size()))
      << dev.LastErrorText();
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (got.size() < sent.size() && std::chrono::steady_clock::now() < end) {
    // Until ser2net has opened the far port, reading the controlling side fails at once.
    const std::string more = pty.ReadAvailable(50);
    if (more.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    got += more;
  }
  EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes";

  pty.WriteAll(sent);
  const std::string back = DeviceRead(dev, sent.size());
  EXPECT_TRUE(back == sent) << back.size() << " of " << sent.size() << " bytes";
  if (std::string(GetParam()) == "rfc2217") {
    // The far port is a pseudo-terminal: its modem lines read as none, CTS as set.
    EXPECT_EQ(dev.ModemStatus() & kModemCts, kModemCts);
  }
}

}  // namespace
}  // namespace vh::test
