#include "tools/tncsim/control_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/tncsim/control.h"

namespace tncsim {

namespace {

constexpr size_t kMaxLine = 4096;

void ServiceClient(ControlClient& c, Sim& sim) {
  char buffer[1024];
  for (;;) {
    ssize_t n = read(c.fd, buffer, sizeof buffer);
    if (n > 0) {
      c.in.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      close(c.fd);
      c.fd = -1;
      return;
    }
    break;
  }
  size_t newline;
  while ((newline = c.in.find('\n')) != std::string::npos) {
    std::string line = c.in.substr(0, newline);
    c.in.erase(0, newline + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    c.out += RunControlCommand(sim, line);
  }
  if (c.in.size() > kMaxLine) {
    c.in.clear();
    c.out += "ERR line too long\n";
  }
  while (!c.out.empty()) {
    ssize_t n = write(c.fd, c.out.data(), c.out.size());
    if (n <= 0) break;
    c.out.erase(0, static_cast<size_t>(n));
  }
}

}  // namespace

bool OpenControl(const std::string& path, ControlServer& server, std::string& error) {
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) {
    error = "control socket path too long: " + path;
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = path + " exists and is not a socket";
      return false;
    }
    unlink(path.c_str());
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    error = "control socket " + path + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  server.listenFd = fd;
  server.path = path;
  return true;
}

void AddControlPollFds(const ControlServer& server, std::vector<pollfd>& fds) {
  if (server.listenFd < 0) return;
  fds.push_back(pollfd{server.listenFd, POLLIN, 0});
  for (const ControlClient& c : server.clients) {
    short events = POLLIN;
    if (!c.out.empty()) events |= POLLOUT;
    fds.push_back(pollfd{c.fd, events, 0});
  }
}

void ServiceControl(ControlServer& server, Sim& sim) {
  if (server.listenFd < 0) return;
  for (;;) {
    int fd = accept4(server.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    server.clients.push_back(ControlClient{fd, {}, {}});
  }
  for (ControlClient& c : server.clients)
    ServiceClient(c, sim);
  std::erase_if(server.clients, [](const ControlClient& c) { return c.fd < 0; });
}

void CloseControl(ControlServer& server) {
  for (ControlClient& c : server.clients) {
    if (c.fd >= 0) close(c.fd);
  }
  server.clients.clear();
  if (server.listenFd >= 0) {
    close(server.listenFd);
    unlink(server.path.c_str());
  }
  server.listenFd = -1;
}

}  // namespace tncsim
