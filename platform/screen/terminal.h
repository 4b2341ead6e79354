// The terminal session: ncurses started on a terminal in the mode the program needs (raw keys,
// no echo, keypad decoding, a short escape delay, mouse presses, colour pairs) and restored on
// every way out. Both the renderer and the keyboard work on one session.
#pragma once

#include <cstdio>

#include "platform/screen/colour_map.h"

struct screen;  // ncurses' SCREEN, kept out of this header so its macros stay out of ours

namespace vh {

struct TerminalSession {
  ::screen* term = nullptr;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  bool active = false;     // in curses mode (not restored, not suspended)
  bool utf8 = false;       // the locale can show the code page's glyphs
  bool xtermKeys = false;  // asked the terminal to send Alt as an Esc prefix
  ColourDepth depth = ColourDepth::kNone;
  bool resized = false;  // the keyboard saw a resize; the renderer redraws everything
};

// Starts ncurses on `out`/`in` for terminal type `termType` (nullptr: $TERM). Returns false
// when the terminal cannot be used.
bool OpenTerminal(TerminalSession& session, std::FILE* out = stdout, std::FILE* in = stdin,
                  const char* termType = nullptr);

// Whether the terminal itself says it is gone: its device hung up (poll reports it, or asking
// for its settings fails with EIO). A hang-up signal alone does not tell: `kill -HUP` leaves
// the terminal there, and it must then be given back like on any other way out.
bool TerminalGone(const TerminalSession& session);

// Gives the terminal back as it was found, unless it is gone (then nothing is written to it).
// Safe to call more than once and after a failure.
void RestoreTerminal(TerminalSession& session);

// Leaves curses mode for a shell and comes back to it, with the whole screen redrawn.
void SuspendTerminal(TerminalSession& session);
void ResumeTerminal(TerminalSession& session);

// Restores the terminal when it goes out of scope, also when an exception passes.
class TerminalGuard {
 public:
  explicit TerminalGuard(TerminalSession& session) : session_(session) {}
  ~TerminalGuard() { RestoreTerminal(session_); }
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

 private:
  TerminalSession& session_;
};

}  // namespace vh
