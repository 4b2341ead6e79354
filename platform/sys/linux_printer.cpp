#include "platform/sys/linux_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vh {

namespace {

// Room for a whole printout in the pipe, so a spooler that is slow to start does not turn a
// long scrollback into a "not ready" at the 64 KB a pipe holds by default. 1 MB is what an
// unprivileged process may ask for.
constexpr int kPipeSize = 1 << 20;

bool IsCommand(const std::string& target) {
  return !target.empty() && target[0] == '|';
}

std::string CommandOf(const std::string& target) {
  return target.substr(1);
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// What a poll for writing finds on the descriptor at once (0 when nothing).
short PollWrite(int fd) {
  pollfd p{fd, POLLOUT, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, 0);
  } while (rc < 0 && errno == EINTR);
  return rc == 1 ? p.revents : 0;
}

// A parallel or USB printer reports whether it is selected, has paper and no error; other
// devices and files do not answer and count as selected.
bool PrinterSelected(int fd) {
  int status = 0;
  if (::ioctl(fd, LPGETSTATUS, &status) != 0) return true;
  return (status & LP_PSELECD) && (status & LP_PERRORP) && !(status & LP_POUTPA);
}

// Starts `/bin/sh -c command` reading from `input`, writing to /dev/null, in a session of its
// own (so it cannot reach the program's terminal) and with the signals the program ignores
// back at their defaults.
pid_t Spawn(const std::string& command, int input) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  sigset_t defaults, mask;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGXFSZ, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD})
    sigaddset(&defaults, sig);
  sigemptyset(&mask);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &mask);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attr, flags);
  std::string sh = "sh", c = "-c", cmd = command;
  char* argv[] = {sh.data(), c.data(), cmd.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

LinuxPrinter::LinuxPrinter()
    : LinuxPrinter({FromEnvironment("VARNHOLD_LPT1"), FromEnvironment("VARNHOLD_LPT2")}) {}

LinuxPrinter::LinuxPrinter(std::array<std::string, 2> targets) {
  for (std::size_t i = 0; i < ports_.size(); ++i)
    ports_[i].target = std::move(targets[i]);
}

LinuxPrinter::~LinuxPrinter() {
  // Commands still running finish on their own once their input ends.
  for (Port& port : ports_) {
    if (port.fd >= 0) ::close(port.fd);
  }
  Reap();
}

LinuxPrinter::Port* LinuxPrinter::Find(int lpt) {
  if (lpt < 1 || lpt > static_cast<int>(ports_.size())) return nullptr;
  Port& port = ports_[static_cast<std::size_t>(lpt - 1)];
  if (port.target.empty() || (IsCommand(port.target) && IsBlank(CommandOf(port.target)))) {
    return nullptr;
  }
  return &port;
}

bool LinuxPrinter::Start(Port& port) {
  if (port.fd >= 0) return true;
  if (!IsCommand(port.target)) {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // A device that is not there (a printer unplugged) is not ready; a file of its name
    // under /dev would only hide that.
    if (port.target.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    do {
      port.fd = ::open(port.target.c_str(), flags, 0666);
    } while (port.fd < 0 && errno == EINTR);
    return port.fd >= 0;
  }
  if (port.finishing > 0) return false;  // the last printout is still being printed
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = Spawn(CommandOf(port.target), fds[0]);
  ::close(fds[0]);
  if (pid < 0) {
    ::close(fds[1]);
    return false;
  }
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  ::fcntl(fds[1], F_SETPIPE_SZ, kPipeSize);  // a smaller pipe still works
  port.fd = fds[1];
  port.pid = pid;
  port.broken = false;
  return true;
}

void LinuxPrinter::Fault(Port& port) {
  // A command's printout cannot go on once its reader is gone. A file or device is opened
  // afresh by the next try: a printer plugged in again is a new device.
  if (IsCommand(port.target)) {
    port.broken = true;
  } else {
    if (port.fd >= 0) ::close(port.fd);
    port.fd = -1;
  }
}

void LinuxPrinter::Reap() {
  for (Port& port : ports_) {
    if (port.finishing <= 0) continue;
    int status = 0;
    pid_t rc;
    do {
      rc = ::waitpid(port.finishing, &status, WNOHANG);
    } while (rc < 0 && errno == EINTR);
    // ECHILD: reaped elsewhere (or SIGCHLD ignored); either way it is gone.
    if (rc == port.finishing || (rc < 0 && errno == ECHILD)) port.finishing = -1;
  }
}

int LinuxPrinter::JobsRunning() {
  Reap();
  int running = 0;
  for (const Port& port : ports_)
    running += port.finishing > 0 ? 1 : 0;
  return running;
}

bool LinuxPrinter::Ready(int lpt) {
  Reap();
  Port* port = Find(lpt);
  if (port == nullptr || port->broken) return false;
  // A command is not started to be asked: until its printout begins it counts as ready
  // once the one before has been printed.
  if (IsCommand(port->target) && port->fd < 0) return port->finishing < 0;
  if (!Start(*port)) return false;
  const short events = PollWrite(port->fd);
  if (events & (POLLERR | POLLHUP | POLLNVAL)) {
    Fault(*port);
    return false;
  }
  if (!(events & POLLOUT)) return false;  // busy, or a full pipe
  return PrinterSelected(port->fd);
}

bool LinuxPrinter::IsDevice(int lpt) {
  Port* port = Find(lpt);
  if (port == nullptr || IsCommand(port->target)) return false;
  struct stat st;
  return ::stat(port->target.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::size_t LinuxPrinter::WriteSome(int lpt, std::string_view bytes) {
  Reap();
  Port* port = Find(lpt);
  if (port == nullptr || bytes.empty() || port->broken) return 0;
  if (!Start(*port)) return 0;
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    const ssize_t n = ::write(port->fd, bytes.data() + taken, bytes.size() - taken);
    if (n > 0) {
      taken += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;  // busy: the caller may try again
    Fault(*port);
    break;
  }
  return taken;
}

void LinuxPrinter::EndJob(int lpt) {
  if (lpt < 1 || lpt > static_cast<int>(ports_.size())) return;
  Port& port = ports_[static_cast<std::size_t>(lpt - 1)];
  // Closing the pipe is the command's end of input; it is reaped when it has finished.
  if (port.fd >= 0) ::close(port.fd);
  if (port.pid > 0) port.finishing = port.pid;
  port.fd = -1;
  port.pid = -1;
  port.broken = false;
  Reap();
}

}  // namespace vh
