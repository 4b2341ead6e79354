// A pseudo-terminal for tests of the serial code: the test holds the controlling side (the
// TNC's end) and hands the device path to the code under test.
#pragma once

#include <string>

namespace vh::test {

class PtyPair {
 public:
  PtyPair();  // fails the current test (and leaves master() at -1) when no pty is available
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int master() const { return master_; }
  const std::string& devicePath() const { return path_; }

  // Writes all bytes to the device side, waiting while the pty is full.
  void WriteAll(const std::string& bytes);
  // Reads what is there within `ms` milliseconds of quiet.
  std::string ReadAvailable(int ms = 50);
  void CloseMaster();

 private:
  int master_ = -1;
  std::string path_;
};

}  // namespace vh::test
