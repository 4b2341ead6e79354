// Two hosts in real terminal emulators, each on its own simulated TNC: what a test of the two
// needs to keep both running and to read them.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "tests/e2e/pty_terminal.h"

namespace vh::test {

// One station: its directory (configuration), its TNC's port and its terminal.
struct Station {
  std::string call;
  std::string dir;
  std::string tnc;
  PtyTerminal term;
};

// Keeps both terminals read while waiting, so neither host stalls on a full terminal.
inline bool WaitBoth(Station& a, Station& b, const std::function<bool()>& done,
                     int timeoutMs = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    a.term.Pump(10);
    b.term.Pump(10);
  }
  return true;
}

inline bool Shows(Station& s, const std::string& text) {
  return s.term.Screen().find(text) != std::string::npos;
}

}  // namespace vh::test
