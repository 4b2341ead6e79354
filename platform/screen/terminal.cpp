#include "platform/screen/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <termios.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace vh {

namespace {

// xterm: save the Alt-sends-Esc mode, then turn it on, so Alt+letter arrives as Esc + letter
// like it does in tmux and on the Linux console. Restored on the way out.
constexpr const char* kMetaEscOn = "\033[?1036s\033[?1036h";
constexpr const char* kMetaEscRestore = "\033[?1036r";

void InitColourPairs(ColourDepth depth) {
  if (depth == ColourDepth::kNone) return;
  // With 16 or more colours no cell is drawn in pair 0, so it can be the terminal's own
  // colours. Otherwise curses, on a terminal without back-colour erase, paints every line a
  // scroll uncovers with blanks before it draws the new text there: half of what a refresh
  // of a scrolling window sends.
  if (depth != ColourDepth::k8) use_default_colors();
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      if (depth == ColourDepth::k8 && fg >= 8) continue;
      const int pair = ColourPairFor(fg, bg, depth);
      const int cf = TerminalColour(fg, depth);
      const int cb = TerminalColour(bg, depth);
      if (pair == 0) {
        assume_default_colors(cf, cb);  // pair 0 cannot be redefined, only assumed
      } else {
        init_pair(static_cast<short>(pair), static_cast<short>(cf), static_cast<short>(cb));
      }
    }
  }
}

}  // namespace

bool OpenTerminal(TerminalSession& session, std::FILE* out, std::FILE* in, const char* termType) {
  std::setlocale(LC_CTYPE, "");
  session.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  session.term = newterm(termType, out, in);
  if (session.term == nullptr) return false;
  session.out = out;
  session.in = in;
  set_term(session.term);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Without this, curses polls the keyboard and flushes its output after every changed row of
  // a refresh: a system call pair per row. Keys wait in the kernel until the next read anyway.
  typeahead(-1);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  mousemask(BUTTON1_PRESSED | BUTTON3_PRESSED, nullptr);
  mouseinterval(0);
  if (has_colors()) {
    start_color();
    session.depth = DepthFor(COLORS, COLOR_PAIRS);
    InitColourPairs(session.depth);
  }
  const char* name = termname();
  session.xtermKeys = name != nullptr && std::strncmp(name, "xterm", 5) == 0;
  if (session.xtermKeys) {
    std::fputs(kMetaEscOn, out);
    std::fflush(out);
  }
  // Until a screen has been left once and refreshed again, curses takes it for one used by
  // low-level terminfo callers and flushes its output after every cursor move: a write to the
  // terminal for every changed row of a refresh. Leaving and coming back once, before anything
  // is drawn, makes a refresh one write.
  endwin();
  refresh();
  session.active = true;
  return true;
}

bool TerminalGone(const TerminalSession& session) {
  for (std::FILE* f : {session.out, session.in}) {
    if (f == nullptr) continue;
    const int fd = fileno(f);
    if (fd < 0) continue;
    pollfd p{fd, 0, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    // A file or pipe in a test answers ENOTTY: no terminal, but nothing gone either.
    termios modes;
    if (tcgetattr(fd, &modes) != 0 && (errno == EIO || errno == EBADF)) return true;
  }
  return false;
}

void RestoreTerminal(TerminalSession& session) {
  if (session.term == nullptr) return;
  set_term(session.term);
  if (session.active && TerminalGone(session)) {
    // Nobody is there to see it, and each write would only fail.
    session.active = false;
    session.xtermKeys = false;
  }
  if (session.active) {
    curs_set(1);
    endwin();
    session.active = false;
  }
  if (session.xtermKeys) {
    std::fputs(kMetaEscRestore, session.out);
    session.xtermKeys = false;
  }
  std::fflush(session.out);
  delscreen(session.term);
  session.term = nullptr;
}

void SuspendTerminal(TerminalSession& session) {
  if (!session.active) return;
  def_prog_mode();
  endwin();
  session.active = false;
}

void ResumeTerminal(TerminalSession& session) {
  if (session.term == nullptr || session.active) return;
  reset_prog_mode();
  clearok(curscr, TRUE);
  session.active = true;
  session.resized = true;  // everything is drawn again
}

}  // namespace vh
