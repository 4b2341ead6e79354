#include "platform/sys/linux_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vh {

namespace {

constexpr const char* kDefaultInterpreter = "/bin/sh";

void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// In the child between fork and exec: only async-signal-safe calls. Every signal goes back to
// its default and none stays blocked, whatever the program did for itself.
[[noreturn]] void ExecInterpreter(const char* path, int errorFd) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int s = 1; s < NSIG; ++s)
    sigaction(s, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  execl(path, name, static_cast<char*>(nullptr));
  // The parent learns why from the pipe; the pipe closing unread means the exec succeeded.
  const int err = errno;
  [[maybe_unused]] const ssize_t n = write(errorFd, &err, sizeof err);
  _exit(127);
}

}  // namespace

LinuxShell::LinuxShell(int terminalFd, std::function<void()> leaveTerminal,
                       std::function<void()> enterTerminal)
    : terminalFd_(terminalFd),
      leaveTerminal_(std::move(leaveTerminal)),
      enterTerminal_(std::move(enterTerminal)) {
  source_.kind = kWakeSignal;
  source_.events = POLLIN;
  source_.ready = [this] { return Ended(); };
}

LinuxShell::~LinuxShell() {
  if (pidFd_ >= 0) close(pidFd_);
  RestoreInterrupts();
}

std::string LinuxShell::InterpreterPath() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : kDefaultInterpreter;
}

void LinuxShell::IgnoreInterrupts() {
  if (interruptsIgnored_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt_);
  sigaction(SIGQUIT, &ignore, &oldQuit_);
  interruptsIgnored_ = true;
}

void LinuxShell::RestoreInterrupts() {
  if (!interruptsIgnored_) return;
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGQUIT, &oldQuit_, nullptr);
  interruptsIgnored_ = false;
}

void LinuxShell::TakeForeground() {
  if (terminalFd_ < 0) return;
  const pid_t ours = getpgrp();
  if (tcgetpgrp(terminalFd_) == ours) return;
  // A background process that sets the foreground group is stopped by SIGTTOU unless it
  // blocks that signal.
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(terminalFd_, ours);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

bool LinuxShell::Start(const std::vector<std::string>& banner, std::string& error) {
  if (!Ended()) {
    error = "A command interpreter is already running.";
    return false;
  }
  const std::string path = InterpreterPath();
  IgnoreInterrupts();
  if (leaveTerminal_) leaveTerminal_();
  if (terminalFd_ >= 0) {
    std::string text;
    for (const std::string& line : banner)
      text += line + "\n";
    WriteAll(terminalFd_, text);
  }

  int errorPipe[2];
  int err = 0;
  pid_t pid = -1;
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    err = errno;
  } else {
    pid = fork();
    if (pid == 0) ExecInterpreter(path.c_str(), errorPipe[1]);
    if (pid < 0) err = errno;
    close(errorPipe[1]);
    if (pid > 0) {
      ssize_t n;
      do {
        n = read(errorPipe[0], &err, sizeof err);
      } while (n < 0 && errno == EINTR);
      if (n != static_cast<ssize_t>(sizeof err)) err = 0;
    }
    close(errorPipe[0]);
  }
  if (err != 0) {
    if (pid > 0) waitpid(pid, nullptr, 0);
    TakeForeground();
    if (enterTerminal_) enterTerminal_();
    RestoreInterrupts();
    error = "Cannot start the command interpreter " + path + ": " + std::strerror(err) + ".";
    return false;
  }
  child_ = pid;
  // Without pidfds (kernels before 5.3) the waiter looks every tick instead.
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  source_.fd = pidFd_;
  return true;
}

bool LinuxShell::Ended() {
  if (child_ <= 0) return true;
  int status = 0;
  const pid_t r = waitpid(child_, &status, WNOHANG);
  if (r == child_ || (r < 0 && errno == ECHILD)) {
    child_ = -1;
    return true;
  }
  return false;
}

void LinuxShell::Finish() {
  if (pidFd_ >= 0) close(pidFd_);
  pidFd_ = -1;
  source_.fd = -1;
  TakeForeground();
  if (enterTerminal_) enterTerminal_();
  RestoreInterrupts();
}

}  // namespace vh
