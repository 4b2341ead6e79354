#include "platform/serial/net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string.h>

#include <fstream>
#include <sstream>

namespace vh {

namespace {

// A numeric address with the port, or false when `text` is no address.
bool NumericAddress(const std::string& text, int port, NetAddress& out) {
  out = NetAddress{};
  sockaddr_in v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(static_cast<std::uint16_t>(port));
    memcpy(&out.address, &v4, sizeof v4);
    out.length = sizeof v4;
    out.text = text + ":" + std::to_string(port);
    return true;
  }
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(static_cast<std::uint16_t>(port));
    memcpy(&out.address, &v6, sizeof v6);
    out.length = sizeof v6;
    out.text = "[" + text + "]:" + std::to_string(port);
    return true;
  }
  return false;
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

std::vector<NetAddress> ResolveNetHost(const std::string& host, int port,
                                       const std::string& hostsFile) {
  std::vector<NetAddress> found;
  NetAddress one;
  if (NumericAddress(host, port, one)) {
    found.push_back(one);
    return found;
  }
  // Lines of the hosts file: an address, then its names; '#' starts a comment.
  std::ifstream file(hostsFile);
  std::string line;
  while (std::getline(file, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string address;
    if (!(words >> address)) continue;
    for (std::string name; words >> name;) {
      if (!SameName(name, host)) continue;
      if (NumericAddress(address, port, one)) found.push_back(one);
      break;
    }
  }
  return found;
}

}  // namespace vh
