// Starting the programs under test: the built binaries by name, spawned with the test's
// environment, and a simulator that ends with the test even when an assertion ends it early.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {

// The path of a built program (VH_BIN_DIR, as ctest sets it, else build/bin).
std::string Bin(const std::string& name);

// Starts a program; -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& argv);

// Runs a program to its end; its exit status, -1 when it did not exit normally.
int RunToEnd(const std::vector<std::string>& argv);

// Waits up to five seconds for a path to appear (the simulator publishes its port).
bool WaitForPath(const std::string& path);

// Writes the configuration the host tests run with: port 1 at 9600 bit/s, own call N0E2E,
// home directory C:\; returns cfgtool's exit status.
int WriteTestConfig(const std::string& file);

// Starts host with VH2PLUS.CFG of the current directory on the simulator's port `tnc`, ends the
// start-up pause with a key and waits until the main loop shows the command channel and the
// menu bar. False when any step does not come.
bool StartHostToMainLoop(PtyTerminal& term, const std::string& tnc);

// Alt+X and Enter on Exit, and Tab and Enter at "Exit anyway?" when a link is still up: the run
// ends with status 0. Its failures are the test's (call it under ASSERT_NO_FATAL_FAILURE where
// the test goes on after it).
void ExitFromMenu(PtyTerminal& term);

// One control command to the simulator's socket; its answer up to "OK" or "ERR".
std::string Control(const std::string& socketPath, const std::string& command);

// Terminates and reaps a process when it goes out of scope.
struct StoppedAtEnd {
  pid_t pid;
  ~StoppedAtEnd();
};

// Removes a file (a control socket) when it goes out of scope.
struct RemovedAtEnd {
  std::string path;
  ~RemovedAtEnd() { unlink(path.c_str()); }
};

// The simulator in command mode with its control socket (in /tmp: a socket path has to be
// short) and a scratch directory holding the configuration, as the current directory.
struct SimStation {
  explicit SimStation(const char* name)
      : dir(name),
        cwd(dir.path()),
        tnc(dir / "tnc"),
        control{"/tmp/vh-" + std::string(name) + "-" + std::to_string(getpid()) + ".sock"} {
    sim.pid = Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--tnc", tnc,
                     "--control", control.path});
  }
  // One control command; its answer.
  std::string Say(const std::string& command) { return Control(control.path, command); }
  // The simulator running with its port published, and VH2PLUS.CFG written in the directory.
  // Asserts, so the test calls it under ASSERT_NO_FATAL_FAILURE.
  void Prepare();
  // Prepare, and then host started to its main loop in `term`; asserts the same way.
  void StartHost(PtyTerminal& term);
  ScratchDir dir;
  ScopedCurrentDir cwd;
  std::string tnc;
  RemovedAtEnd control;
  StoppedAtEnd sim{-1};
};

}  // namespace vh::test
