// The socket addresses a network port's HOST stands for. HOST is a numeric IPv4 or IPv6
// address, or a name that the hosts file (/etc/hosts) gives addresses to. No name server is
// asked: a lookup can block for many seconds, and the program's one wait cannot wait on it.
#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

namespace vh {

struct NetAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
  std::string text;  // "127.0.0.1:2000", "[::1]:2000": for messages
};

// The addresses of `host` with `port`, in the order the hosts file lists them; empty when the
// host is neither an address nor a name in `hostsFile`.
std::vector<NetAddress> ResolveNetHost(const std::string& host, int port,
                                       const std::string& hostsFile = "/etc/hosts");

}  // namespace vh
