// The command interpreter on Linux: $SHELL (else /bin/sh) with no arguments, in the program's
// own process group on the terminal left in its ordinary mode. While it runs the program
// ignores SIGINT and SIGQUIT, so that Ctrl+C and Ctrl+\ typed to the interpreter reach only
// it; the interpreter starts with every signal at its default (also SIGPIPE and SIGXFSZ, which
// the program ignores for itself) and nothing blocked. Its end is polled for through a pidfd.
// Once it has ended the program takes the terminal's foreground process group back (an
// interpreter with job control may have left its own there) before it touches the terminal.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sys/shell.h"

namespace vh {

class LinuxShell : public Shell {
 public:
  // `terminalFd` is the terminal the program runs on; `leaveTerminal` gives it back in its
  // ordinary mode and `enterTerminal` takes it again (the curses session).
  LinuxShell(int terminalFd, std::function<void()> leaveTerminal,
             std::function<void()> enterTerminal);
  ~LinuxShell() override;
  LinuxShell(const LinuxShell&) = delete;
  LinuxShell& operator=(const LinuxShell&) = delete;

  bool Start(const std::vector<std::string>& banner, std::string& error) override;
  const WaitSource& Source() override { return source_; }
  bool Ended() override;
  void Finish() override;

  // The interpreter to start: $SHELL when set and not empty, else /bin/sh.
  static std::string InterpreterPath();

 private:
  void IgnoreInterrupts();
  void RestoreInterrupts();
  void TakeForeground();

  int terminalFd_;
  std::function<void()> leaveTerminal_;
  std::function<void()> enterTerminal_;
  pid_t child_ = -1;
  int pidFd_ = -1;
  bool interruptsIgnored_ = false;
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
  WaitSource source_;
};

}  // namespace vh
