#include "tests/e2e/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace vh::test {

std::string Bin(const std::string& name) {
  const char* dir = std::getenv("VH_BIN_DIR");
  return std::string(dir ? dir : "build/bin") + "/" + name;
}

pid_t Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

int RunToEnd(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForPath(const std::string& path) {
  for (int i = 0; i < 50; ++i) {
    if (access(path.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return access(path.c_str(), F_OK) == 0;
}

int WriteTestConfig(const std::string& file) {
  return RunToEnd({Bin("cfgtool"), "new", file, "CommPort=1", "CommSpeed=9600",
                   "StationId=DE N0E2E", "HomeDir=C:\\"});
}

bool StartHostToMainLoop(PtyTerminal& term, const std::string& tnc) {
  if (!term.Start(Bin("host"), {"VH2PLUS.CFG"}, {"VARNHOLD_COM1=" + tnc})) return false;
  if (!term.WaitForText("Press any key")) return false;
  term.Char(U'x');
  return term.WaitForText("Command Channel", 20000) && term.WaitForText("Exit", 20000);
}

void ExitFromMenu(PtyTerminal& term) {
  term.Char(U'x', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("Version: 3.30")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  if (term.WaitForText("Exit anyway?", 3000)) {
    term.Key(VTERM_KEY_TAB);
    term.Key(VTERM_KEY_ENTER);
  }
  EXPECT_EQ(term.WaitExit(20000), 0) << term.Screen();
}

void SimStation::Prepare() {
  ASSERT_GT(sim.pid, 0);
  ASSERT_TRUE(WaitForPath(tnc));
  ASSERT_EQ(WriteTestConfig(dir / "VH2PLUS.CFG"), 0);
}

void SimStation::StartHost(PtyTerminal& term) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_TRUE(StartHostToMainLoop(term, tnc)) << term.Screen();
}

StoppedAtEnd::~StoppedAtEnd() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// One control command to the simulator's socket; its answer up to "OK" or "ERR".
std::string Control(const std::string& socketPath, const std::string& command) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "no socket";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  socketPath.copy(addr.sun_path, sizeof addr.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return "no connection";
  }
  const std::string line = command + "\n";
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    close(fd);
    return "not written";
  }
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string answer;
  char buf[512];
  while (answer.find("OK") == std::string::npos && answer.find("ERR") == std::string::npos) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    answer.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return answer;
}

}  // namespace vh::test
