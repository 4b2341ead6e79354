#include "tests/e2e/processes.h"

#include <signal.h>
#include <spawn.h>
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

StoppedAtEnd::~StoppedAtEnd() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace vh::test
