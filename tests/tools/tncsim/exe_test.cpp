// The tncsim executable on real pseudo-terminals, driven by a small serial client.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string SimPath() {
  const char* dir = std::getenv("VH_BIN_DIR");
  return std::string(dir ? dir : "build/bin") + "/tncsim";
}

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// A running tncsim in its own scratch directory. An extra argument "@TNC2@" stands for the path
// of a second TNC's port in that directory.
struct SimProcess {
  std::string dir;
  std::string port;
  std::string port2;
  std::string control;
  pid_t pid = -1;

  explicit SimProcess(const std::vector<std::string>& extra) {
    char tmpl[] = "/tmp/tncsim_exe_XXXXXX";
    dir = mkdtemp(tmpl);
    port = dir + "/tnc";
    port2 = dir + "/tnc2";
    control = dir + "/ctl";
    std::vector<std::string> args = {SimPath(), "--tnc",  port,        "--control", control,
                                     "--baud",  "115200", "--air-bps", "9600"};
    for (const std::string& a : extra)
      args.push_back(a == "@TNC2@" ? port2 : a);
    pid = fork();
    if (pid == 0) {
      std::vector<char*> argv;
      for (std::string& a : args)
        argv.push_back(a.data());
      argv.push_back(nullptr);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Ready once the last port is published.
    bool two = std::find(extra.begin(), extra.end(), "@TNC2@") != extra.end();
    const std::string& last = two ? port2 : port;
    for (int64_t end = NowMs() + 5000; NowMs() < end;) {
      struct stat st {};
      if (lstat(last.c_str(), &st) == 0) return;
      usleep(10'000);
    }
  }

  ~SimProcess() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      for (int64_t end = NowMs() + 5000; NowMs() < end;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
          pid = -1;
          break;
        }
        usleep(10'000);
      }
      if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    std::filesystem::remove_all(dir);
  }
};

int OpenPort(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

void Write(int fd, const std::string& bytes) {
  size_t done = 0;
  for (int64_t end = NowMs() + 2000; done < bytes.size() && NowMs() < end;) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 50);
    }
  }
}

// Reads until `needle` has arrived (true) or `timeoutMs` has passed (false); keeps what it read.
bool ReadUntil(int fd, const std::string& needle, int timeoutMs, std::string& got) {
  int64_t end = NowMs() + timeoutMs;
  for (;;) {
    if (got.find(needle) != std::string::npos) return true;
    int64_t left = end - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) > 0) {
      char buffer[512];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
  }
}

std::string Frame(const std::string& body) {
  return "\xC0" + body + "\xC0";
}

std::string Control(const std::string& path, const std::string& command) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return "<no socket>";
  }
  Write(fd, command + "\n");
  // An answer ends with a line "OK"; a refusal is the one line "ERR <reason>".
  std::string got;
  auto answered = [&got] {
    return got.ends_with("OK\n") || (got.starts_with("ERR ") && got.ends_with("\n"));
  };
  for (int64_t end = NowMs() + 2000; !answered() && NowMs() < end;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[512];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return got;
}

TEST(TncsimExe, HelpDescribesTheCommandLine) {
  FILE* p = popen((SimPath() + " --help").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, p))
    text += buffer;
  EXPECT_EQ(pclose(p), 0);
  EXPECT_NE(text.find("Usage: tncsim --tnc PATH"), std::string::npos);
  EXPECT_NE(text.find("--start STATE"), std::string::npos);
  EXPECT_NE(text.find("--control PATH"), std::string::npos);
}

struct StartCase {
  const char* start;
  bool askCall;
};

TEST(TncsimExe, DetectionFromEachStartState) {
  const StartCase cases[] = {{"command", false},
                             {"autobaud", false},
                             {"autobaud", true},
                             {"monitoring", false},
                             {"host", false}};
  for (const StartCase& c : cases) {
    SCOPED_TRACE(std::string(c.start) + (c.askCall ? " asking the call" : ""));
    std::vector<std::string> extra = {"--start", c.start};
    if (c.askCall) extra.push_back("--ask-call");
    SimProcess sim(extra);
    int fd = OpenPort(sim.port);
    ASSERT_GE(fd, 0);
    std::string got;
    if (std::string(c.start) == "autobaud") {
      ASSERT_TRUE(ReadUntil(fd, "BAUD", 3000, got)) << got;
      Write(fd, "*");
      if (c.askCall) {
        ASSERT_TRUE(ReadUntil(fd, "YOUR CALL", 2000, got)) << got;
        Write(fd, "K1TEST\r");
      }
      ASSERT_TRUE(ReadUntil(fd, "cmd:", 2000, got)) << got;
    } else if (std::string(c.start) == "monitoring") {
      ASSERT_TRUE(ReadUntil(fd, "<UI>", 3000, got)) << got;
      Write(fd, "M OFF\r");
      ASSERT_TRUE(ReadUntil(fd, "cmd:", 2000, got)) << got;
    }
    got.clear();
    Write(fd, "\x03\r");
    Write(fd, "INT HOST\r");
    bool plain = ReadUntil(fd, " was ", 1000, got);
    EXPECT_EQ(plain, std::string(c.start) != "host") << got;
    if (!plain) {
      Write(fd, "\xC0\xC0" + Frame("C10INT HOST"));
      ASSERT_TRUE(ReadUntil(fd, "INTERFACE was HOST", 2000, got)) << got;
    }
    Write(fd, "RESET\r");
    usleep(300'000);
    ReadUntil(fd, "<drain>", 100, got);
    got.clear();
    Write(fd, "\xC0\xC0" + Frame("C10DAYTIME"));
    EXPECT_TRUE(ReadUntil(fd, Frame("C10DAYTIME  00/00/00 00:00:00\r"), 2000, got)) << got;
    close(fd);
  }
}

TEST(TncsimExe, ConnectToTheEchoStationSurvivesReopeningThePort) {
  SimProcess sim({"--start", "host", "--clock", "240101120000"});
  int fd = OpenPort(sim.port);
  ASSERT_GE(fd, 0);
  std::string got;
  Write(fd, Frame("C1AConnect ECHO"));
  ASSERT_TRUE(ReadUntil(fd, Frame("S1A*** CONNECTED to ECHO"), 3000, got)) << got;
  Write(fd, Frame("D1Aping\r"));
  ASSERT_TRUE(ReadUntil(fd, Frame("D1Aping\r"), 3000, got)) << got;

  close(fd);  // the host closing the port is no hang-up for the TNC
  fd = OpenPort(sim.port);
  ASSERT_GE(fd, 0);
  got.clear();
  Write(fd, Frame("C10DAYTIME"));
  ASSERT_TRUE(ReadUntil(fd, "DAYTIME  01/01/24 12:00:0", 2000, got)) << got;
  Write(fd, Frame("D1Apong\r"));
  EXPECT_TRUE(ReadUntil(fd, Frame("D1Apong\r"), 3000, got)) << got;

  std::string state = Control(sim.control, "state tnc1");
  EXPECT_NE(state.find("stream A connected ECHO"), std::string::npos) << state;
  EXPECT_NE(Control(sim.control, "received tnc1").find("\"Connect ECHO\""), std::string::npos);
  close(fd);
}

// True once a read of `fd` ends as it does on a vanished device: end of file or EIO.
bool HungUp(int fd, int timeoutMs) {
  for (int64_t end = NowMs() + timeoutMs; NowMs() < end;) {
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 50);
    char byte;
    ssize_t n = read(fd, &byte, 1);
    if (n == 0 || (n < 0 && errno == EIO)) return true;
  }
  return false;
}

TEST(TncsimExe, UnplugHangsUpThePortAndReplugPublishesANewOne) {
  SimProcess sim({"--start", "host"});
  int fd = OpenPort(sim.port);
  ASSERT_GE(fd, 0);
  std::string got;
  Write(fd, Frame("C1AConnect ECHO"));
  ASSERT_TRUE(ReadUntil(fd, Frame("S1A*** CONNECTED to ECHO"), 3000, got)) << got;

  ASSERT_EQ(Control(sim.control, "unplug tnc1"), "OK\n");
  EXPECT_TRUE(HungUp(fd, 2000));
  close(fd);
  struct stat st {};
  EXPECT_NE(lstat(sim.port.c_str(), &st), 0) << "the symlink is gone";
  EXPECT_LT(OpenPort(sim.port), 0);
  EXPECT_EQ(Control(sim.control, "unplug tnc1"), "ERR tnc1 is already unplugged\n");

  ASSERT_EQ(Control(sim.control, "replug tnc1 keep"), "OK\n");
  fd = OpenPort(sim.port);
  ASSERT_GE(fd, 0);
  got.clear();
  Write(fd, Frame("C1AConnect"));
  EXPECT_TRUE(ReadUntil(fd, Frame("C1ALINK STATE IS: CONNECTED to ECHO\r"), 2000, got)) << got;
  Write(fd, Frame("D1Aback\r"));
  EXPECT_TRUE(ReadUntil(fd, Frame("D1Aback\r"), 3000, got)) << got;

  ASSERT_EQ(Control(sim.control, "unplug tnc1"), "OK\n");
  EXPECT_TRUE(HungUp(fd, 2000));
  close(fd);
  ASSERT_EQ(Control(sim.control, "replug tnc1 reset"), "OK\n");
  EXPECT_EQ(Control(sim.control, "replug tnc1"), "ERR tnc1 is not unplugged\n");
  fd = OpenPort(sim.port);
  ASSERT_GE(fd, 0);
  got.clear();
  Write(fd, "\r");
  EXPECT_TRUE(ReadUntil(fd, "cmd:", 2000, got)) << got;
  EXPECT_EQ(got, "\r\ncmd:") << "command mode, nothing held";
  close(fd);
}

TEST(TncsimExe, TwoTncsHoldAPactorLinkOverTheirPseudoTerminals) {
  SimProcess sim({"--start", "host", "--call", "N0AAA", "--hf-char-ms", "10", "--tnc", "@TNC2@",
                  "--start", "host", "--call", "N0BBB", "--baud", "115200"});
  int a = OpenPort(sim.port);
  int b = OpenPort(sim.port2);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  std::string gotA;
  std::string gotB;
  Write(a, Frame("C10XMITECHO ON"));
  Write(b, Frame("C20PACTOR"));
  ASSERT_TRUE(ReadUntil(b, Frame("C20"), 2000, gotB)) << gotB;
  Write(a, Frame("X") + Frame("C20PACTOR N0BBB"));
  ASSERT_TRUE(ReadUntil(b, Frame("S20<LINKED TO N0AAA>") + Frame("I20"), 5000, gotB)) << gotB;
  ASSERT_TRUE(ReadUntil(a, Frame("S20<LINKED TO N0BBB>") + Frame("I21"), 2000, gotA)) << gotA;
  Write(a, Frame("D20hi\r") + Frame("E"));
  ASSERT_TRUE(ReadUntil(b, Frame("D20hi\r"), 2000, gotB)) << gotB;
  ASSERT_TRUE(ReadUntil(b, Frame("I21"), 2000, gotB)) << gotB;
  EXPECT_TRUE(ReadUntil(a, Frame("E20h") + Frame("E20i"), 2000, gotA)) << gotA;
  Write(b, Frame("D20ok\r") + Frame("E"));
  ASSERT_TRUE(ReadUntil(a, Frame("D20ok\r"), 2000, gotA)) << gotA;
  Write(b, Frame("D"));
  EXPECT_TRUE(ReadUntil(a, Frame("S20<TOR STANDBY>"), 2000, gotA)) << gotA;
  EXPECT_TRUE(ReadUntil(b, Frame("S20<TOR STANDBY>"), 2000, gotB)) << gotB;
  close(a);
  close(b);
}

}  // namespace
