// An AGW client for the server's tests, on a real loopback socket in the test's own thread: it
// packs and reads the 36-byte headers itself, from the protocol's layout, so the server's own
// codec is not the only judge of its bytes.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vh::test {

inline std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i)
    s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

inline std::string Call10(const std::string& call) {
  std::string s = call.substr(0, 9);
  s.resize(10, '\0');
  return s;
}

// A frame as a client writes it: port, 3 reserved, kind, reserved, PID, reserved, CallFrom,
// CallTo, DataLen, User, data.
inline std::string Frame(char kind, const std::string& from = "", const std::string& to = "",
                         const std::string& data = "", int port = 0,
                         std::uint32_t announced = ~0u) {
  std::string h(1, static_cast<char>(port));
  h += std::string(3, '\0');
  h += kind;
  h += '\0';
  h += '\0';
  h += '\0';
  h += Call10(from) + Call10(to);
  h += Le32(announced == ~0u ? static_cast<std::uint32_t>(data.size()) : announced);
  h += Le32(0);
  return h + data;
}

struct Got {
  int port = 0;
  char kind = 0;
  int pid = 0;
  std::string from, to, data;
};

// What the main loop's wait does for the server's sockets: polls them and marks the ready
// ones, here without waiting.
inline void MarkReadySockets(Platform& platform) {
  std::vector<pollfd> fds;
  std::vector<const WaitSource*> sources;
  for (const WaitSource* s : platform.waitSources) {
    if ((s->kind & kWakeNetwork) == 0 || s->fd < 0) continue;
    fds.push_back({s->fd, s->events, 0});
    sources.push_back(s);
  }
  poll(fds.data(), fds.size(), 0);
  for (std::size_t k = 0; k < fds.size(); ++k) {
    if (fds[k].revents != 0 && sources[k]->polledReady) sources[k]->polledReady();
  }
}

struct AgwTestClient {
  std::function<void()> pump;  // lets the server serve its sockets once
  int fd = -1;
  std::string in;

  AgwTestClient(int port, std::function<void()> serve) : pump(std::move(serve)) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    for (int i = 0; i < 3; ++i)
      pump();
  }
  ~AgwTestClient() {
    if (fd >= 0) close(fd);
  }
  AgwTestClient(const AgwTestClient&) = delete;
  AgwTestClient& operator=(const AgwTestClient&) = delete;

  void Send(const std::string& bytes) {
    EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // Reads what has come, letting the server serve meanwhile; false once the server closed it.
  bool Read(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
      pump();
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2) <= 0) continue;
      char buffer[65536];
      const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) return false;
      if (n > 0) in.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // The next whole frame among what has come, without reading more.
  std::optional<Got> Take() {
    if (in.size() < 36) return std::nullopt;
    const std::uint32_t n = static_cast<unsigned char>(in[28]) |
                            static_cast<unsigned char>(in[29]) << 8 |
                            static_cast<unsigned char>(in[30]) << 16 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(in[31])) << 24;
    if (in.size() < 36 + n) return std::nullopt;
    const auto field = [this](std::size_t at) {
      const std::string f = in.substr(at, 10);
      return f.substr(0, f.find('\0'));
    };
    Got g;
    g.port = static_cast<unsigned char>(in[0]);
    g.kind = in[4];
    g.pid = static_cast<unsigned char>(in[6]);
    g.from = field(8);
    g.to = field(18);
    g.data = in.substr(36, n);
    in.erase(0, 36 + n);
    return g;
  }
  // The next whole frame, reading for a while first.
  std::optional<Got> Next() {
    Read();
    return Take();
  }
  bool Closed() { return !Read(); }
};

}  // namespace vh::test
