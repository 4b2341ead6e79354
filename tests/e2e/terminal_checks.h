// Checks of the terminal a full-screen program leaves behind, read from what it wrote to its
// pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/pty_terminal.h"

namespace vh::test {

// Whether the last of `on` in what the program wrote comes after the last `off`.
inline bool ModeOn(const PtyTerminal& term, const char* on, const char* off) {
  const std::string& out = term.Written();
  const std::size_t lastOn = out.rfind(on);
  const std::size_t lastOff = out.rfind(off);
  return lastOn != std::string::npos && (lastOff == std::string::npos || lastOff < lastOn);
}

// Mouse reporting as curses asks for it: "ESC [ ? 1006 ; 1000 h" and "... l".
inline bool MouseOn(const PtyTerminal& term) {
  return ModeOn(term, "\033[?1006;1000h", "\033[?1006;1000l");
}

// The terminal as the shell needs it after the program: the normal screen, no mouse reports,
// keypad transmit mode off (rmkx after the last smkx), canonical input with echo.
inline void ExpectGivenBack(const PtyTerminal& term) {
  EXPECT_FALSE(term.AltScreen());
  EXPECT_FALSE(MouseOn(term));
  EXPECT_FALSE(ModeOn(term, "\033[?1h", "\033[?1l")) << "keypad transmit mode";
  EXPECT_TRUE(term.LineCooked());
}

}  // namespace vh::test
