// Starting the programs under test: the built binaries by name, spawned with the test's
// environment, and a simulator that ends with the test even when an assertion ends it early.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vh::test {

// The path of a built program (VH_BIN_DIR, as ctest sets it, else build/bin).
std::string Bin(const std::string& name);

// Starts a program; -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& argv);

// Runs a program to its end; its exit status, -1 when it did not exit normally.
int RunToEnd(const std::vector<std::string>& argv);

// Terminates and reaps a process when it goes out of scope.
struct StoppedAtEnd {
  pid_t pid;
  ~StoppedAtEnd();
};

}  // namespace vh::test
