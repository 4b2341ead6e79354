#include "tools/tncsim/pty.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tncsim {

namespace {

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

bool OpenPty(const std::string& linkPath, Pty& pty, std::string& error) {
  pty = Pty{};
  pty.linkPath = linkPath;
  struct stat st {};
  if (lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    error = linkPath + " exists and is not a symlink";
    return false;
  }
  pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0) {
    error = Errno("posix_openpt");
    return false;
  }
  char name[128];
  if (grantpt(pty.master) != 0 || unlockpt(pty.master) != 0 ||
      ptsname_r(pty.master, name, sizeof name) != 0) {
    error = Errno("pseudo-terminal set-up");
    ClosePty(pty);
    return false;
  }
  pty.devicePath = name;
  int flags = fcntl(pty.master, F_GETFL);
  fcntl(pty.master, F_SETFL, flags | O_NONBLOCK);
  pty.device = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (pty.device < 0) {
    error = Errno(std::string("open ") + name);
    ClosePty(pty);
    return false;
  }
  // Raw from the start: an echoing line discipline would hand our own output back to us.
  termios tio{};
  tcgetattr(pty.device, &tio);
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~HUPCL;
  tcsetattr(pty.device, TCSANOW, &tio);

  std::string temp = linkPath + ".tmp." + std::to_string(getpid());
  unlink(temp.c_str());
  if (symlink(name, temp.c_str()) != 0 || rename(temp.c_str(), linkPath.c_str()) != 0) {
    error = Errno("publish " + linkPath);
    unlink(temp.c_str());
    pty.linkPath.clear();
    ClosePty(pty);
    return false;
  }
  return true;
}

void ClosePty(Pty& pty) {
  if (!pty.linkPath.empty()) {
    char target[256];
    ssize_t n = readlink(pty.linkPath.c_str(), target, sizeof target - 1);
    if (n > 0) {
      target[n] = '\0';
      if (pty.devicePath == target) unlink(pty.linkPath.c_str());
    }
  }
  if (pty.device >= 0) close(pty.device);
  if (pty.master >= 0) close(pty.master);
  pty.device = -1;
  pty.master = -1;
}

}  // namespace tncsim
