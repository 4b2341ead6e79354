#include "tests/support/pty_pair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace vh::test {

PtyPair::PtyPair() {
  int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
    ADD_FAILURE() << "no pseudo-terminal: " << strerror(errno);
    if (fd >= 0) close(fd);
    return;
  }
  char name[128];
  if (ptsname_r(fd, name, sizeof name) != 0) {
    ADD_FAILURE() << "ptsname: " << strerror(errno);
    close(fd);
    return;
  }
  master_ = fd;
  path_ = name;
}

PtyPair::~PtyPair() {
  CloseMaster();
}

void PtyPair::WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      ADD_FAILURE() << "write: " << strerror(errno);
      return;
    }
  }
}

std::string PtyPair::ReadAvailable(int ms) {
  std::string out;
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return out;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

}  // namespace vh::test
