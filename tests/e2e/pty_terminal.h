// A real terminal for end-to-end tests: a program runs on a pseudo-terminal (forkpty) with
// TERM=xterm-256color, its output is played into a libvterm screen, and keys and mouse
// clicks are encoded by libvterm the way xterm sends them. Every wait is bounded and polls
// until what it waits for is on the screen, so tests stay steady on a loaded machine.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <functional>
#include <string>
#include <vector>

namespace vh::test {

struct TermCell {
  char32_t ch = 0;
  int fg = -1;  // palette index, -1 when the colour is not an indexed one
  int bg = -1;
  bool bold = false;
  bool blink = false;
};

// Function key n (F1 = 1) as libvterm names it.
inline VTermKey FunctionKey(int n) {
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
}

class PtyTerminal {
 public:
  PtyTerminal(int rows = 25, int cols = 80);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts `path` with `args`; extra environment entries are "NAME=value".
  bool Start(const std::string& path, const std::vector<std::string>& args = {},
             const std::vector<std::string>& env = {});

  // Reads what the program wrote, waiting up to timeoutMs for the first bytes.
  void Pump(int timeoutMs);
  // Pumps until pred() holds or timeoutMs pass; returns whether it held.
  bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);
  bool WaitForText(const std::string& utf8, int timeoutMs = 10000);

  // A row (1-based) as UTF-8, trailing blanks kept; and one cell.
  std::string Row(int row);
  std::string Screen();  // all rows, one per line, for failure messages
  TermCell Cell(int row, int col);

  void Key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
  void Char(char32_t ch, VTermModifier mod = VTERM_MOD_NONE);
  void Type(const std::string& ascii);           // one Char per byte
  void Click(int row, int col, int button = 1);  // press and release, 1-based cell

  // Changes the terminal's size as a window manager would: the program gets SIGWINCH.
  void Resize(int rows, int cols);

  int Bells() const { return bells_; }
  // Waits for the program to end; returns its exit status or -1 when it did not end.
  int WaitExit(int timeoutMs = 10000);

  // The program's process while it runs (-1 after WaitExit saw it end).
  pid_t Pid() const { return child_; }
  // The modes the program has put the terminal in: the alternate screen, mouse reporting
  // (a VTERM_PROP_MOUSE_* value), the window title; and every byte it wrote.
  bool AltScreen() const { return altScreen_; }
  int Mouse() const { return mouse_; }
  const std::string& Title() const { return title_; }
  const std::string& Written() const { return written_; }
  // The line discipline as a shell needs it: canonical input with echo.
  bool LineCooked() const;

 private:
  static void Output(const char* bytes, size_t len, void* user);
  static int Bell(void* user);
  static int SetTermProp(VTermProp prop, VTermValue* val, void* user);

  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int master_ = -1;
  pid_t child_ = -1;
  int bells_ = 0;
  bool altScreen_ = false;
  int mouse_ = 0;
  std::string title_;
  std::string written_;
};

// UTF-8 of one character.
std::string Utf8(char32_t ch);

}  // namespace vh::test
