#include "tests/e2e/pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/sys/utf8.h"

namespace vh::test {

namespace {

std::int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

std::string Utf8(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

PtyTerminal::PtyTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtyTerminal::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  callbacks_.bell = &PtyTerminal::Bell;
  callbacks_.settermprop = &PtyTerminal::SetTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

void PtyTerminal::Output(const char* bytes, size_t len, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  while (len > 0 && self->master_ >= 0) {
    const ssize_t n = write(self->master_, bytes, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    len -= static_cast<size_t>(n);
  }
}

int PtyTerminal::Bell(void* user) {
  ++static_cast<PtyTerminal*>(user)->bells_;
  return 1;
}

int PtyTerminal::SetTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = val->boolean != 0;
  if (prop == VTERM_PROP_MOUSE) self->mouse_ = val->number;
  if (prop == VTERM_PROP_TITLE && val->string != nullptr) self->title_ = val->string;
  // The screen layer acts on the alternate screen only when told it was taken.
  return 1;
}

bool PtyTerminal::LineCooked() const {
  termios t{};
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}

bool PtyTerminal::Start(const std::string& path, const std::vector<std::string>& args,
                        const std::vector<std::string>& env) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  const pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid < 0) return false;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    if (std::getenv("LANG") == nullptr) setenv("LANG", "C.UTF-8", 1);
    // The programs under test keep no station history in the tester's home unless a test asks.
    setenv("VARNHOLD_HISTORY", "off", 1);
    for (const std::string& e : env)
      putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  child_ = pid;
  return true;
}

void PtyTerminal::Pump(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  int wait = timeoutMs;
  char buf[8192];
  while (master_ >= 0 && poll(&p, 1, wait) > 0) {
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the program has ended
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
    written_.append(buf, static_cast<size_t>(n));
    wait = 0;
  }
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  const std::int64_t end = NowMs() + timeoutMs;
  for (;;) {
    if (pred()) return true;
    const std::int64_t left = end - NowMs();
    if (left <= 0) return false;
    Pump(static_cast<int>(left < 50 ? left : 50));
  }
}

bool PtyTerminal::WaitForText(const std::string& utf8, int timeoutMs) {
  return WaitUntil([&] { return Screen().find(utf8) != std::string::npos; }, timeoutMs);
}

TermCell PtyTerminal::Cell(int row, int col) {
  VTermScreenCell c;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  TermCell t;
  t.ch = c.chars[0];
  if (VTERM_COLOR_IS_INDEXED(&c.fg)) t.fg = c.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&c.bg)) t.bg = c.bg.indexed.idx;
  t.bold = c.attrs.bold;
  t.blink = c.attrs.blink;
  return t;
}

std::string PtyTerminal::Row(int row) {
  std::string s;
  for (int c = 1; c <= cols_; ++c) {
    const char32_t ch = Cell(row, c).ch;
    s += Utf8(ch == 0 ? U' ' : ch);
  }
  return s;
}

std::string PtyTerminal::Screen() {
  std::string s;
  for (int r = 1; r <= rows_; ++r)
    s += Row(r) + "\n";
  return s;
}

void PtyTerminal::Key(VTermKey key, VTermModifier mod) {
  vterm_keyboard_key(vt_, key, mod);
}

void PtyTerminal::Char(char32_t ch, VTermModifier mod) {
  vterm_keyboard_unichar(vt_, static_cast<uint32_t>(ch), mod);
}

void PtyTerminal::Type(const std::string& ascii) {
  for (char c : ascii)
    Char(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

void PtyTerminal::Click(int row, int col, int button) {
  vterm_mouse_move(vt_, row - 1, col - 1, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, button, true, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, button, false, VTERM_MOD_NONE);
}

void PtyTerminal::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

int PtyTerminal::WaitExit(int timeoutMs) {
  const std::int64_t end = NowMs() + timeoutMs;
  while (child_ > 0) {
    int status = 0;
    const pid_t r = waitpid(child_, &status, WNOHANG);
    if (r == child_) {
      child_ = -1;
      Pump(0);
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (NowMs() >= end) return -1;
    Pump(20);
  }
  return -1;
}

}  // namespace vh::test
